/*
 * Tests FileEdit, which reads a song's RE3v1 record and RE3v2 tag into a control, takes puts,
 * copies between the two tags and saves. An edit is built on a path and changed by put, putRecord,
 * copy or setGenre. Then save returns an EditOutcome whose result, warnings, changes and failure
 * the tests check. A second FileEdit on the same path rereads what the save wrote. FileEditTest
 * cases build their file with song(), which writes 4000 bytes of audio followed by a 128-byte
 * record.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/byte_builders.h"
#include "support/temp_dir.h"
#include "tagdeck/edit.h"
#include "tagdeck/genres.h"

namespace tagdeck {
namespace {

using namespace testing;

// The name must be one the type library holds: the lookup's result is dereferenced without a
// check.
const PropertyEntry& property(std::string_view name) { return *findProperty(name); }

// The record is 128 bytes: 3 for "TAG", then the fields title "T" (30), artist "A" (30), album
// (30), year (4) and comment (30), then the genre byte last; 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128.
Bytes recordWithGenre(uint8_t genre) {
  return concat({bytesOf("TAG"), field("T", 30), field("A", 30), field("", 30), field("", 4), field("", 30), Bytes{genre}});
}

struct GenreCase {
  const char* text;
  // Empty where the text names no code.
  std::optional<int> code;
};

TEST(GenreRules, AnRE3v2GenreNamesACodeByNumberOrName) {
  // A parenthesised number from 0 to 147 gives its code, and any text after the parenthesis is
  // ignored. A bare name matches in any letter case. A number past 147, a negative one, empty or
  // unclosed parentheses, a bare number, non-digits and an unknown name all give nothing.
  const GenreCase cases[] = {
      {"(17)", 17},      {"(17)Rock", 17}, {"(0)", 0},       {"(147)", 147}, {"rOcK", 17},
      {"(148)", {}},     {"(255)", {}},    {"(-1)", {}},     {"()", {}},     {"(17", {}},
      {"17", {}},        {"Unheard", {}},  {"", {}},         {"(1x)", {}},
  };
  for (const GenreCase& c : cases) EXPECT_EQ(tagV2GenreCode(c.text), c.code) << c.text;
}

TEST(GenreRules, AUserGivesANameOrAnyByteCode) {
  // Unlike the RE3v2 text, a bare decimal from 0 to 255 is taken, so codes without names can be
  // given. 256 and -1 fall outside a byte, and the parenthesised form is refused.
  const GenreCase cases[] = {{"jazz", 8}, {"Synth Pop", 147}, {"0", 0}, {"255", 255}, {"256", {}}, {"-1", {}}, {"(8)", {}}};
  for (const GenreCase& c : cases) EXPECT_EQ(genreFromUser(c.text), c.code) << c.text;
}

TEST(SavedProperties, AreTheRE3v2TextsTheRecordTextsAndTheGenre) {
  std::vector<std::string_view> saved;
  // The library's order is kept, so the expected list also fixes the order.
  for (const PropertyEntry& entry : typeLibrary().properties) {
    if (isSavedProperty(entry)) saved.push_back(entry.name);
  }
  const std::vector<std::string_view> expected = {
      "TAGv1Genre",   "TAGv1Title",    "TAGv1Artist",   "TAGv1Album",          "TAGv1Created",   "TAGv1Comment",
      "TAGv1GenreIndex", "TAGv2Track", "TAGv2Genre",    "TAGv2Title",          "TAGv2Artist",    "TAGv2Album",
      "TAGv2Created", "TAGv2Comment",  "TAGv2Composer", "TAGv2OriginalArtist", "TAGv2Copyright", "TAGv2Url",
      "TAGv2EncodedBy"};
  EXPECT_EQ(saved, expected);
}

class FileEditTest : public ::testing::Test {
 protected:
  // Writes the same song.mp3 on each call, so calling it again within a test replaces the file an
  // earlier path names.
  std::string song(const Bytes& end = recordWithGenre(17)) {
    const std::string path = folder_.file("song.mp3");
    writeFile(path, concat({mp3Audio(4000), end}));
    return path;
  }
  TempDir folder_;
};

TEST_F(FileEditTest, CopyToRE3v1GivesTheNamedCodeAndKeepsTheByteOtherwise) {
  // Each pass starts from the default record with genre byte 17. "(8)Jazz" names 8 by number and
  // "Blues" names 0 by name; the third text names no code, so the record's 17 is kept.
  for (const auto& [genre, expected] : {std::pair{"(8)Jazz", 8}, {"Blues", 0}, {"Polka Party", 17}}) {
    const std::string path = song();
    FileEdit edit(path);
    edit.put(property("TAGv2Title"), Value(std::string("Intro")));
    edit.put(property("TAGv2Genre"), Value(std::string(genre)));
    edit.copy(CopyDirection::V2ToV1);
    // Changed is asserted first so that the reread below sees the written bytes.
    ASSERT_EQ(edit.save({}, true).result, EditResult::Changed);
    FileEdit reread(path);
    EXPECT_EQ(reread.control().TAGv1GenreIndex, expected) << genre;
    EXPECT_EQ(reread.control().TAGv1Title, "Intro");
  }
}

TEST_F(FileEditTest, CopyToRE3v2NamesTheCodeOrLeavesTheGenre) {
  // Byte 8 has a name, so the copy puts "Jazz" over the genre put before it; byte 200 has none, so
  // the put genre stays. The record's title "T" is copied either way.
  for (const auto& [code, expected] : {std::pair{uint8_t{8}, "Jazz"}, {uint8_t{200}, "Kept"}}) {
    FileEdit edit(song(recordWithGenre(code)));
    edit.put(property("TAGv2Genre"), Value(std::string("Kept")));
    edit.copy(CopyDirection::V1ToV2);
    EXPECT_EQ(edit.control().TAGv2Genre, expected);
    EXPECT_EQ(edit.control().TAGv2Title, "T");
  }
}

TEST_F(FileEditTest, AGenreGoesIntoBothTagsUnlessRE3v2GenreWasPut) {
  FileEdit named(song());
  // A named code fills the RE3v2 genre with its name and the RE3v1 genre with the byte's text.
  named.setGenre(8);
  EXPECT_EQ(named.control().TAGv2Genre, "Jazz");
  EXPECT_EQ(named.control().TAGv1Genre, genreText(8));

  FileEdit put(song());
  put.put(property("TAGv2Genre"), Value(std::string("Mine")));
  // An RE3v2 genre put beforehand wins over the name setGenre would give.
  put.setGenre(8);
  EXPECT_EQ(put.control().TAGv2Genre, "Mine");

  FileEdit unnamed(song());
  // Code 200 has no name: the RE3v2 genre is left empty while the RE3v1 genre still takes the
  // byte.
  unnamed.setGenre(200);
  EXPECT_EQ(unnamed.control().TAGv2Genre, "");
  EXPECT_EQ(unnamed.control().TAGv1Genre, genreText(200));
}

TEST_F(FileEditTest, ARecordPutsOnlyWhatDiffersAndWarnsOfWhatASaveDoesNotWrite) {
  const std::string path = song();
  FileEdit edit(path);
  // The first put equals the record's title "T", so it is no change. Mp3Bitrate is not saved, so
  // it stays out of the changes and is reported as NotWritten at save. Only the album differs.
  const PropertyPut puts[] = {{&property("TAGv1Title"), Value(std::string("T"))},
                              {&property("Mp3Bitrate"), Value(std::string("999"))},
                              {&property("TAGv2Album"), Value(std::string("Live"))}};
  edit.putRecord(puts);
  const std::vector<PropertyChange> changes = edit.changes();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].property->name, "TAGv2Album");
  const EditOutcome outcome = edit.save({}, false);
  EXPECT_EQ(outcome.result, EditResult::Changed);
  ASSERT_EQ(outcome.warnings.size(), 1u);
  EXPECT_EQ(outcome.warnings[0].kind, WarningKind::NotWritten);
  EXPECT_EQ(outcome.warnings[0].message(), path + ": Mp3Bitrate: a save does not write it; the value is ignored");
}

TEST_F(FileEditTest, NothingToChangeIsNotSavedUnlessAsked) {
  const std::string path = song();
  const std::string version = fileVersion(path);
  FileEdit edit(path);
  // With nothing changed and false as the second argument, the file is not written, as the
  // unchanged fileVersion confirms.
  EXPECT_EQ(edit.save({}, false).result, EditResult::Unchanged);
  EXPECT_EQ(fileVersion(path), version);
}

TEST_F(FileEditTest, AFileChangedSinceItWasListedIsNotWritten) {
  const std::string path = song();
  const std::string version = fileVersion(path);
  // Rewriting the file gives it a new version, so the version passed to FileEdit below no longer
  // matches.
  song(recordWithGenre(1));  // rewritten in between
  FileEdit edit(path, version);
  edit.put(property("TAGv2Title"), Value(std::string("x")));
  const EditOutcome outcome = edit.save({}, true);
  ASSERT_TRUE(outcome.failure);
  // The mismatch fails with number -1 before anything is written: a fresh read still finds no
  // RE3v2 title.
  EXPECT_EQ(outcome.failure->number, -1);
  EXPECT_EQ(outcome.failure->description, "changed since it was listed");
  EXPECT_EQ(FileEdit(path).control().TAGv2Title, "");
}

TEST_F(FileEditTest, AFailedSaveIsAnEventWithItsReason) {
  // Reading a missing file does not throw; the failure is kept for readFailure, and a later save
  // fails too.
  FileEdit edit(folder_.file("missing.mp3"));
  ASSERT_TRUE(edit.readFailure());
  EXPECT_EQ(edit.readFailure()->number, errFileNotFound);
  const EditOutcome outcome = edit.save({}, true);
  ASSERT_TRUE(outcome.failure);
  EXPECT_TRUE(outcome.failure->event);
  // The save's failure is an event numbered 10 whose reason joins "cannot replace", the path and
  // the read failure's text.
  EXPECT_EQ(outcome.failure->number, 10);
  EXPECT_EQ(outcome.failure->reason, "cannot replace " + folder_.file("missing.mp3") + ": File not found");
}

TEST_F(FileEditTest, ACommentThatTakesTheTrackNumbersRoomSaysSo) {
  // With track 7 stored, a 28-character comment still fits beside it and saves with no warning. A
  // 29-character comment takes the track's room, so the save drops the track and warns.
  const std::string path = song(trackRecord("Title", "Note", 7));
  FileEdit kept(path);
  kept.put(property("TAGv1Comment"), Value(std::string(28, 'c')));
  EXPECT_TRUE(kept.save({}, false).warnings.empty());

  FileEdit dropped(path);
  dropped.put(property("TAGv1Comment"), Value(std::string(29, 'c')));
  const EditOutcome outcome = dropped.save({}, false);
  EXPECT_EQ(outcome.result, EditResult::Changed);
  ASSERT_EQ(outcome.warnings.size(), 1u);
  EXPECT_EQ(outcome.warnings[0].kind, WarningKind::DroppedTrack);
  EXPECT_EQ(warningKindName(outcome.warnings[0].kind), "dropped-track");
  EXPECT_EQ(outcome.warnings[0].message(), path + ": the RE3v1 track number 7 was dropped to make room for the comment");
}

// An old tag it cannot read to its end: the save fails, and neither the tag nor the record
// it would have written is there; the file is the same one, byte for byte.
TEST_F(FileEditTest, ASaveThatFailsLeavesTheFileAsItWas) {
  // Only the TIT2 frame in this tag can be read; what follows it cannot be reached.
  const Bytes unreadable = tag(concat({textFrame("TIT2", "Old"), zeros(20), textFrame("QXYZ", "junk")}));
  // One run has no record and one has a record, so neither the tag nor an end record may be
  // written.
  for (const Bytes& end : {Bytes{}, trackRecord("Title", "Note", 7)}) {
    const std::string path = folder_.file("song.mp3");
    const Bytes original = concat({unreadable, mp3Audio(4000), end});
    writeFile(path, original);
    struct stat before {};
    ::stat(path.c_str(), &before);
    FileEdit edit(path);
    edit.put(property("TAGv2Title"), Value(std::string("New")));
    edit.put(property("TAGv1Title"), Value(std::string("New")));
    const EditOutcome outcome = edit.save({}, false);
    EXPECT_EQ(outcome.result, EditResult::Failed);
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->number, 10);
    // The lost count is the tag's size less its 10-byte header and the TIT2 frame that did read.
    EXPECT_EQ(outcome.failure->reason,
              "cannot replace " + path + ": its RE3v2 tag cannot be read to its end (" +
                  std::to_string(unreadable.size() - 10 - textFrame("TIT2", "Old").size()) + " bytes would be lost)");
    EXPECT_EQ(readFile(path), original);
    struct stat after {};
    ::stat(path.c_str(), &after);
    // The same inode shows the file was left in place rather than replaced by another, and the
    // byte check above shows its content is untouched.
    EXPECT_EQ(after.st_ino, before.st_ino);
  }
}

TEST_F(FileEditTest, AWavFileHoldsNoTagsAndSaysSoWhenAskedToChange) {
  const std::string path = folder_.file("tone.wav");
  writeFile(path, wavFile(1000, 2, 44100, 16));
  FileEdit edit(path);
  EXPECT_FALSE(edit.readFailure());
  edit.put(property("TAGv2Title"), Value(std::string("x")));
  const EditOutcome outcome = edit.save({}, true);
  // A WAV file reads without failure but holds no tag, so the put is not written. The save is
  // Unchanged and gives one NoTagsInWav warning.
  EXPECT_EQ(outcome.result, EditResult::Unchanged);
  ASSERT_EQ(outcome.warnings.size(), 1u);
  EXPECT_EQ(outcome.warnings[0].kind, WarningKind::NoTagsInWav);
}

TEST_F(FileEditTest, ADryRunListsTheChangesAndWritesNothing) {
  const std::string path = song();
  const Bytes before = readFile(path);
  FileEdit edit(path);
  edit.put(property("TAGv1GenreIndex"), Value(int16_t{8}));
  SaveOptions options;
  // A dry run reports the changes a save would make but leaves the file's bytes as they were.
  options.dryRun = true;
  const EditOutcome outcome = edit.save(options, true);
  EXPECT_EQ(outcome.result, EditResult::Changed);
  ASSERT_EQ(outcome.changes.size(), 2u);  // the index also puts the genre's character
  EXPECT_EQ(outcome.changes[0].property->name, "TAGv1Genre");
  EXPECT_EQ(outcome.changes[1].property->name, "TAGv1GenreIndex");
  EXPECT_EQ(readFile(path), before);
}

}  // namespace
}  // namespace tagdeck
