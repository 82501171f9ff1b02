// Files that other programs wrote: read right, and never damaged by a save.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/error_log.h"
#include "control/other_programs_file.h"
#include "support/byte_builders.h"
#include "support/temp_dir.h"
#include "tagdeck/RE3.h"

namespace tagdeck {
namespace {

using namespace testing;

// The tag a file begins with, header included (its size in 7-bit groups).
Bytes tagOf(const Bytes& file) {
  const std::size_t size = std::size_t{file.at(6)} << 21 | std::size_t{file.at(7)} << 14 |
                           std::size_t{file.at(8)} << 7 | std::size_t{file.at(9)};
  return Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(10 + size));
}

// Where each frame lies in the tag, as a whole run of bytes; npos when it is not there.
std::vector<std::size_t> offsetsIn(const Bytes& tag, const std::vector<Bytes>& frames) {
  std::vector<std::size_t> offsets;
  for (const Bytes& frame : frames) {
    const auto found = std::search(tag.begin(), tag.end(), frame.begin(), frame.end());
    offsets.push_back(found == tag.end() ? std::string::npos : static_cast<std::size_t>(found - tag.begin()));
  }
  return offsets;
}

class RE3OtherPrograms : public ::testing::Test {
 protected:
  void SetUp() override { writeFile(path, file.bytes()); }

  TempDir dir;
  std::string path = dir.file("song.mp3");
  OtherProgramsFile file = otherProgramsFile();
};

TEST_F(RE3OtherPrograms, ReadsEveryTextOfTheTagAndTheRecord) {
  RE3 control;
  control.ReadRE3(path);
  EXPECT_TRUE(control.TAGv2Exists);
  EXPECT_EQ(control.TAGv2Title, OtherProgramsFile::kTitle);
  EXPECT_EQ(control.TAGv2Artist, OtherProgramsFile::kArtist);
  EXPECT_EQ(control.TAGv2Album, OtherProgramsFile::kAlbum);
  EXPECT_EQ(control.TAGv2Comment, OtherProgramsFile::comment());
  EXPECT_EQ(control.TAGv2Url, OtherProgramsFile::kUrl);
  EXPECT_EQ(control.TAGv2Genre, OtherProgramsFile::kGenre);
  EXPECT_TRUE(control.TAGv1Exists);
  EXPECT_EQ(control.TAGv1Title, OtherProgramsFile::kRecordTitle);
  EXPECT_EQ(control.TAGv1Artist, OtherProgramsFile::kArtist);
  EXPECT_EQ(control.TAGv1Album, "");
  EXPECT_EQ(control.TAGv1Comment, "Comment");
  EXPECT_EQ(control.TAGv1GenreIndex, OtherProgramsFile::kRecordGenre);
  // The audio behind the tag.
  EXPECT_EQ(control.Mp3Bitrate, "128");
  EXPECT_EQ(control.Mp3Frequency, "44100 Hz");
}

TEST_F(RE3OtherPrograms, ASaveOfOneChangedFieldKeepsEveryOtherFrameByteForByte) {
  RE3 control;
  ErrorLog log(control);
  control.ReadRE3(path);
  control.TAGv2Album = "New album";
  control.SaveRE3();
  EXPECT_TRUE(log.codes.empty());
  EXPECT_TRUE(control.saveNotes().lossyProperties.empty());
  EXPECT_EQ(control.saveNotes().droppedTagBytes, 0u);

  const Bytes saved = readFile(path);
  const Bytes newTag = tagOf(saved);
  const auto& old = file.frames;  // TIT2 TPE1 QPIC COMM TALB WXXX TCON
  const Bytes newAlbum = frame("TALB", concat({{0}, bytesOf("New album"), {0}}));
  // The save order of the control, then the frames it does not model.
  const std::vector<Bytes> expected = {old[0], newAlbum, old[1], old[6], old[3], old[5], old[2]};
  const std::vector<std::size_t> offsets = offsetsIn(newTag, expected);
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    ASSERT_NE(offsets[i], std::string::npos) << "frame " << i;
    if (i > 0) {
      EXPECT_LT(offsets[i - 1], offsets[i]) << "frame " << i;
    }
  }
  EXPECT_EQ(offsetsIn(newTag, {old[4]})[0], std::string::npos) << "the old album";
  EXPECT_EQ(Bytes(saved.begin() + static_cast<std::ptrdiff_t>(newTag.size()), saved.end() - 128), file.audio);
  EXPECT_EQ(saved.back(), OtherProgramsFile::kRecordGenre);

