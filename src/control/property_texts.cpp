/*
 * Turns the control's numbers into the texts its properties show: sizes in B, kB or MB with a
 * chosen decimal separator, play times as minutes and seconds, and fixed wordings for MPEG header
 * facts.
 */
#include "control/property_texts.h"

#include <array>

#include "platform/numbers.h"
#include "tagdeck/error.h"

namespace tagdeck::control {
namespace {

// Hundredths written in the shortest form: "2", "0.9", "3.33".
std::string hundredthsText(int64_t hundredths, std::string_view separator) {
  // Division and remainder split units from hundredths. For example, 97 gives "0", then the
  // separator, '9' and '7'. A fraction of 90 stops after '9'.
  std::string text = std::to_string(hundredths / 100);
  auto fraction = hundredths % 100;
  if (fraction == 0) return text;
  text += separator;
  text += static_cast<char>('0' + fraction / 10);
  if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
  return text;
}

}  // namespace

std::string sizeText(int32_t bytes, std::string_view decimalSeparator) {
  // For example, 1000 bytes take the kB branch: 1000*100/1024 = 97 hundredths, giving "0.97 kB".
  // 3500000 bytes take the MB branch: 350000000/1048576 = 333, giving "3.33 MB".
  if (bytes < 1000) return std::to_string(bytes) + " B";
  // Whole hundredths, cut: exact in 64-bit integers where a double could round up.
  if (bytes < 1000000) return hundredthsText(int64_t{bytes} * 100 / 1024, decimalSeparator) + " kB";
  return hundredthsText(int64_t{bytes} * 100 / (1024 * 1024), decimalSeparator) + " MB";
}

std::string sizeText(int32_t bytes) { return sizeText(bytes, platform::decimalSeparator()); }

std::string minutesSecondsText(int32_t seconds) {
  double total = seconds;
  // Rounds to the nearest minute, then steps back one when that overshoots, so the seconds left
  // are never negative. For example, 59 s rounds to 1 minute; 59-60 < 0 gives 0 minutes and
  // "0:59".
  int32_t minutes = platform::roundToInt32(total / 60);
  if (total - 60.0 * minutes < 0) --minutes;
  int32_t rest = platform::roundToInt32(total - 60.0 * minutes);
  return std::to_string(minutes) + (rest >= 10 ? ":" : ":0") + std::to_string(rest);
}

std::string mpegVersionText(bool mpeg2) { return mpeg2 ? "MPEG 2.0" : "MPEG 1.0"; }

std::string layerText(int layer) { return "layer " + std::to_string(layer); }

std::string frequencyText(int32_t hertz) { return std::to_string(hertz) + " Hz"; }

std::string yesNoText(bool yes) { return yes ? "Yes" : "No"; }

std::string channelModeText(audio::ChannelMode mode) {
  static constexpr std::array<const char*, 4> kTexts = {"Stereo", "Joint Stereo", "2 Channel", "Mono"};
  // The mode's underlying value indexes the table directly, so it must lie in 0 to 3.
  return kTexts[static_cast<std::size_t>(mode)];
}

std::string emphasisText(audio::Emphasis emphasis) {
  static constexpr std::array<const char*, 4> kTexts = {"None", "50/15 microseconds", "unvalid", "CITT j. 17"};
  return kTexts[static_cast<std::size_t>(emphasis)];
}

}  // namespace tagdeck::control
