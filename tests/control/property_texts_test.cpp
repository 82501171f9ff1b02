/*
 * Tests the texts shown for property values: file sizes, lengths in minutes and seconds, and the
 * names of MPEG frame header facts.
 */
#include <gtest/gtest.h>

#include <utility>

#include "control/property_texts.h"

namespace tagdeck::control {
namespace {

struct SizeCase {
  int32_t bytes;
  const char* text;
};

TEST(SizeText, CutsToTwoDecimalsWithDecimalThresholdsAndBinaryDivisors) {
  // A size reaches kB at 1000 bytes but is divided by 1024, and reaches MB at 1000000 but is
  // divided by 1048576. The result is cut, not rounded, to two decimals, and trailing zeros go. So
  // 1000 gives 0.9765 and shows "0.97", 2048 gives exactly 2 and shows "2 kB", and INT32_MAX gives
  // 2047.999 and shows "2047.99 MB".
  const SizeCase cases[] = {
      {0, "0 B"},           {999, "999 B"},        {1000, "0.97 kB"},     {1500, "1.46 kB"},
      {2048, "2 kB"},       {1126, "1.09 kB"},     {1536, "1.5 kB"},      {999999, "976.56 kB"},
      {1000000, "0.95 MB"}, {3500000, "3.33 MB"},  {5000000, "4.76 MB"},  {1764044, "1.68 MB"},
      {1048576, "1 MB"},    {INT32_MAX, "2047.99 MB"},
  };
  for (const auto& c : cases) EXPECT_EQ(sizeText(c.bytes, "."), c.text) << c.bytes;
}

TEST(SizeText, UsesTheGivenDecimalSeparator) {
  EXPECT_EQ(sizeText(3500000, ","), "3,33 MB");
  EXPECT_EQ(sizeText(2048, ","), "2 kB");
}

struct LengthCase {
  int32_t seconds;
  const char* text;
};

TEST(MinutesSeconds, KeepsMinutesUnfoldedAndPadsSeconds) {
  // Minutes never fold into hours, so 3600 gives "60:00", and seconds always take two digits.
  // INT32_MAX seconds is 35791394 minutes and 7 seconds, since 35791394 times 60 is 2147483640.
  const LengthCase cases[] = {
      {150, "2:30"},   {210, "3:30"},   {65, "1:05"},          {59, "0:59"},          {0, "0:00"},
      {3600, "60:00"}, {125, "2:05"},   {600, "10:00"},        {89, "1:29"},          {90, "1:30"},
      {40000, "666:40"}, {32791, "546:31"}, {INT32_MAX, "35791394:07"},
  };
  for (const auto& c : cases) EXPECT_EQ(minutesSecondsText(c.seconds), c.text) << c.seconds;
}

TEST(MpegTexts, NameTheFactsOfAFrameHeader) {
  EXPECT_EQ(mpegVersionText(false), "MPEG 1.0");
  EXPECT_EQ(mpegVersionText(true), "MPEG 2.0");
  EXPECT_EQ(layerText(1), "layer 1");
  EXPECT_EQ(layerText(3), "layer 3");
  EXPECT_EQ(frequencyText(44100), "44100 Hz");
  EXPECT_EQ(frequencyText(16000), "16000 Hz");
  EXPECT_EQ(yesNoText(true), "Yes");
  EXPECT_EQ(yesNoText(false), "No");
}

TEST(MpegTexts, NameEveryChannelModeAndEmphasis) {
  using audio::ChannelMode;
  using audio::Emphasis;
  const std::pair<ChannelMode, const char*> modes[] = {{ChannelMode::Stereo, "Stereo"},
                                                       {ChannelMode::JointStereo, "Joint Stereo"},
                                                       {ChannelMode::DualChannel, "2 Channel"},
                                                       {ChannelMode::Mono, "Mono"}};
  for (const auto& [mode, text] : modes) EXPECT_EQ(channelModeText(mode), text);
  // "unvalid" and "CITT" are the texts as published.
  const std::pair<Emphasis, const char*> emphases[] = {{Emphasis::None, "None"},
                                                       {Emphasis::Microseconds50_15, "50/15 microseconds"},
                                                       {Emphasis::Reserved, "unvalid"},
                                                       {Emphasis::CcittJ17, "CITT j. 17"}};
  for (const auto& [emphasis, text] : emphases) EXPECT_EQ(emphasisText(emphasis), text);
}

}  // namespace
}  // namespace tagdeck::control
