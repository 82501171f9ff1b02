#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tagdeck {

// A byte count as the control shows it: "999 B", "0.97 kB", "3.33 MB". The thresholds are
// decimal, the divisors powers of two, and the value is cut (not rounded) to two decimals.
std::string sizeText(int32_t bytes, std::string_view decimalSeparator);
// The same with the separator of the user's locale.
std::string sizeText(int32_t bytes);

// A play time as minutes:seconds ("2:30", "0:59", "60:00"); minutes are never folded into
// hours and are 32-bit wide, so no length overflows.
std::string minutesSecondsText(int32_t seconds);

// The minutes:seconds text of a number given as decimal text; empty when the text holds no
// whole number of 32-bit range.
std::string minutesSecondsText(std::string_view secondsText);

// A decimal text as a 32-bit integer, rounded half to even: error 13 when it is no number,
// error 6 when it is out of range.
int32_t decimalTextToInt32(std::string_view text);

}  // namespace tagdeck
