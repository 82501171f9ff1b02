/*
 * Tests the MP3 reader, which fills an Mp3Info of display texts from the first 4096 bytes of a
 * file and the file length. It runs against built byte buffers and also through the file wrapper
 * on real, missing, special and failing files. Each record starts with every field set to "kept",
 * so a test can tell which fields were written before the reader stopped or raised. The
 * withHeaderAt and withXing helpers place a frame header, and optionally a Xing frame count, at a
 * chosen offset among zeros.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// A record whose every field says it was not written.
Mp3Info untouched() {
  Mp3Info info;
  // Every text field of the record is listed here. A field that still reads "kept" afterwards was
  // never assigned.
  for (std::string* field : {&info.Bitrate, &info.Channels, &info.Copyright, &info.CRC, &info.Emphasis,
                             &info.Frequency, &info.Layer, &info.LengthSeconds, &info.MPEG, &info.Original,
                             &info.FileSize}) {
    *field = "kept";
  }
  return info;
}

// `size` zero bytes with the four header bytes at `offset`.
Bytes withHeaderAt(std::size_t offset, std::vector<uint8_t> header, std::size_t size = 4096) {
  Bytes bytes(size, 0);
  // at() checks bounds, so a header placed past the buffer throws instead of writing beyond it.
  for (std::size_t i = 0; i < header.size(); ++i) bytes.at(offset + i) = header[i];
  return bytes;
}

void putText(Bytes& bytes, std::size_t offset, const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) bytes.at(offset + i) = static_cast<uint8_t>(text[i]);
}

// A Xing header in the frame at `header`, with a frame count in the three bytes that are read.
Bytes withXing(std::size_t header, uint32_t frameCount, std::size_t size = 4200) {
  // These are the same four header bytes as the Mpeg1Layer3At128 case, which reads as 128 kbps
  // joint stereo.
  Bytes bytes = withHeaderAt(header, {255, 251, 144, 100}, size);
  putText(bytes, header + 36, "Xing");
  // Byte 44 is the high byte of the stored count. Setting it shows that a count of 10000 is read
  // from bytes 45 to 47 alone.
  bytes.at(header + 44) = 0x7F;  // not part of the count as read
  // Big-endian, low three bytes: 10000 is 0x002710, so the bytes are 0x00, 0x27 and 0x10.
  bytes.at(header + 45) = static_cast<uint8_t>(frameCount >> 16);
  bytes.at(header + 46) = static_cast<uint8_t>(frameCount >> 8);
  bytes.at(header + 47) = static_cast<uint8_t>(frameCount);
  return bytes;
}


struct HeaderCase {
  const char* name;
  std::vector<uint8_t> header;
  Mp3Info expected;
};

class FrameHeaderFields : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(FrameHeaderFields, DecodeIntoTheDisplayTexts) {
  const HeaderCase& c = GetParam();
  Mp3Info info = untouched();
  // The length passed is 5,000,000, not the 4096 bytes held, so the length comes from the stated
  // file size.
  ReadMp3InfoFromBytes(withHeaderAt(0, c.header), 5'000'000, info);
  EXPECT_EQ(info.Bitrate, c.expected.Bitrate);
  EXPECT_EQ(info.Channels, c.expected.Channels);
  EXPECT_EQ(info.Copyright, c.expected.Copyright);
  EXPECT_EQ(info.CRC, c.expected.CRC);
  EXPECT_EQ(info.Emphasis, c.expected.Emphasis);
  EXPECT_EQ(info.Frequency, c.expected.Frequency);
  EXPECT_EQ(info.Layer, c.expected.Layer);
  // Constant-rate length is size / (bitrate/8) / 1000, with each step truncating. At 128 kbps that
  // is 5,000,000 / 16 / 1000 = 312. At 176 kbps it is / 22 = 227. At 24 kbps it is / 3 = 1666. At
  // 8 kbps it is / 1 = 5000.
  EXPECT_EQ(info.LengthSeconds, c.expected.LengthSeconds);
  EXPECT_EQ(info.MPEG, c.expected.MPEG);
  EXPECT_EQ(info.Original, c.expected.Original);
  EXPECT_EQ(info.FileSize, c.expected.FileSize);
}

// Fields: Bitrate, Channels, Copyright, CRC, Emphasis, Frequency, Layer, LengthSeconds, MPEG, Original,
// FileSize; the file is 5,000,000 bytes long.
INSTANTIATE_TEST_SUITE_P(
    Mp3, FrameHeaderFields,
    ::testing::Values(
        HeaderCase{"Mpeg1Layer3At128",
                   {255, 251, 144, 100},
                   {"128", "Joint Stereo", "No", "No", "None", "44100 Hz", "layer 3", "312", "MPEG 1.0", "Yes", "5000000"}},
        HeaderCase{"AllBitsSetIsLayer1WithoutCrc",
                   {255, 255, 255, 255},
                   {"320", "Mono", "Yes", "No", "CITT j. 17", "32000 Hz", "layer 1", "125", "MPEG 1.0", "Yes", "5000000"}},
        HeaderCase{"Mpeg2SamplingIndex3Is16000",
                   {255, 243, 0x1C, 0x81},
                   {"8", "2 Channel", "No", "No", "50/15 microseconds", "16000 Hz", "layer 3", "5000", "MPEG 2.0",
                    "No", "5000000"}},
        HeaderCase{"Mpeg1Index0Is24NotFree",
                   {255, 253, 0x04, 0x02},
                   {"24", "Stereo", "No", "No", "unvalid", "48000 Hz", "layer 2", "1666", "MPEG 1.0", "No", "5000000"}},
        HeaderCase{"Layer1TakesTheSameBitrateTable",
                   {255, 254, 0xA8, 0x00},
                   {"160", "Stereo", "No", "Yes", "None", "32000 Hz", "layer 1", "250", "MPEG 1.0", "No", "5000000"}},
        HeaderCase{"Mpeg2Layer2WithCrc",
                   {255, 244, 0xF4, 0x48},
                   {"176", "Joint Stereo", "Yes", "Yes", "None", "24000 Hz", "layer 2", "227", "MPEG 2.0", "No", "5000000"}},
        HeaderCase{"Mpeg2Layer1Index8",
                   {255, 247, 0x80, 0x00},
                   {"64", "Stereo", "No", "No", "None", "22050 Hz", "layer 1", "625", "MPEG 2.0", "No", "5000000"}}),
    [](const ::testing::TestParamInfo<HeaderCase>& param) { return std::string(param.param.name); });

TEST(Mp3HeaderSearch, PassesOverSecondBytesThatAreNotAccepted) {
  // The search rejects 240, 241, 248, 249 and 0xE3 as the byte after 255 and accepts 242, so the
  // header used is the pair at offset 10.
  Bytes bytes = withHeaderAt(0, {255, 240, 255, 241, 255, 248, 255, 249, 255, 0xE3, 255, 242, 0x90, 0x00});
  Mp3Info info = untouched();
  ReadMp3InfoFromBytes(bytes, 1000, info);
  EXPECT_EQ(info.MPEG, "MPEG 2.0");  // the pair 255, 242 at offset 10
  EXPECT_EQ(info.Bitrate, "80");
}

TEST(Mp3HeaderSearch, TakesTheFirstTwo255sOfARun) {
  // In a run of 255s, the pair at offsets 0 and 1 is taken. The all-ones header is read as MPEG 1,
  // layer 1, without CRC, as in AllBitsSetIsLayer1WithoutCrc.
  Bytes bytes(4096, 255);
  Mp3Info info = untouched();
  ReadMp3InfoFromBytes(bytes, 4096, info);
  EXPECT_EQ(info.MPEG, "MPEG 1.0");
  EXPECT_EQ(info.Layer, "layer 1");
  EXPECT_EQ(info.CRC, "No");
}

TEST(Mp3HeaderSearch, TakesAPairInsideATagInFrontOfTheAudio) {
  // The pair at offset 10 inside the leading bytes is found before the real one at 3000, because
  // the search does not step over anything in front of the audio.
  Bytes bytes = withHeaderAt(0, {'R', 'E', '3', 3, 0, 0, 0, 0, 1, 0, 255, 251, 0x10, 0xC0});
  bytes.at(3000) = 255;
  bytes.at(3001) = 251;
  Mp3Info info = untouched();
  ReadMp3InfoFromBytes(bytes, 100000, info);
  EXPECT_EQ(info.Bitrate, "32");
  EXPECT_EQ(info.Channels, "Mono");
}

TEST(Mp3HeaderSearch, SetsOnlyTheFileSizeWhenNoHeaderIsInTheFirst4096Bytes) {
  // A header at 4092 is not found, so the last offset where a header's first byte is found is
  // 4091.
  Bytes bytes = withHeaderAt(4092, {255, 251, 144, 100}, 8000);  // one past the last offset searched
  Mp3Info info = untouched();
  // With no header, FileSize is the only field assigned. Every other field stays "kept".
  ReadMp3InfoFromBytes(bytes, 8000, info);
  EXPECT_EQ(info.FileSize, "8000");
  EXPECT_EQ(info.Bitrate, "kept");
  EXPECT_EQ(info.Channels, "kept");
  EXPECT_EQ(info.LengthSeconds, "kept");
  EXPECT_EQ(info.MPEG, "kept");
}

TEST(Mp3HeaderSearch, FindsAHeaderAtTheLastOffsetSearched) {
  Mp3Info info = untouched();
  // 16,000 bytes at 128 kbps give 16,000 / 16 / 1000 = 1 second.
  ReadMp3InfoFromBytes(withHeaderAt(4091, {255, 251, 144, 100}), 16000, info);
  EXPECT_EQ(info.Bitrate, "128");
  EXPECT_EQ(info.LengthSeconds, "1");
}

TEST(Mp3HeaderSearch, ReadsBytesPastAShortStartAsZero) {
  Mp3Info info = untouched();
  // Only three bytes are held, so the fourth header byte reads as zero. That zero is what makes
  // the channels "Stereo", and 3 / 16 / 1000 gives a length of 0.
  ReadMp3InfoFromBytes(Bytes{255, 251, 144}, 3, info);
  EXPECT_EQ(info.Bitrate, "128");
  EXPECT_EQ(info.Channels, "Stereo");  // byte 3 is past the end
  EXPECT_EQ(info.LengthSeconds, "0");
  EXPECT_EQ(info.FileSize, "3");

  Mp3Info none = untouched();
  // A single 255 cannot form a pair, so again only FileSize is written.
  ReadMp3InfoFromBytes(Bytes{255}, 1, none);
  EXPECT_EQ(none.MPEG, "kept");
  EXPECT_EQ(none.FileSize, "1");
}

TEST(Mp3FreeBitrate, Mpeg2Index0DividesByZeroAfterTheFirstFields) {
  Mp3Info info = untouched();
  // Fields are written as they are decoded. The bitrate comes out as 0 here, so bytes per
  // millisecond is 0 and the length step divides by zero. Fields written before that keep their
  // values and later ones stay "kept".
  EXPECT_EQ(errorNumberOf([&] { ReadMp3InfoFromBytes(withHeaderAt(0, {255, 242, 0, 192}), 5000, info); }),
            errDivisionByZero);
  EXPECT_EQ(info.CRC, "Yes");
  EXPECT_EQ(info.MPEG, "MPEG 2.0");
  EXPECT_EQ(info.Layer, "layer 3");
  EXPECT_EQ(info.Frequency, "22050 Hz");
  EXPECT_EQ(info.Bitrate, "0");
  for (const std::string* later : {&info.LengthSeconds, &info.Copyright, &info.Original, &info.Emphasis,
                                   &info.Channels, &info.FileSize}) {
    EXPECT_EQ(*later, "kept");
  }
}

TEST(Mp3Xing, FrameCountGivesLengthAndAverageBitrate) {
  Mp3Info info = untouched();
  // 10000 frames give 260 seconds, and 4,000,000 * 8 / 260,000 = 123. The channels are still taken
  // from the frame header.
  ReadMp3InfoFromBytes(withXing(0, 10000), 4'000'000, info);
  EXPECT_EQ(info.LengthSeconds, "260");
  EXPECT_EQ(info.Bitrate, "123");
  EXPECT_EQ(info.Channels, "Joint Stereo");
  EXPECT_EQ(info.FileSize, "4000000");
}

TEST(Mp3Xing, OtherLettersAtOffset36MeanConstantBitrate) {
  // Only the exact letters "Xing" count. Other case, "Info" or a changed last byte fall back to
  // the constant-rate length of 312 at 128 kbps.
  for (const char* letters : {"xing", "XING", "Info", "Xin\x01"}) {
    Bytes bytes = withXing(0, 10000);
    putText(bytes, 36, letters);
    Mp3Info info = untouched();
    ReadMp3InfoFromBytes(bytes, 5'000'000, info);
    EXPECT_EQ(info.LengthSeconds, "312") << letters;
    EXPECT_EQ(info.Bitrate, "128") << letters;
  }
}

TEST(Mp3Xing, IsNotSeenAtTheMonoOrMpeg2Offsets) {
  for (std::size_t offset : {13, 21}) {
    Bytes bytes = withHeaderAt(0, {255, 251, 144, 0xC4});
    putText(bytes, offset, "Xing");
    // 0x27 sits where the low count byte would be for a header at this offset. A count of 39 is 57
    // or less and would raise division by zero, so a length of 312 shows the header was not taken.
    bytes.at(offset + 11) = 0x27;
    Mp3Info info = untouched();
    ReadMp3InfoFromBytes(bytes, 5'000'000, info);
    EXPECT_EQ(info.LengthSeconds, "312") << offset;
  }
}

TEST(Mp3Xing, FrameCountOf57OrLessDividesByZeroWithTheHeaderBitrateLeft) {
  Mp3Info info = untouched();
  // 57 frames leave no time after the first 57, so seconds is 0 and the bitrate divides by it. The
  // header's 128 was already written, and the channels are written only after this step.
  EXPECT_EQ(errorNumberOf([&] { ReadMp3InfoFromBytes(withXing(0, 57), 4'000'000, info); }), errDivisionByZero);
  EXPECT_EQ(info.Bitrate, "128");
  EXPECT_EQ(info.LengthSeconds, "kept");
  EXPECT_EQ(info.Channels, "kept");
}

TEST(Mp3Xing, CountBytesPastThe4096BytesAreAnInvalidArgument) {
  // The count ends at header + 47. For a header at 4049 that is byte 4096, one past the 4096 bytes
  // searched. The letters themselves, up to header + 39, are still inside, so the header is seen
  // but its count cannot be read.
  for (std::size_t header : {4049, 4050, 4056}) {
    Mp3Info info = untouched();
    EXPECT_EQ(errorNumberOf([&] { ReadMp3InfoFromBytes(withXing(header, 10000), 4'000'000, info); }),
              errInvalidCall)
        << header;
    EXPECT_EQ(info.Bitrate, "128");
    EXPECT_EQ(info.LengthSeconds, "kept");
  }
}

TEST(Mp3Xing, CountEndingAtTheLastByteIsRead) {
  Mp3Info info = untouched();
  // 4048 + 47 = 4095, the last byte searched, so the count is read and gives 260 seconds.
  ReadMp3InfoFromBytes(withXing(4048, 10000), 4'000'000, info);
  EXPECT_EQ(info.LengthSeconds, "260");
}

TEST(Mp3Xing, LettersReachingPastThe4096BytesAreNoXingHeader) {
  Mp3Info info = untouched();
  // 4057 + 36 = 4093, so "Xing" would run to byte 4096. The letters are not all inside, and the
  // length falls back to the constant-rate 312.
  ReadMp3InfoFromBytes(withXing(4057, 10000), 5'000'000, info);
  EXPECT_EQ(info.LengthSeconds, "312");
  EXPECT_EQ(info.Bitrate, "128");
}

TEST(Mp3Xing, FileOf268435456BytesOverflows) {
  Mp3Info info = untouched();
  // 268,435,455 * 8 = 2,147,483,640 still fits in int32, and 2,147,483,640 / 260,000 = 8259. One
  // more byte makes 2^31, which overflows.
  ReadMp3InfoFromBytes(withXing(0, 10000), 268'435'455, info);
  EXPECT_EQ(info.Bitrate, "8259");
  EXPECT_EQ(errorNumberOf([&] { ReadMp3InfoFromBytes(withXing(0, 10000), 268'435'456, info); }), errOverflow);
}

// ---- The file-reading wrapper ----

TEST(Mp3File, ReadsTheHeaderAndLengthOfAShortFile) {
  TempDir dir;
  testing::writeFile(dir.file("short.mp3"), Bytes{255, 251, 144, 100});
  Mp3Info info = untouched();
  // A 4-byte file at 128 kbps gives 4 / 16 / 1000 = 0 seconds.
  ReadMp3Info(dir.file("short.mp3"), info);
  EXPECT_EQ(info.Bitrate, "128");
  EXPECT_EQ(info.LengthSeconds, "0");
  EXPECT_EQ(info.FileSize, "4");
}

TEST(Mp3File, MissingFileIsFileNotFoundAndCreatesNothing) {
  TempDir dir;
  Mp3Info info = untouched();
  EXPECT_EQ(errorNumberOf([&] { ReadMp3Info(dir.file("missing.mp3"), info); }), errFileNotFound);
  EXPECT_EQ(info.FileSize, "kept");
  // A missing path must not be created by the open, so the directory stays empty.
  EXPECT_TRUE(dir.entries().empty());
}

TEST(Mp3File, FolderAndFifoFailAtOnce) {
  TempDir dir;
  // Opening a FIFO for reading waits for a writer, so this test finishes only if the reader
  // refuses the path before any read.
  ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0644), 0);
  for (const std::string& path : {dir.path().string(), dir.file("pipe")}) {
    Mp3Info info = untouched();
    EXPECT_EQ(errorNumberOf([&] { ReadMp3Info(path, info); }), errPathFileAccess) << path;
    EXPECT_EQ(info.FileSize, "kept");
  }
}

TEST(Mp3File, SparseFileOf268435456BytesWithXingOverflows) {
  TempDir dir;
  std::string path = dir.file("large.mp3");
  testing::writeFile(path, withXing(0, 10000, 64));
  // The file is extended to 2^28 bytes without writing them. The size alone drives the bitrate
  // arithmetic past int32.
  ASSERT_EQ(::truncate(path.c_str(), 268'435'456), 0);
  Mp3Info info = untouched();
  EXPECT_EQ(errorNumberOf([&] { ReadMp3Info(path, info); }), errOverflow);
  EXPECT_EQ(info.Bitrate, "128");
  EXPECT_EQ(info.LengthSeconds, "kept");
}

TEST(Mp3File, EveryFailingFileCallReachesTheCallerAsItsError) {
  TempDir dir;
  std::string path = dir.file("song.mp3");
  testing::writeFile(path, withHeaderAt(0, {255, 251, 144, 100}, 5000));
  // failAt counts up from 1. Each run hands the failure to a later file call until a run reports
  // no failure.
  for (int failAt = 1;; ++failAt) {
    testing::FaultyFileSystem faulty(failAt);
    platform::ScopedFileSystem scope(faulty);
    Mp3Info info = untouched();
    int32_t error = errorNumberOf([&] { ReadMp3Info(path, info); });
    // The run in which nothing failed ends the loop and must read the file in full.
    if (!faulty.failed()) {
      EXPECT_EQ(error, 0);
      EXPECT_EQ(info.FileSize, "5000");
      break;
    }
    // Every failing call must reach the caller as errDeviceIO before FileSize is written.
    EXPECT_EQ(error, errDeviceIO) << failAt;
    EXPECT_EQ(info.FileSize, "kept") << failAt;
  }
}

TEST(Mp3File, EstimateByPathTakesTheFileLength) {
  TempDir dir;
  std::string path = dir.file("vbr.mp3");
  testing::writeFile(path, Bytes(4000, 0));
  // The length comes from the file on disk, 4000 bytes. 260 seconds of 10000 frames gives 32,000 /
  // 260,000, which truncates to a bitrate of 0.
  XingEstimate estimate = EstimateXingLength(path, 10000);
  EXPECT_EQ(estimate.Seconds, "260");
  EXPECT_EQ(estimate.Bitrate, "0");
  EXPECT_EQ(errorNumberOf([&] { EstimateXingLength(dir.file("missing.mp3"), 10000); }), errFileNotFound);
}

}  // namespace
}  // namespace tagdeck
