/*
 * Turns byte counts and second counts into short display texts, and parses decimal text into a
 * 32-bit integer. The text form of minutesSecondsText runs through decimalTextToInt32 and turns
 * its errors into an empty result.
 */
#include "control/display_texts.h"

#include <cmath>

#include "platform/numbers.h"
#include "tagdeck/error.h"

namespace tagdeck {
namespace {

// Hundredths written in the shortest form: "2", "0.9", "3.33".
std::string hundredthsText(int64_t hundredths, std::string_view separator) {
  // sizeText turns every count under 1000, negatives included, into plain bytes before calling
  // here, so hundredths is never negative. For 333 the text is "3" plus fraction 33, giving
  // "3.33"; 90 gives "0.9" with no trailing zero.
  std::string text = std::to_string(hundredths / 100);
  auto fraction = hundredths % 100;
  if (fraction == 0) return text;
  text += separator;
  text += static_cast<char>('0' + fraction / 10);
  if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
  return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string sizeText(int32_t bytes, std::string_view decimalSeparator) {
  if (bytes < 1000) return std::to_string(bytes) + " B";
  // Whole hundredths, cut: exact in 64-bit integers where a double could round up.
  if (bytes < 1000000) return hundredthsText(int64_t{bytes} * 100 / 1024, decimalSeparator) + " kB";
  // 3500000 × 100 / 1048576 is cut to 333, shown as "3.33 MB"; 1000 bytes give 97 hundredths,
  // "0.97 kB".
  return hundredthsText(int64_t{bytes} * 100 / (1024 * 1024), decimalSeparator) + " MB";
}

std::string sizeText(int32_t bytes) { return sizeText(bytes, platform::decimalSeparator()); }

std::string minutesSecondsText(int32_t seconds) {
  double total = seconds;
  // Rounding, then stepping back when the remainder goes negative, gives floor division with rest
  // in 0..59. For 59 seconds the quotient rounds to 1 minute, 59 − 60 < 0 drops it to 0, and rest
  // is 59, giving "0:59".
  int32_t minutes = platform::roundToInt32(total / 60);
  if (total - 60.0 * minutes < 0) --minutes;
  int32_t rest = platform::roundToInt32(total - 60.0 * minutes);
  return std::to_string(minutes) + (rest >= 10 ? ":" : ":0") + std::to_string(rest);
}

std::string minutesSecondsText(std::string_view secondsText) {
  try {
    return minutesSecondsText(decimalTextToInt32(secondsText));
  } catch (const RuntimeError&) {
    return {};
  }
}

int32_t decimalTextToInt32(std::string_view text) {
  std::size_t i = 0;
  auto skipSpaces = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  skipSpaces();
  bool negative = false;
  // A sign must come straight after the leading spaces. A digit on either side of the point sets
  // anyDigit, so ".5" and "5." parse while "." or "1e3" raise.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  double value = 0;
  bool anyDigit = false;
  for (; i < text.size() && isDigit(text[i]); ++i, anyDigit = true) value = value * 10 + (text[i] - '0');
  if (i < text.size() && text[i] == '.') {
    double scale = 0.1;
    for (++i; i < text.size() && isDigit(text[i]); ++i, anyDigit = true, scale /= 10) value += (text[i] - '0') * scale;
  }
  skipSpaces();
  if (!anyDigit || i != text.size()) raise(errTypeMismatch);
  return platform::roundToInt32(negative ? -value : value);
}

}  // namespace tagdeck
