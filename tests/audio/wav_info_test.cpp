/*
 * Tests how WAV format fields are read, both from a byte buffer (ReadWavInfoFromBytes) and from a
 * file into the module-level WavInfo record (ReadWavInfo). wavHeader builds a 44-byte header in
 * memory. earlierRun fills every field with sentinel values (7 or "kept"), so each test can see
 * which fields a call wrote and which it left alone. The failure tests fix the order of the
 * writes. FileSize, Channels and Bits are written before the RIFF check; Frequency, Bitrate and
 * LengthSeconds come after it, in that order. A raised error therefore leaves the later fields
 * untouched.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "audio/mod1.h"
#include "support/faulty_file_system.h"
#include "support/temp_dir.h"
#include "tagdeck/error.h"
#include "support/errors.h"

namespace tagdeck {
namespace {

using tagdeck::testing::errorNumberOf;

using testing::Bytes;
using testing::TempDir;

// Writes the low `width` bytes of value, least significant first. For example, 44100 (0xAC44) with
// width 4 becomes 0x44, 0xAC, 0, 0. bytes.at throws std::out_of_range rather than writing past the
// end.
void putLittleEndian(Bytes& bytes, std::size_t offset, uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
}

// A canonical 44-byte PCM header.
Bytes wavHeader(uint16_t channels, uint32_t sampleRate, uint16_t bits, const char* magic = "RIFF") {
  // Layout: magic 0–3, RIFF size 4–7, "WAVEfmt " 8–15, format body 16–35, "data" 36–39, data size
  // 40–43. Both size fields stay 0, so the tests pass the file length to the reader separately.
  Bytes bytes = testing::concat({testing::bytesOf(magic), Bytes(4, 0), testing::bytesOf("WAVEfmt "), Bytes(20, 0),
                                 testing::bytesOf("data"), Bytes(4, 0)});
  putLittleEndian(bytes, 16, 16, 4);
  putLittleEndian(bytes, 20, 1, 2);
  putLittleEndian(bytes, 22, channels, 2);
  putLittleEndian(bytes, 24, sampleRate, 4);
  // For CD quality this gives 44100 × 2 × 16 / 8 = 176,400 bytes a second.
  putLittleEndian(bytes, 28, sampleRate * channels * bits / 8, 4);
  putLittleEndian(bytes, 32, channels * bits / 8, 2);
  putLittleEndian(bytes, 34, bits, 2);
  return bytes;
}

// Stands for a record left over from an earlier read. A value of 7 or "kept" after a call means
// that field was not written.
WavInfoRecord earlierRun() {
  WavInfoRecord info;
  info.Channels = 7;
  info.Frequency = "kept";
  info.Bits = 7;
  info.Bitrate = 7;
  info.FileSize = "kept";
  info.LengthSeconds = 7;
  return info;
}


// fileLength is the whole file's size, including the 44 header bytes. frequency is the expected
// decimal text of sampleRate. bitrate is in bits a second. seconds is the expected whole length.
struct WavCase {
  const char* name;
  uint16_t channels;
  uint32_t sampleRate;
  uint16_t bits;
  uint64_t fileLength;
  const char* frequency;
  int32_t bitrate;
  int32_t seconds;
};

class WavHeaderFields : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavHeaderFields, GiveRateBitrateAndLength) {
  const WavCase& c = GetParam();
  WavInfoRecord info = earlierRun();
  // The header's own size fields are zero, so FileSize and the length can only come from
  // c.fileLength.
  EXPECT_TRUE(ReadWavInfoFromBytes(wavHeader(c.channels, c.sampleRate, c.bits), c.fileLength, info));
  EXPECT_EQ(info.Channels, c.channels);
  EXPECT_EQ(info.Bits, c.bits);
  EXPECT_EQ(info.Frequency, c.frequency);
  EXPECT_EQ(info.Bitrate, c.bitrate);
  EXPECT_EQ(info.LengthSeconds, c.seconds);
  EXPECT_EQ(info.FileSize, std::to_string(c.fileLength));
}

// Every expected bitrate is rate × channels × bits, e.g. 44100 × 2 × 16 = 1,411,200. Each length
// is whole seconds of data plus 44 header bytes, except the two half-second cases and the
// header-only one, which gives 0. The lambda uses each case's name as the test's name, so names
// must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Wav, WavHeaderFields,
    ::testing::Values(WavCase{"CdQualityTenSeconds", 2, 44100, 16, 1'764'044, "44100", 1'411'200, 10},
                      WavCase{"Rate16000IsNot48000", 1, 16000, 16, 96'044, "16000", 256'000, 3},
                      WavCase{"Rate12000IsReported", 2, 12000, 8, 48'044, "12000", 192'000, 2},
                      WavCase{"Rate96000IsNot32000", 2, 96000, 24, 576'044 * 3, "96000", 4'608'000, 3},
                      WavCase{"Rate8000Mono8Bits", 1, 8000, 8, 16'044, "8000", 64'000, 2},
                      WavCase{"HalfSecondRoundsDownToEven", 1, 8000, 8, 21'000, "8000", 64'000, 2},
                      WavCase{"HalfSecondRoundsUpToEven", 1, 8000, 8, 29'000, "8000", 64'000, 4},
                      WavCase{"HeaderOnlyFileIsZeroSeconds", 2, 22050, 16, 44, "22050", 705'600, 0}),
    [](const ::testing::TestParamInfo<WavCase>& param) { return std::string(param.param.name); });

// A magic other than "RIFF" still writes FileSize, Channels and Bits, then returns false before
// Frequency, Bitrate and LengthSeconds.
TEST(WavNotRiff, KeepsTheDerivedFieldsOfTheEarlierRun) {
  WavInfoRecord info = earlierRun();
  EXPECT_FALSE(ReadWavInfoFromBytes(wavHeader(2, 44100, 16, "RIFX"), 5000, info));
  EXPECT_EQ(info.FileSize, "5000");
  EXPECT_EQ(info.Channels, 2);
  EXPECT_EQ(info.Bits, 16);
  EXPECT_EQ(info.Frequency, "kept");
  EXPECT_EQ(info.Bitrate, 7);
  EXPECT_EQ(info.LengthSeconds, 7);

  // The magic check is case-sensitive. An empty buffer reads every field as zero, so Channels
  // becomes 0 and FileSize "0", rather than the call failing on missing bytes.
  EXPECT_FALSE(ReadWavInfoFromBytes(wavHeader(2, 44100, 16, "riff"), 5000, info));
  EXPECT_FALSE(ReadWavInfoFromBytes(Bytes{}, 0, info));
  EXPECT_EQ(info.FileSize, "0");
  EXPECT_EQ(info.Channels, 0);
  EXPECT_EQ(info.Frequency, "kept");
}

// Zero channels, bits or rate makes the bitrate 0. That 0 is written, and the length division then
// raises before LengthSeconds is set. The bare "RIFF" buffer reads all other fields as zero and
// takes the same path.
TEST(WavFailures, ZeroChannelsOrBitsOrRateDivideByZeroAfterTheBitrate) {
  for (const Bytes& header : {wavHeader(0, 44100, 16), wavHeader(2, 44100, 0), wavHeader(2, 0, 16),
                              testing::bytesOf("RIFF")}) {
    WavInfoRecord info = earlierRun();
    EXPECT_EQ(errorNumberOf([&] { ReadWavInfoFromBytes(header, 100000, info); }), errDivisionByZero);
    EXPECT_EQ(info.Bitrate, 0);
    EXPECT_EQ(info.LengthSeconds, 7);
  }
}

// The bitrate must fit a signed 32-bit value. For example, 70,000,000 × 2 × 16 = 2,240,000,000
// exceeds 2,147,483,647. Frequency is written first, and Bitrate keeps 7.
TEST(WavFailures, BitrateOutsideThe32BitRangeOverflows) {
  for (uint32_t rate : {0x7FFFFFFFu, 0xFFFFFFFFu, 70'000'000u}) {
    WavInfoRecord info = earlierRun();
    EXPECT_EQ(errorNumberOf([&] { ReadWavInfoFromBytes(wavHeader(2, rate, 16), 100000, info); }), errOverflow)
        << rate;
    EXPECT_EQ(info.Frequency, std::to_string(rate));
    EXPECT_EQ(info.Bitrate, 7);
  }
}

// At 1 bit a second, 300,000,000 bytes last 2,400,000,000 seconds, past the signed 32-bit maximum.
// Bitrate (1) is written before the length overflows.
TEST(WavFailures, LengthOutsideThe32BitRangeOverflows) {
  Bytes header = wavHeader(1, 1, 1);
  WavInfoRecord info = earlierRun();
  EXPECT_EQ(errorNumberOf([&] { ReadWavInfoFromBytes(header, 300'000'000, info); }), errOverflow);
  EXPECT_EQ(info.Bitrate, 1);
  EXPECT_EQ(info.LengthSeconds, 7);
}

// ---- The file-reading wrapper and the module record ----

class WavFile : public ::testing::Test {
 protected:
  // WavInfo persists between tests on the same thread, so each test starts from the sentinels.
  void SetUp() override { WavInfo = earlierRun(); }
  TempDir dir;
};

TEST_F(WavFile, FillsTheModuleRecord) {
  std::string path = dir.file("tone.wav");
  // 44 header bytes plus 1,764,000 data bytes make FileSize 1,764,044 and ten seconds at 176,400
  // bytes a second.
  testing::writeFile(path, testing::concat({wavHeader(2, 44100, 16), Bytes(1'764'000, 0)}));
  EXPECT_TRUE(ReadWavInfo(path));
  EXPECT_EQ(WavInfo.Frequency, "44100");
  EXPECT_EQ(WavInfo.Bitrate, 1'411'200);
  EXPECT_EQ(WavInfo.LengthSeconds, 10);
  EXPECT_EQ(WavInfo.FileSize, "1764044");
}

TEST_F(WavFile, ShortRiffFileReadsMissingFieldsAsZero) {
  std::string path = dir.file("short.wav");
  Bytes header = wavHeader(2, 44100, 16);
  // 30 bytes keep channels (22–23) and the rate (24–27) but lose bits (34–35). Bits then reads as
  // 0, and the bitrate of 0 makes the length division fail.
  header.resize(30);  // ends before the bits field
  testing::writeFile(path, header);
  EXPECT_EQ(errorNumberOf([&] { ReadWavInfo(path); }), errDivisionByZero);
  EXPECT_EQ(WavInfo.Channels, 2);
  EXPECT_EQ(WavInfo.Bits, 0);
  EXPECT_EQ(WavInfo.Frequency, "44100");
}

// A missing file, a folder and a FIFO all raise file-not-found before FileSize is written. Opening
// a FIFO for reading would block until a writer appeared, so it must be rejected without being
// opened.
TEST_F(WavFile, MissingFolderOrFifoFailsAtOnceLeavingTheRecord) {
  ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0644), 0);
  for (const std::string& path : {dir.file("missing.wav"), dir.path().string(), dir.file("pipe")}) {
    EXPECT_EQ(errorNumberOf([&] { ReadWavInfo(path); }), errFileNotFound) << path;
    EXPECT_EQ(WavInfo.FileSize, "kept");
  }
  // No failed call may leave a file behind in the folder.
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"pipe"});
}

TEST_F(WavFile, FailedOpenKeepsTheFileSizeAlreadyWritten) {
  std::string path = dir.file("tone.wav");
  testing::writeFile(path, wavHeader(2, 44100, 16));
  testing::FaultyFileSystem faulty(2);  // the length query passes, the open fails
  platform::ScopedFileSystem scope(faulty);
  EXPECT_EQ(errorNumberOf([&] { ReadWavInfo(path); }), errDeviceIO);
  // The length query succeeded, so FileSize already holds the header-only size of 44. Channels
  // keeps its sentinel because the open failed before anything was read.
  EXPECT_EQ(WavInfo.FileSize, "44");
  EXPECT_EQ(WavInfo.Channels, 7);
}

// The other thread fills its own WavInfo; this thread's record and TagV1Error stay as they were.
TEST_F(WavFile, RecordIsPerThread) {
  std::string path = dir.file("tone.wav");
  testing::writeFile(path, wavHeader(1, 8000, 8));
  std::string otherThreadSaw;
  std::thread other([&] {
    ReadWavInfo(path);
    otherThreadSaw = WavInfo.Frequency;
  });
  other.join();
  EXPECT_EQ(otherThreadSaw, "8000");
  EXPECT_EQ(WavInfo.Frequency, "kept");
  EXPECT_EQ(TagV1Error, 0);
}

}  // namespace
}  // namespace tagdeck
