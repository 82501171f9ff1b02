/*
 * Tests the 128-byte tag record at the end of a file. parseTagV1 reads the marker and fields from
 * a byte buffer. makeTagV1Fields turns five texts and a genre byte into the 125 bytes that follow
 * the marker, plus a lossy flag for each text. writeTagV1 puts those bytes at the file end,
 * replacing a record already there or appending one. The write tests install fake file systems
 * through platform::ScopedFileSystem for one call, to inject a failure at each step or a
 * half-finished write. Each test then checks that the file is either untouched or fully written.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>

#include "control/file_snapshot.h"
#include "control/tag_v1.h"
#include "platform/file_system.h"
#include "support/byte_builders.h"
#include "support/faulty_file_system.h"
#include "support/forwarding_file_system.h"
#include "support/temp_dir.h"
#include "tagdeck/error.h"

namespace tagdeck::control {
namespace {

using testing::Bytes;
using testing::bytesOf;
using testing::concat;
using testing::field;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// A 128-byte record from its parts, each already of its width.
Bytes record(const std::string& marker, const Bytes& title, const Bytes& artist, const Bytes& album, const Bytes& year,
             const Bytes& comment, uint8_t genre) {
  // Three marker bytes, then 30 + 30 + 30 + 4 + 30 field bytes, then one genre byte, make 128 in
  // all.
  return concat({bytesOf(marker), title, artist, album, year, comment, Bytes{genre}});
}

Bytes plainRecord(const std::string& marker = "TAG") {
  return record(marker, field("Title", 30), field("Artist", 30), field("Album", 30), field("1999", 4),
                field("Comment", 30), 17);
}

// Four fixed leading bytes are followed by each byte set from its index times 7, so a shifted or
// truncated copy compares unequal.
Bytes audio(std::size_t size) {
  Bytes bytes(size, 0);
  bytes[0] = 0xFF, bytes[1] = 0xFB, bytes[2] = 0x90, bytes[3] = 0x64;
  for (std::size_t i = 4; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  return bytes;
}

TEST(TagV1Parse, FindsTheMarkerInAnyLetterCase) {
  for (const char* marker : {"TAG", "tag", "Tag", "tAG"}) {
    EXPECT_TRUE(parseTagV1(plainRecord(marker)).has_value()) << marker;
  }
  // std::string(marker, 3) keeps the three NULs, which a plain conversion from the C string would
  // cut to an empty string.
  for (const char* marker : {"TAX", "XYZ", "   ", "\0\0\0"}) {
    EXPECT_FALSE(parseTagV1(plainRecord(std::string(marker, 3))).has_value());
  }
}

TEST(TagV1Parse, FewerThan128BytesHoldNoRecord) {
  Bytes bytes = plainRecord();
  // 127 bytes, one short of a record.
  bytes.pop_back();
  EXPECT_FALSE(parseTagV1(bytes).has_value());
  EXPECT_FALSE(parseTagV1(Bytes{}).has_value());
}

TEST(TagV1Parse, EachFieldEndsAtItsFirstNulAndLosesTheSpacesAtItsEnds) {
  // Other programs pad with NULs; NUL cut first, so spaces before the NULs go too.
  auto fields = parseTagV1(record("TAG", field("  Title", 30), field("\xC7" "a va", 30, 0), field(" Album  ", 30, 0),
                                  field("20", 4), concat({bytesOf("A comment "), Bytes{0}, field("hidden", 19)}),
                                  255));
  // The artist keeps its inner bytes unchanged. The year "20" stops at its NUL padding. The
  // comment stops at its NUL, so the "hidden" text after it is dropped.
  ASSERT_TRUE(fields);
  EXPECT_EQ(fields->title, "Title");
  EXPECT_EQ(fields->artist, "\xC7" "a va");
  EXPECT_EQ(fields->album, "Album");
  EXPECT_EQ(fields->year, "20");
  EXPECT_EQ(fields->comment, "A comment");
  EXPECT_EQ(fields->genre, 255);
}

// Byte 28 of the comment is NUL and byte 29 holds the track number 7, so the comment still ends at
// the first NUL. The genre 3 comes from the last byte.
TEST(TagV1Parse, TheTrackByteOfLaterConventionsStaysOutOfTheComment) {
  Bytes comment = field("Note", 30, 0);
  comment[29] = 7;
  auto fields = parseTagV1(record("TAG", field("", 30), field("", 30), field("", 30), field("", 4), comment, 3));
  ASSERT_TRUE(fields);
  EXPECT_EQ(fields->comment, "Note");
  EXPECT_EQ(fields->title, "");
  EXPECT_EQ(fields->genre, 3);
}

TEST(TagV1Fields, CutsAndPadsEachTextToItsWidthAndTakesTheGenreByteAsGiven) {
  // The 32-character title is cut to 30. Each input character of the comment becomes one byte, and
  // the one the code page lacks is written as '?'. Those 8 bytes plus 22 spaces fill the comment's
  // 30. The genre 17 is stored as given.
  auto fields = makeTagV1Fields(std::string(31, 'x') + "y", "Artist", "", "20", "Caf\xC3\xA9 \xE2\x82\xAC \xE2\x98\x85", 17);
  Bytes expected = concat({field(std::string(30, 'x'), 30), field("Artist", 30), field("", 30), field("20", 4),
                           concat({bytesOf("Caf"), Bytes{0xE9, ' ', 0x80, ' ', '?'}, Bytes(22, ' ')}), Bytes{17}});
  // fields.bytes holds the record without its marker, so it is compared against the fields alone.
  EXPECT_EQ(Bytes(fields.bytes.begin(), fields.bytes.end()), expected);
}

TEST(TagV1Fields, FlagsATextWhoseWrittenPartLostACharacter) {
  const std::string star = "\xE2\x98\x85";  // not in the code page
  struct Case {
    const char* name;
    std::array<std::string, 5> texts;
    std::array<bool, 5> lossy;
  };
  // An empty lossy array means no text is flagged. The 40-character comment is cut but not
  // flagged, because its written part loses no character.
  const Case cases[] = {
      {"code page only", {"Caf\xC3\xA9", "\xE2\x82\xAC", "", "2024", std::string(40, 'x')}, {}},
      {"lost in the year", {"", "", "", "2" + star, ""}, {false, false, false, true, false}},
      {"lost in title and comment", {star, "", "", "", "a" + star}, {true, false, false, false, true}},
      // The character past the width is cut off anyway: nothing it lacks is written.
      {"lost past the width", {std::string(30, 'x') + star, "", "", "2024" + star, ""}, {}},
  };
  for (const Case& c : cases) {
    const auto& t = c.texts;
    EXPECT_EQ(makeTagV1Fields(t[0], t[1], t[2], t[3], t[4], 0).lossy, c.lossy) << c.name;
  }
}

class WriteTagV1Test : public ::testing::Test {
 protected:
  TempDir dir;
  // One set of fields serves every write test; newRecord adds the marker to give the 128 bytes
  // expected at the file end.
  TagV1Fields fields = makeTagV1Fields("New title", "New artist", "New album", "2024", "New comment", 17);
  Bytes newRecord() const { return concat({bytesOf("TAG"), Bytes(fields.bytes.begin(), fields.bytes.end())}); }
};

TEST_F(WriteTagV1Test, ReplacesAnExistingRecordWithoutChangingTheLength) {
  for (const char* marker : {"TAG", "tag"}) {
    std::string path = dir.file(std::string("song-") + marker + ".mp3");
    // An existing record with either marker case is overwritten in place, so the file stays 500 +
    // 128 = 628 bytes.
    writeFile(path, concat({audio(500), plainRecord(marker)}));
    EXPECT_EQ(writeTagV1(path, fields), std::nullopt) << marker;
    EXPECT_EQ(readFile(path), concat({audio(500), newRecord()})) << marker;
  }
}

TEST_F(WriteTagV1Test, AppendsARecordToAFileWithoutOne) {
  std::string path = dir.file("song.mp3");
  writeFile(path, audio(500));
  EXPECT_EQ(writeTagV1(path, fields), std::nullopt);
  EXPECT_EQ(readFile(path), concat({audio(500), newRecord()}));
}

TEST_F(WriteTagV1Test, FailsOnFilesItCannotWrite) {
  // A 127-byte file, a path that does not exist and a directory each make writeTagV1 return an
  // error.
  writeFile(dir.file("short.mp3"), audio(127));
  std::filesystem::create_directory(dir.file("folder.mp3"));
  for (const char* name : {"short.mp3", "missing.mp3", "folder.mp3"}) {
    EXPECT_NE(writeTagV1(dir.file(name), fields), std::nullopt) << name;
  }
  // The short file is unchanged, and no file is created for the missing path.
  EXPECT_EQ(readFile(dir.file("short.mp3")), audio(127));
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing.mp3")));
}

TEST_F(WriteTagV1Test, AFailureAtAnyStepLeavesTheFileWholeOrWritten) {
  // Runs once for a file without a record, which is appended to, and once for a file with a
  // lowercase-marked record, which is replaced.
  for (const Bytes& original : {audio(500), concat({audio(500), plainRecord("tag")})}) {
    // failAt picks which file-system call fails, counting from 1. The loop ends at the first value
    // the write never reaches, so each call the write makes is failed once.
    for (int failAt = 1;; ++failAt) {
      std::string path = dir.file("song.mp3");
      writeFile(path, original);
      testing::FaultyFileSystem faulty(failAt);
      std::optional<RuntimeError> failure;
      {
        platform::ScopedFileSystem scoped(faulty);
        failure = writeTagV1(path, fields);
      }
      Bytes now = readFile(path);
      // Both originals start with the same 500 audio bytes, so either way the written file is
      // those bytes plus the new record.
      Bytes written = concat({Bytes(original.begin(), original.begin() + 500), newRecord()});
      EXPECT_TRUE(now == original || now == written) << "failing call " << failAt;
      if (!faulty.failed()) {
        EXPECT_EQ(failure, std::nullopt);
        EXPECT_EQ(now, written);
        break;
      }
      ASSERT_NE(failure, std::nullopt) << "failing call " << failAt;
      // Every injected failure must come back as errDeviceIO.
      EXPECT_EQ(failure->number(), errDeviceIO) << "failing call " << failAt;
    }
  }
}

// Writes half of every write, then fails as a full disk does.
class FullDiskFileSystem final : public testing::ForwardingFileSystem {
 public:
  // Writes only the first half through the real file system before throwing, for example 64 of 128
  // bytes, so part of the record really lands in the file.
  void writeAt(int fd, uint64_t offset, std::span<const uint8_t> in) override {
    native().writeAt(fd, offset, in.first(in.size() / 2));
    throw RuntimeError(errDeviceIO, "write");
  }
};

TEST_F(WriteTagV1Test, AnAppendCutShortLeavesNoPartialRecord) {
  std::string path = dir.file("song.mp3");
  writeFile(path, audio(500));
  FullDiskFileSystem full;
  std::optional<RuntimeError> failure;
  {
    platform::ScopedFileSystem scoped(full);
    failure = writeTagV1(path, fields);
  }
  EXPECT_NE(failure, std::nullopt);
  // The half-written bytes must not remain; the file is back to its 500 audio bytes.
  EXPECT_EQ(readFile(path), audio(500));
}

TEST_F(WriteTagV1Test, FilesOfTwoGibibytesAndMoreGetTheirRecordAtTheEnd) {
  std::string path = dir.file("huge.mp3");
  writeFile(path, audio(16));
  // The length is 2^31 + 5 bytes, past what a signed 32-bit offset holds.
  const uint64_t length = (uint64_t{1} << 31) + 5;
  std::filesystem::resize_file(path, length);  // sparse: takes no disk space
  EXPECT_EQ(writeTagV1(path, fields), std::nullopt);
  // A file without a record grows by kTagV1Length bytes, and its last bytes read back as the new
  // record.
  ASSERT_EQ(std::filesystem::file_size(path), length + kTagV1Length);
  EXPECT_EQ(readMp3Snapshot(path).end, newRecord());
}

}  // namespace
}  // namespace tagdeck::control
