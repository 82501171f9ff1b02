#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "audio/wav_header.h"
#include "support/byte_builders.h"
#include "support/errors.h"
#include "tagdeck/error.h"

namespace tagdeck::audio {
namespace {

using testing::Bytes;
using testing::errorNumberOf;
using testing::raisedError;

// A canonical 44-byte PCM header.
Bytes wavHeader(int16_t channels, uint32_t sampleRate, int16_t bits, const char* magic = "RIFF") {
  return testing::wavFile(44, static_cast<uint16_t>(channels), sampleRate, static_cast<uint16_t>(bits), magic);
}

int32_t bitrateOf(const WavHeader& header) { return wavBitrate(header.sampleRate, header.channels, header.bits); }

struct WavCase {
  const char* name;
  int16_t channels;
  uint32_t sampleRate;
  int16_t bits;
  uint64_t fileLength;
  int32_t bitrate;
  int32_t seconds;
};

class WavHeaderFields : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavHeaderFields, GiveRateBitrateAndLength) {
  const WavCase& c = GetParam();
  const WavHeader header = parseWavHeader(wavHeader(c.channels, c.sampleRate, c.bits));
  EXPECT_TRUE(header.riff);
  EXPECT_EQ(header.channels, c.channels);
  EXPECT_EQ(header.bits, c.bits);
  EXPECT_EQ(header.sampleRate, c.sampleRate);
  const int32_t bitrate = bitrateOf(header);
  EXPECT_EQ(bitrate, c.bitrate);
  EXPECT_EQ(wavLengthSeconds(c.fileLength, bitrate), c.seconds);
}

INSTANTIATE_TEST_SUITE_P(
    Wav, WavHeaderFields,
    ::testing::Values(WavCase{"CdQualityTenSeconds", 2, 44100, 16, 1'764'044, 1'411'200, 10},
                      WavCase{"Rate16000IsNot48000", 1, 16000, 16, 96'044, 256'000, 3},
                      WavCase{"Rate12000IsReported", 2, 12000, 8, 48'044, 192'000, 2},
                      WavCase{"Rate96000IsNot32000", 2, 96000, 24, 576'044 * 3, 4'608'000, 3},
                      WavCase{"Rate8000Mono8Bits", 1, 8000, 8, 16'044, 64'000, 2},
                      WavCase{"HalfSecondRoundsDownToEven", 1, 8000, 8, 21'000, 64'000, 2},
                      WavCase{"HalfSecondRoundsUpToEven", 1, 8000, 8, 29'000, 64'000, 4},
                      WavCase{"HeaderOnlyFileIsZeroSeconds", 2, 22050, 16, 44, 705'600, 0}),
    [](const ::testing::TestParamInfo<WavCase>& param) { return std::string(param.param.name); });

TEST(WavNotRiff, OnlyAnUppercaseMarkerIsRiffAndChannelsAndBitsAreReadAnyway) {
  const WavHeader rifx = parseWavHeader(wavHeader(2, 44100, 16, "RIFX"));
  EXPECT_FALSE(rifx.riff);
  EXPECT_EQ(rifx.channels, 2);
  EXPECT_EQ(rifx.bits, 16);

  EXPECT_FALSE(parseWavHeader(wavHeader(2, 44100, 16, "riff")).riff);
  const WavHeader empty = parseWavHeader(Bytes{});
  EXPECT_FALSE(empty.riff);
  EXPECT_EQ(empty.channels, 0);
}

TEST(WavShortFile, ReadsMissingFieldsAsZero) {
  Bytes bytes = wavHeader(2, 44100, 16);
  bytes.resize(30);  // ends before the bits field
  const WavHeader header = parseWavHeader(bytes);
  EXPECT_TRUE(header.riff);
  EXPECT_EQ(header.channels, 2);
  EXPECT_EQ(header.bits, 0);
  EXPECT_EQ(header.sampleRate, 44100u);
  EXPECT_EQ(errorNumberOf([&] { wavLengthSeconds(bytes.size(), bitrateOf(header)); }), errDivisionByZero);
}

TEST(WavFailures, ZeroChannelsOrBitsOrRateDivideByZeroAfterTheBitrate) {
  for (const Bytes& bytes : {wavHeader(0, 44100, 16), wavHeader(2, 44100, 0), wavHeader(2, 0, 16),
                             testing::bytesOf("RIFF")}) {
    const WavHeader header = parseWavHeader(bytes);
    EXPECT_TRUE(header.riff);
    const int32_t bitrate = bitrateOf(header);
    EXPECT_EQ(bitrate, 0);
    EXPECT_EQ(errorNumberOf([&] { wavLengthSeconds(100000, bitrate); }), errDivisionByZero);
  }
}

TEST(WavFailures, BitrateOutsideThe32BitRangeOverflowsAfterTheRate) {
  for (uint32_t rate : {0x7FFFFFFFu, 0xFFFFFFFFu, 70'000'000u}) {
    const WavHeader header = parseWavHeader(wavHeader(2, rate, 16));
    EXPECT_EQ(header.sampleRate, rate);
    EXPECT_EQ(errorNumberOf([&] { bitrateOf(header); }), errOverflow) << rate;
  }
}

TEST(WavFailures, LengthOutsideThe32BitRangeOverflows) {
  const int32_t bitrate = bitrateOf(parseWavHeader(wavHeader(1, 1, 1)));
  EXPECT_EQ(bitrate, 1);
  EXPECT_EQ(errorNumberOf([&] { wavLengthSeconds(300'000'000, bitrate); }), errOverflow);
}

TEST(WavFailures, NameTheRoutineTheyAreKnownBy) {
  for (const RuntimeError& error : {raisedError([] { wavBitrate(0xFFFFFFFFu, 2, 16); }),
                                    raisedError([] { wavLengthSeconds(100000, 0); }),
                                    raisedError([] { wavLengthSeconds(300'000'000, 1); })}) {
    EXPECT_NE(error.number(), 0);
    EXPECT_EQ(error.source(), "ReadWavInfo") << error.number();
  }
}

}  // namespace
}  // namespace tagdeck::audio
