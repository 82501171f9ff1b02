#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "audio/mpeg_header.h"

namespace tagdeck::control {

// A byte count as the control shows it: "999 B", "0.97 kB", "3.33 MB". The thresholds are
// decimal, the divisors powers of two, and the value is cut (not rounded) to two decimals.
std::string sizeText(int32_t bytes, std::string_view decimalSeparator);
// The same with the separator of the user's locale.
std::string sizeText(int32_t bytes);

// A play time as minutes:seconds ("2:30", "0:59", "60:00"); minutes are never folded into
// hours and are 32-bit wide, so no length overflows.
std::string minutesSecondsText(int32_t seconds);

// The texts of an MPEG frame header's facts: "MPEG 1.0", "layer 3", "44100 Hz", "Yes",
// "Joint Stereo", "CITT j. 17".
std::string mpegVersionText(bool mpeg2);
std::string layerText(int layer);
std::string frequencyText(int32_t hertz);
std::string yesNoText(bool yes);
std::string channelModeText(audio::ChannelMode mode);
std::string emphasisText(audio::Emphasis emphasis);

}  // namespace tagdeck::control