  RE3 reader;
  reader.ReadRE3(path);
  EXPECT_EQ(reader.TAGv2Album, "New album");
  EXPECT_EQ(reader.TAGv2Title, OtherProgramsFile::kTitle);
  EXPECT_EQ(reader.TAGv2Artist, OtherProgramsFile::kArtist);
  EXPECT_EQ(reader.TAGv2Comment, OtherProgramsFile::comment());
  EXPECT_EQ(reader.TAGv1Title, OtherProgramsFile::kRecordTitle);
  EXPECT_EQ(reader.TAGv1GenreIndex, OtherProgramsFile::kRecordGenre);
}

TEST_F(RE3OtherPrograms, TextsTheCodePageLacksAreSavedAsUtf16AndReadBack) {
  RE3 control;
  ErrorLog log(control);
  control.ReadRE3(path);
  control.TAGv2Title = "日本語のタイトル";
  control.TAGv2Comment = "コメント";
  control.SaveRE3();
  EXPECT_TRUE(log.codes.empty());
  EXPECT_TRUE(control.saveNotes().lossyProperties.empty());
  const Bytes title = frame("TIT2", concat({{1}, utf16(u"日本語のタイトル", false, true)}));
  // The comment keeps its language and description; only its text is new.
  const Bytes comment = frame("COMM", concat({{1}, bytesOf("fra"), utf16(u"note", false, true), utf16(u"コメント", false, true)}));
  const std::vector<std::size_t> offsets = offsetsIn(tagOf(readFile(path)), {title, comment});
  EXPECT_NE(offsets[0], std::string::npos);
  EXPECT_NE(offsets[1], std::string::npos);
  RE3 reader;
  reader.ReadRE3(path);
  EXPECT_EQ(reader.TAGv2Title, "日本語のタイトル");
  EXPECT_EQ(reader.TAGv2Comment, "コメント");
  EXPECT_EQ(reader.TAGv2Artist, OtherProgramsFile::kArtist);
}

// Other programs write several comments, told apart by language and description; the
// control shows the first, and a save keeps the others as they were.
TEST(RE3OtherProgramsComments, ASaveKeepsTheCommentsItDoesNotShow) {
  TempDir dir;
  const std::string path = dir.file("song.mp3");
  const Bytes first = frame("COMM", concat({{0}, bytesOf("eng"), {0}, bytesOf("Shown")}));
  const Bytes second = frame("COMM", concat({{0}, bytesOf("deu"), bytesOf("note"), {0}, bytesOf("Kept")}));
  writeFile(path, concat({tagV2({textFrame("TIT2", "Old"), first, second}), mp3Audio(2000)}));
  RE3 control;
  control.ReadRE3(path);
  EXPECT_EQ(control.TAGv2Comment, "Shown");
  control.TAGv2Title = "New";
  control.SaveRE3();
  const Bytes newTag = tagOf(readFile(path));
  const std::vector<std::size_t> offsets = offsetsIn(newTag, {first, second});
  EXPECT_NE(offsets[0], std::string::npos);
  EXPECT_NE(offsets[1], std::string::npos);
  EXPECT_EQ(control.saveNotes().droppedTagBytes, 0u);
}

}  // namespace
}  // namespace tagdeck
