/*
 * Checks how parseWavHeader reads a WAV file's RIFF marker, channels, sample rate and bits per
 * sample, how wavBitrate multiplies them into bits a second, and how wavLengthSeconds turns a file
 * length and that bitrate into whole seconds. Early tests use a canonical 44-byte header; the
 * chunk tests build RIFF files whose "fmt " chunk sits behind other chunks and check the bytes
 * before it reported as uncountedLength, which the length is taken without. The last test uses the
 * overload given only the first kWavHeaderLength bytes plus a read callback, and records which
 * offsets it asks for.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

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

// Feeds the three parsed fields to wavBitrate; the failure tests rely on zero fields passing here
// and failing only in wavLengthSeconds.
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
  // Each row's bitrate is rate × channels × bits, as 44100 × 2 × 16 = 1,411,200.
  const int32_t bitrate = bitrateOf(header);
  EXPECT_EQ(bitrate, c.bitrate);
  EXPECT_EQ(wavLengthSeconds(c.fileLength, bitrate), c.seconds);
}

// Seconds are the file length less 1000 bytes, times 8, over the bitrate, rounded: 1,763,044 × 8 /
// 1,411,200 is 9.99, giving 10; 20,000 and 28,000 bytes at 64,000 give 2.5 and 3.5, which round to
// even as 2 and 4; a 44-byte file goes negative and rounds to 0.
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
  // Neither RIFX nor lowercase riff is taken as the marker, but the fields are still read at their
  // usual offsets.
  const WavHeader rifx = parseWavHeader(wavHeader(2, 44100, 16, "RIFX"));
  EXPECT_FALSE(rifx.riff);
  EXPECT_EQ(rifx.channels, 2);
  EXPECT_EQ(rifx.bits, 16);

  EXPECT_FALSE(parseWavHeader(wavHeader(2, 44100, 16, "riff")).riff);
  // An empty input gives no marker and zero fields rather than an error.
  const WavHeader empty = parseWavHeader(Bytes{});
  EXPECT_FALSE(empty.riff);
  EXPECT_EQ(empty.channels, 0);
}

TEST(WavShortFile, ReadsMissingFieldsAsZero) {
  Bytes bytes = wavHeader(2, 44100, 16);
  bytes.resize(30);  // ends before the bits field
  // Channels at bytes 22 and 23 and the rate at 24 to 27 survive the cut to 30 bytes; bits at 34
  // and 35 reads as 0, so the bitrate is 0 and the length divides by zero.
  const WavHeader header = parseWavHeader(bytes);
  EXPECT_TRUE(header.riff);
  EXPECT_EQ(header.channels, 2);
  EXPECT_EQ(header.bits, 0);
  EXPECT_EQ(header.sampleRate, 44100u);
  EXPECT_EQ(errorNumberOf([&] { wavLengthSeconds(bytes.size(), bitrateOf(header)); }), errDivisionByZero);
}

TEST(WavFailures, ZeroChannelsOrBitsOrRateDivideByZeroAfterTheBitrate) {
  // Any zero factor makes the bitrate 0, and a bare four-byte RIFF is riff with every field 0; the
  // bitrate itself does not fail, wavLengthSeconds does.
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
  // Two channels of 16 bits multiply the rate by 32: 70,000,000 × 32 = 2,240,000,000 exceeds
  // 2,147,483,647, as do both larger rates.
  for (uint32_t rate : {0x7FFFFFFFu, 0xFFFFFFFFu, 70'000'000u}) {
    const WavHeader header = parseWavHeader(wavHeader(2, rate, 16));
    EXPECT_EQ(header.sampleRate, rate);
    EXPECT_EQ(errorNumberOf([&] { bitrateOf(header); }), errOverflow) << rate;
  }
}

TEST(WavFailures, LengthOutsideThe32BitRangeOverflows) {
  // One channel, one bit, 1 Hz gives bitrate 1, so 300,000,000 bytes less 1000, times 8, is
  // 2,399,992,000 seconds, past the int32 range.
  const int32_t bitrate = bitrateOf(parseWavHeader(wavHeader(1, 1, 1)));
  EXPECT_EQ(bitrate, 1);
  EXPECT_EQ(errorNumberOf([&] { wavLengthSeconds(300'000'000, bitrate); }), errOverflow);
}

TEST(WavFailures, NameTheRoutineTheyAreKnownBy) {
  for (const RuntimeError& error : {raisedError([] { wavBitrate(0xFFFFFFFFu, 2, 16); }),
                                    raisedError([] { wavLengthSeconds(100000, 0); }),
                                    raisedError([] { wavLengthSeconds(300'000'000, 1); })}) {
    // Both overflows and the division by zero report ReadWavInfo as their source.
    EXPECT_NE(error.number(), 0);
    EXPECT_EQ(error.source(), "ReadWavInfo") << error.number();
  }
}

// Two channels of 8 bits at 8000 Hz: 16000 bytes a second, so 32956 bytes of audio after a
// 44-byte header make two seconds by the file length less 1000 bytes.
Bytes format() { return testing::riffChunk("fmt ", testing::formatBody(2, 8000, 8)); }
Bytes audioData() { return testing::riffChunk("data", Bytes(32956, 0)); }
// A chunk takes 8 header bytes plus its body, so junk(28) adds 36 bytes.
Bytes junk(std::size_t length) { return testing::riffChunk("JUNK", Bytes(length, 0)); }

// file is a whole RIFF file; uncountedLength is the count of bytes reported for chunks before "fmt
// " that the length is taken without.
struct ChunkCase {
  const char* name;
  Bytes file;
  bool formatMissing;
  uint64_t uncountedLength;
};

// gtest prints a failing parameter through PrintTo, so only the case name appears and not its
// bytes.
void PrintTo(const ChunkCase& c, std::ostream* out) { *out << c.name; }

class WavChunks : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(WavChunks, GiveTheFactsOfTheFormatChunkWhereverItIs) {
  const ChunkCase& c = GetParam();
  const WavHeader header = parseWavHeader(c.file);
  EXPECT_TRUE(header.riff);
  EXPECT_EQ(header.formatMissing, c.formatMissing);
  EXPECT_EQ(header.uncountedLength, c.uncountedLength);
  if (c.formatMissing) return;
  EXPECT_EQ(header.channels, 2);
  EXPECT_EQ(header.sampleRate, 8000u);
  EXPECT_EQ(header.bits, 8);
  // 2 × 8000 × 8 = 128,000; the file is 33,000 bytes once uncountedLength is taken off, less 1000
  // is 32,000 bytes, 256,000 bits, two seconds.
  const int32_t bitrate = bitrateOf(header);
  EXPECT_EQ(bitrate, 128'000);
  // As long as the same audio with its "fmt " chunk at byte 12.
  EXPECT_EQ(wavLengthSeconds(c.file.size() - header.uncountedLength, bitrate), 2);
}

const Bytes kBext = testing::riffChunk("bext", Bytes(602, 'b'));
const Bytes kList = testing::riffChunk(
    "LIST", testing::concat({testing::bytesOf("INFOISFT"), testing::littleEndian32(4), testing::bytesOf("XYZ!")}));
// Its odd body is padded: a walk that took no pad would look for the next chunk a byte early.
const Bytes kOddChunk = testing::riffChunk("XYZ ", testing::bytesOf("fmt"));

std::vector<ChunkCase> chunkCases() {
  using testing::concat;
  using testing::riffChunkHeader;
  using testing::riffFile;
  Bytes emptyChunks;
  // 255 empty 8-byte chunk headers; "fmt " behind them is still found, but a 256th pushes it past
  // the limit, giving formatMissing with 256 × 8 bytes counted.
  for (int i = 0; i < 255; ++i) emptyChunks = concat({emptyChunks, riffChunkHeader("XYZ ", 0)});
  // A data chunk before "fmt " is not added to uncountedLength though chunks before it are, as 108
  // for junk(100); a size running past the end, or data of unknown size before the format, leaves
  // formatMissing with 0.
  return {
      {"FormatAtByte12", riffFile({format(), audioData()}), false, 0},
      {"JunkBeforeFormat", riffFile({junk(28), format(), audioData()}), false, 36},
      {"MegabyteOfJunkBeforeFormat", riffFile({junk(1 << 20), format(), audioData()}), false, 8 + (1 << 20)},
      {"BextAndListBeforeFormat", riffFile({kBext, kList, format(), audioData()}), false, kBext.size() + kList.size()},
      {"OddChunkBeforeFormat", riffFile({kOddChunk, format(), audioData()}), false, 12},
      {"DataBeforeFormatIsCounted", riffFile({audioData(), format()}), false, 0},
      {"JunkAndDataBeforeFormat", riffFile({junk(100), audioData(), format()}), false, 108},
      {"ListAfterFormatIsCountedAsAtByte12", riffFile({format(), kList, audioData()}), false, 0},
      {"DataSizePastTheEndAfterFormat", riffFile({format(), riffChunkHeader("data", 0xFFFFFFFF), Bytes(32956, 0)}),
       false, 0},
      {"EmptyChunksUpToTheLimit", riffFile({emptyChunks, format(), audioData()}), false, 255 * 8},
      {"NoFormatChunk", riffFile({junk(28), audioData()}), true, 36},
      {"NoChunkAtAll", riffFile({}), true, 0},
      {"ChunkSizePastTheEnd", riffFile({riffChunkHeader("JUNK", 40000), format(), audioData()}), true, 0},
      {"ChunkSizeOfFourGigabytes", riffFile({riffChunkHeader("JUNK", 0xFFFFFFFF), format(), audioData()}), true, 0},
      {"DataOfUnknownSizeBeforeFormat", riffFile({riffChunkHeader("data", 0xFFFFFFFF), format()}), true, 0},
      {"EmptyChunksPastTheLimit", riffFile({emptyChunks, riffChunkHeader("XYZ ", 0), format(), audioData()}), true,
       256 * 8},
  };
}

INSTANTIATE_TEST_SUITE_P(Wav, WavChunks, ::testing::ValuesIn(chunkCases()),
                         [](const ::testing::TestParamInfo<ChunkCase>& param) {
                           return std::string(param.param.name);
                         });

TEST(WavChunkWalk, FieldsAFileLacksReadAsZero) {
  // A "fmt " chunk cut short by the end of the file, after JUNK.
  Bytes cut = testing::riffFile({junk(28), format()});
  cut.resize(cut.size() - 4);  // ends before the bits field
  // The fields present keep their values and only bits reads as 0, so the chunk still counts as
  // found.
  const WavHeader header = parseWavHeader(cut);
  EXPECT_FALSE(header.formatMissing);
  EXPECT_EQ(header.channels, 2);
  EXPECT_EQ(header.sampleRate, 8000u);
  EXPECT_EQ(header.bits, 0);
  EXPECT_EQ(bitrateOf(header), 0);
}

TEST(WavChunkWalk, ATooShortFormatChunkLendsItsFieldsTheBytesAfterIt) {
  // As at byte 12, where the size of the chunk was never looked at.
  const Bytes shortFormat = testing::riffChunk("fmt ", {1, 0, 2, 0});
  // The "fmt " body holds only format tag 1 and 2 channels; the rate is taken from the next four
  // bytes, the XYZ chunk's id, and bits lies past the end of the file.
  const Bytes file = testing::riffFile({junk(28), shortFormat, testing::riffChunkHeader("XYZ ", 0)});
  const WavHeader header = parseWavHeader(file);
  EXPECT_FALSE(header.formatMissing);
  EXPECT_EQ(header.channels, 2);
  EXPECT_EQ(header.sampleRate, 0x205A5958u);  // "XYZ "
  EXPECT_EQ(header.bits, 0);
}

// The first bytes read answer for a "fmt " chunk at byte 12; past them, one read a chunk.
TEST(WavChunkWalk, ReadOnlyTheChunkHeadersPastTheFirstBytes) {
  struct Case {
    const char* name;
    Bytes file;
    std::vector<uint64_t> readOffsets;
  };
  // JUNK and bext start at byte 12, inside the first bytes, so no read is needed for them; the
  // reads are at 20 + 2^20 where "fmt " starts, or at the LIST header and then "fmt ".
  const Case cases[] = {
      {"fmt at 12", testing::riffFile({format(), audioData()}), {}},
      {"JUNK before fmt", testing::riffFile({junk(1 << 20), format(), audioData()}), {20 + (1 << 20)}},
      {"bext, LIST before fmt", testing::riffFile({kBext, kList, format(), audioData()}),
       {12 + kBext.size(), 12 + kBext.size() + kList.size()}},
  };
  for (const Case& c : cases) {
    std::vector<uint64_t> offsets;
    const std::span<const uint8_t> whole(c.file);
    const WavHeader header =
        parseWavHeader(whole.first(kWavHeaderLength), c.file.size(), [&](uint64_t offset, std::size_t count) {
          offsets.push_back(offset);
          return Bytes(whole.begin() + static_cast<std::ptrdiff_t>(offset),
                       whole.begin() + static_cast<std::ptrdiff_t>(offset + count));
        });
    EXPECT_EQ(offsets, c.readOffsets) << c.name;
    EXPECT_EQ(header.sampleRate, 8000u) << c.name;
  }
}

}  // namespace
}  // namespace tagdeck::audio
