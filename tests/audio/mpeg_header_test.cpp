/*
 * Checks how an MPEG audio frame header is found in a file's first bytes, how its four bytes
 * decode into bitrate, layer, frequency, channel mode and flags, and how playLength turns that
 * header and the file length into seconds and a bitrate. The builders lay a header, or a Xing
 * header with a three-byte frame count, into zero-filled bytes; headerOf and lengthOf chain
 * findMpegHeader into playLength as a caller would. Later tests pin the search window, the
 * 4096-byte limit on Xing reads, and the division-by-zero, overflow and invalid-call errors with
 * the routine names they carry. estimateXingLength is also checked alone against a
 * second-by-second reference.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/mpeg_header.h"
#include "support/errors.h"
#include "support/temp_dir.h"
#include "tagdeck/error.h"

namespace tagdeck::audio {
namespace {

using testing::Bytes;
using testing::errorNumberOf;
using testing::raisedError;

// `size` zero bytes with the four header bytes at `offset`.
Bytes withHeaderAt(std::size_t offset, std::vector<uint8_t> header, std::size_t size = 4096) {
  Bytes bytes(size, 0);
  for (std::size_t i = 0; i < header.size(); ++i) bytes.at(offset + i) = header[i];
  return bytes;
}

void putText(Bytes& bytes, std::size_t offset, const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) bytes.at(offset + i) = static_cast<uint8_t>(text[i]);
}

// A Xing header in the frame at `header`, with a frame count in the three bytes that are read.
Bytes withXing(std::size_t header, uint32_t frameCount, std::size_t size = 4200) {
  // {255, 251, 144, 100} is the MPEG 1 layer 3, 128 kbps, 44100 Hz joint-stereo header of the
  // first parameter case, whose Xing letters are looked for 36 bytes past the header.
  Bytes bytes = withHeaderAt(header, {255, 251, 144, 100}, size);
  putText(bytes, header + 36, "Xing");
  bytes.at(header + 44) = 0x7F;  // not part of the count as read
  // The count is big-endian in bytes 45 to 47; 10000 is 0x002710, so the three bytes are 0x00,
  // 0x27, 0x10.
  bytes.at(header + 45) = static_cast<uint8_t>(frameCount >> 16);
  bytes.at(header + 46) = static_cast<uint8_t>(frameCount >> 8);
  bytes.at(header + 47) = static_cast<uint8_t>(frameCount);
  return bytes;
}

// The header the search finds; a test that expects one fails when there is none.
MpegHeader headerOf(std::span<const uint8_t> fileStart) {
  std::optional<MpegHeader> header = findMpegHeader(fileStart);
  if (!header) throw std::runtime_error("no frame header found");
  return *header;
}

PlayLength lengthOf(std::span<const uint8_t> fileStart, uint64_t fileLength) {
  return playLength(headerOf(fileStart), fileStart, fileLength);
}

// One row per header: the four header bytes and every fact findMpegHeader and playLength are
// expected to give for them.
struct HeaderCase {
  const char* name;
  std::vector<uint8_t> header;
  int32_t bitrate;
  ChannelMode channelMode;
  bool copyright;
  bool crcProtected;
  Emphasis emphasis;
  int32_t frequency;
  int layer;
  uint64_t seconds;
  bool mpeg2;
  bool original;
};

class FrameHeaderFields : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(FrameHeaderFields, DecodeIntoTheHeaderFactsAndALength) {
  const HeaderCase& c = GetParam();
  const Bytes bytes = withHeaderAt(0, c.header);
  const MpegHeader header = headerOf(bytes);
  EXPECT_EQ(header.offset, 0u);
  EXPECT_EQ(header.bitrate, c.bitrate);
  EXPECT_EQ(header.channelMode, c.channelMode);
  EXPECT_EQ(header.copyright, c.copyright);
  EXPECT_EQ(header.crcProtected, c.crcProtected);
  EXPECT_EQ(header.emphasis, c.emphasis);
  EXPECT_EQ(header.frequency, c.frequency);
  EXPECT_EQ(header.layer, c.layer);
  EXPECT_EQ(header.mpeg2, c.mpeg2);
  EXPECT_EQ(header.original, c.original);
  // 5,000,000 bytes is 40,000,000 bits, so each row's seconds are that over the bitrate in bits,
  // truncated: 40,000,000 / 128,000 = 312.5 gives 312, and at 24 kbps 1666.7 gives 1666.
  const PlayLength length = playLength(header, bytes, 5'000'000);
  EXPECT_EQ(length.seconds, c.seconds);
  EXPECT_EQ(length.bitrate, c.bitrate);
}

// Fields: bitrate, channel mode, copyright, CRC, emphasis, frequency, layer, seconds, MPEG 2.0, original;
// the file is 5,000,000 bytes long.
INSTANTIATE_TEST_SUITE_P(
    Mpeg, FrameHeaderFields,
    ::testing::Values(
        HeaderCase{"Mpeg1Layer3At128", {255, 251, 144, 100}, 128, ChannelMode::JointStereo, false, false,
                   Emphasis::None, 44100, 3, 312, false, true},
        HeaderCase{"AllBitsSetIsLayer1WithoutCrc", {255, 255, 255, 255}, 320, ChannelMode::Mono, true, false,
                   Emphasis::CcittJ17, 32000, 1, 125, false, true},
        HeaderCase{"Mpeg2SamplingIndex3Is16000", {255, 243, 0x1C, 0x81}, 8, ChannelMode::DualChannel, false, false,
                   Emphasis::Microseconds50_15, 16000, 3, 5000, true, false},
        HeaderCase{"Mpeg1Index0Is24NotFree", {255, 253, 0x04, 0x02}, 24, ChannelMode::Stereo, false, false,
                   Emphasis::Reserved, 48000, 2, 1666, false, false},
        HeaderCase{"Layer1TakesTheSameBitrateTable", {255, 254, 0xA8, 0x00}, 160, ChannelMode::Stereo, false, true,
                   Emphasis::None, 32000, 1, 250, false, false},
        HeaderCase{"Mpeg2Layer2WithCrc", {255, 244, 0xF4, 0x48}, 176, ChannelMode::JointStereo, true, true,
                   Emphasis::None, 24000, 2, 227, true, false},
        HeaderCase{"Mpeg2Layer1Index8", {255, 247, 0x80, 0x00}, 64, ChannelMode::Stereo, false, false,
                   Emphasis::None, 22050, 1, 625, true, false}),
    [](const ::testing::TestParamInfo<HeaderCase>& param) { return std::string(param.param.name); });

TEST(MpegHeaderSearch, PassesOverSecondBytesThatAreNotAccepted) {
  // 255 followed by 240, 241, 248, 249 or 0xE3 is passed over; the first accepted pair is 255, 242
  // at offset 10, an MPEG 2 header whose 0x90 byte gives 80 kbps.
  Bytes bytes = withHeaderAt(0, {255, 240, 255, 241, 255, 248, 255, 249, 255, 0xE3, 255, 242, 0x90, 0x00});
  const MpegHeader header = headerOf(bytes);
  EXPECT_EQ(header.offset, 10u);
  EXPECT_TRUE(header.mpeg2);
  EXPECT_EQ(playLength(header, bytes, 1000).bitrate, 80);
}

TEST(MpegHeaderSearch, TakesTheFirstTwo255sOfARun) {
  // In a run of 255s the pair at offset 0 wins, and its all-ones bits decode as in
  // AllBitsSetIsLayer1WithoutCrc; the length must still compute without an error.
  Bytes bytes(4096, 255);
  const MpegHeader header = headerOf(bytes);
  EXPECT_EQ(header.offset, 0u);
  EXPECT_FALSE(header.mpeg2);
  EXPECT_EQ(header.layer, 1);
  EXPECT_FALSE(header.crcProtected);
  EXPECT_NO_THROW(playLength(header, bytes, 4096));
}

TEST(MpegHeaderSearch, TakesAPairInsideATagInFrontOfTheAudio) {
  // The 255, 251 pair at offset 10, inside the leading bytes, is taken before the one at 3000, so
  // nothing in front of the audio is skipped; its 0x10, 0xC0 bytes give 32 kbps mono.
  Bytes bytes = withHeaderAt(0, {'R', 'E', '3', 3, 0, 0, 0, 0, 1, 0, 255, 251, 0x10, 0xC0});
  bytes.at(3000) = 255;
  bytes.at(3001) = 251;
  const MpegHeader header = headerOf(bytes);
  EXPECT_EQ(playLength(header, bytes, 100000).bitrate, 32);
  EXPECT_EQ(header.channelMode, ChannelMode::Mono);
}

TEST(MpegHeaderSearch, FindsNoHeaderStartingPastTheLastOffsetSearched) {
  // Although the buffer holds 8000 bytes, a header starting at 4092 is not found, so 4091 is the
  // last start offset tried.
  EXPECT_FALSE(findMpegHeader(withHeaderAt(4092, {255, 251, 144, 100}, 8000)).has_value());
}

TEST(MpegHeaderSearch, FindsAHeaderAtTheLastOffsetSearched) {
  // 16,000 bytes is 128,000 bits, one second at 128 kbps.
  const PlayLength length = lengthOf(withHeaderAt(4091, {255, 251, 144, 100}), 16000);
  EXPECT_EQ(length.bitrate, 128);
  EXPECT_EQ(length.seconds, 1u);
}

TEST(MpegHeaderSearch, ReadsBytesPastAShortStartAsZero) {
  const Bytes bytes = {255, 251, 144};
  const MpegHeader header = headerOf(bytes);
  EXPECT_EQ(header.channelMode, ChannelMode::Stereo);  // byte 3 is past the end
  // Three bytes are 24 bits, which truncate to 0 seconds at 128 kbps.
  const PlayLength length = playLength(header, bytes, 3);
  EXPECT_EQ(length.bitrate, 128);
  EXPECT_EQ(length.seconds, 0u);

  // A lone 255 has no second byte, so no pair can form.
  EXPECT_FALSE(findMpegHeader(Bytes{255}).has_value());
}

TEST(MpegHeaderSearch, FileOfOnlyAHeaderHasNoLength) {
  // Four bytes, 32 bits, truncate to 0 seconds.
  const PlayLength length = lengthOf(Bytes{255, 251, 144, 100}, 4);
  EXPECT_EQ(length.bitrate, 128);
  EXPECT_EQ(length.seconds, 0u);
}

TEST(MpegFreeBitrate, Mpeg2Index0DividesByZeroInTheLengthAfterTheHeaderFacts) {
  // A third header byte of 0 holds bitrate index 0, which decodes to bitrate 0; the header facts
  // still come out, and only playLength fails when it divides by that bitrate.
  const Bytes bytes = withHeaderAt(0, {255, 242, 0, 192});
  const MpegHeader header = headerOf(bytes);
  EXPECT_TRUE(header.crcProtected);
  EXPECT_TRUE(header.mpeg2);
  EXPECT_EQ(header.layer, 3);
  EXPECT_EQ(header.frequency, 22050);
  EXPECT_EQ(header.bitrate, 0);
  EXPECT_EQ(errorNumberOf([&] { playLength(header, bytes, 5000); }), errDivisionByZero);
}

TEST(MpegXing, FrameCountGivesLengthAndAverageBitrate) {
  const Bytes bytes = withXing(0, 10000);
  const MpegHeader header = headerOf(bytes);
  EXPECT_EQ(header.channelMode, ChannelMode::JointStereo);
  const PlayLength length = playLength(header, bytes, 4'000'000);
  // 10000 frames estimate to 260 seconds, and 4,000,000 bytes is 32,000,000 bits over 260 seconds,
  // about 123,077 bits a second, reported as 123.
  EXPECT_EQ(length.seconds, 260u);
  EXPECT_EQ(length.bitrate, 123);
}

TEST(MpegXing, OtherLettersAtOffset36MeanConstantBitrate) {
  // Lowercase, uppercase, Info or a changed last letter are each not taken as Xing, so the frame
  // gives the constant-bitrate 312 seconds of a 5,000,000-byte file.
  for (const char* letters : {"xing", "XING", "Info", "Xin\x01"}) {
    Bytes bytes = withXing(0, 10000);
    putText(bytes, 36, letters);
    const PlayLength length = lengthOf(bytes, 5'000'000);
    EXPECT_EQ(length.seconds, 312u) << letters;
    EXPECT_EQ(length.bitrate, 128) << letters;
  }
}

TEST(MpegXing, IsNotSeenAtTheMonoOrMpeg2Offsets) {
  for (std::size_t offset : {13u, 21u}) {
    // 0xC4 in the fourth byte makes the frame mono; Xing letters at 13 or 21 with a nonzero count
    // are still not seen, and the constant-bitrate length holds.
    Bytes bytes = withHeaderAt(0, {255, 251, 144, 0xC4});
    putText(bytes, offset, "Xing");
    // offset + 11 is the count's low byte, as header + 47 is to the letters at header + 36.
    bytes.at(offset + 11) = 0x27;
    EXPECT_EQ(lengthOf(bytes, 5'000'000).seconds, 312u) << offset;
  }
}

TEST(MpegXing, FrameCountOf57OrLessDividesByZeroAfterTheHeaderBitrate) {
  // 57 frames leave nothing past the 57 taken off, so the estimate has zero seconds to divide by,
  // while the header itself still decodes.
  const Bytes bytes = withXing(0, 57);
  const MpegHeader header = headerOf(bytes);
  EXPECT_EQ(header.bitrate, 128);
  EXPECT_EQ(errorNumberOf([&] { playLength(header, bytes, 4'000'000); }), errDivisionByZero);
}

TEST(MpegXing, CountBytesPastThe4096BytesAreAnInvalidArgument) {
  // At 4049 the count's last byte, header + 47, falls at 4096, one past the first 4096 bytes; at
  // 4056 the letters end at 4095 but the count lies past. The buffer holds 4200 bytes, so the
  // limit is 4096 and not the buffer end.
  for (std::size_t offset : {4049u, 4050u, 4056u}) {
    const Bytes bytes = withXing(offset, 10000);
    const MpegHeader header = headerOf(bytes);
    EXPECT_EQ(header.bitrate, 128) << offset;
    EXPECT_EQ(errorNumberOf([&] { playLength(header, bytes, 4'000'000); }), errInvalidCall) << offset;
  }
}

TEST(MpegXing, CountEndingAtTheLastByteIsRead) {
  // 4048 + 47 = 4095, the last byte inside the limit.
  EXPECT_EQ(lengthOf(withXing(4048, 10000), 4'000'000).seconds, 260u);
}

TEST(MpegXing, LettersReachingPastThe4096BytesAreNoXingHeader) {
  // 4057 + 36 = 4093, so the four letters would run to 4096 and are not looked at; the frame
  // counts as constant bitrate.
  const PlayLength length = lengthOf(withXing(4057, 10000), 5'000'000);
  EXPECT_EQ(length.seconds, 312u);
  EXPECT_EQ(length.bitrate, 128);
}

TEST(MpegXing, FileOf268435456BytesOverflows) {
  // 268,435,455 × 8 = 2,147,483,640 still fits an int32, and over 260 seconds gives 8259 kbps; one
  // byte more makes 2^31, one past the int32 maximum.
  EXPECT_EQ(lengthOf(withXing(0, 10000), 268'435'455).bitrate, 8259);
  EXPECT_EQ(errorNumberOf([] { lengthOf(withXing(0, 10000), 268'435'456); }), errOverflow);

  // A sparse file: only its first bytes hold anything.
  const Bytes start = withXing(0, 10000, 64);
  // Only 64 bytes are passed, yet the stated file length alone brings the overflow.
  const MpegHeader header = headerOf(start);
  EXPECT_EQ(header.bitrate, 128);
  EXPECT_EQ(errorNumberOf([&] { playLength(header, start, 268'435'456); }), errOverflow);
}

TEST(MpegErrors, NameTheRoutinesTheyAreKnownBy) {
  struct Case {
    Bytes fileStart;
    uint64_t fileLength;
    int32_t number;
    const char* source;
  };
  // The free-bitrate division and the out-of-range Xing read are reported under ReadMp3Info; the
  // zero-second division and the length overflow are reported under EstimateXingLength.
  for (const Case& c : {Case{withHeaderAt(0, {255, 242, 0, 192}), 5000, errDivisionByZero, "ReadMp3Info"},
                        Case{withXing(4049, 10000), 4'000'000, errInvalidCall, "ReadMp3Info"},
                        Case{withXing(0, 57), 4'000'000, errDivisionByZero, "EstimateXingLength"},
                        Case{withXing(0, 10000), 268'435'456, errOverflow, "EstimateXingLength"}}) {
    const RuntimeError error = raisedError([&] { lengthOf(c.fileStart, c.fileLength); });
    EXPECT_EQ(error.number(), c.number) << c.source;
    EXPECT_EQ(error.source(), c.source) << c.number;
  }
}

TEST(XingEstimate, WorkedFrameCountsAndAverages) {
  struct Case {
    int32_t frameCount;
    uint64_t fileLength;
    uint64_t seconds;
    int32_t bitrate;
  };
  // 58 frames leave 1 past 57, one second, and 1000 bytes are 8000 bits, 8 kbps; 95 leaves 38,
  // still one second, while 96 leaves 39 and needs two; 4000 bytes over 260 seconds truncates to 0
  // kbps.
  for (Case c : {Case{10000, 4'000'000, 260, 123}, Case{58, 1000, 1, 8}, Case{95, 16000, 1, 128},
                 Case{96, 16000, 2, 64}, Case{0xFFFFFF, 268'435'455, 437665, 4}, Case{10000, 4000, 260, 0}}) {
    const PlayLength estimate = estimateXingLength(c.fileLength, c.frameCount);
    EXPECT_EQ(estimate.seconds, c.seconds) << c.frameCount;
    EXPECT_EQ(estimate.bitrate, c.bitrate) << c.frameCount;
  }
}

TEST(XingEstimate, CountsThirtyEightFramesASecondAndThirtyNineEveryThird) {
  // The rule second by second, as a reference for every count a file can carry up to 20000.
  for (int32_t frameCount = 0; frameCount <= 20000; ++frameCount) {
    // 57 frames come off before any second counts; each second then takes 38 frames, every third
    // one 39, and a partly filled second counts whole, as 10000 frames give 260.
    int32_t remaining = frameCount - 57;
    uint64_t seconds = 0;
    while (remaining > 0) {
      ++seconds;
      remaining -= 38 + (seconds % 3 == 0 ? 1 : 0);
    }
    // Counts of 57 or fewer give no seconds; the estimate divides by zero there, which the failure
    // test covers.
    if (seconds == 0) continue;
    ASSERT_EQ(estimateXingLength(1'000'000, frameCount).seconds, seconds) << frameCount;
  }
}

TEST(XingEstimate, FailsAsThe32BitArithmeticDoes) {
  struct Case {
    int32_t frameCount;
    uint64_t fileLength;
    int32_t error;
  };
  // Counts of 57 or less, negative ones included, divide by zero; a length of 2^28 bytes or more
  // overflows even with 57 frames, so the length is checked before the division; both int32 limits
  // as counts overflow.
  for (Case c : {Case{57, 1000, errDivisionByZero}, Case{0, 1000, errDivisionByZero},
                 Case{-5, 1000, errDivisionByZero}, Case{10000, 268'435'456, errOverflow},
                 Case{57, 268'435'456, errOverflow}, Case{10000, uint64_t{1} << 40, errOverflow},
                 Case{std::numeric_limits<int32_t>::min(), 1000, errOverflow},
                 Case{std::numeric_limits<int32_t>::max(), 1000, errOverflow}}) {
    EXPECT_EQ(errorNumberOf([&] { estimateXingLength(c.fileLength, c.frameCount); }), c.error)
        << c.frameCount << " " << c.fileLength;
  }
}

}  // namespace
}  // namespace tagdeck::audio
