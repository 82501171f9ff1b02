/*
 * Tests the 128-byte single-record tag format through three functions. parseTagV1 reads the fields
 * from a record, makeTagV1Fields encodes texts into fixed-width code-page fields and flags loss,
 * and recordOver chooses the bytes a save writes over a stored record. Records are assembled field
 * by field with the byte builders, so each case controls every byte. The cases cover the marker's
 * letter case, short input, NUL and space trimming, the track byte at the end of the comment, and
 * keeping a stored record or its track number.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "support/byte_builders.h"
#include "tagv1/tag_v1.h"

namespace tagdeck::tagv1 {
namespace {

using testing::Bytes;
using testing::bytesOf;
using testing::concat;
using testing::field;
using testing::trackRecord;

// A 128-byte record from its parts, each already of its width.
Bytes record(const std::string& marker, const Bytes& title, const Bytes& artist, const Bytes& album, const Bytes& year,
             const Bytes& comment, uint8_t genre) {
  // The parts follow the record layout: a 3-byte marker, title, artist and album of 30 bytes each,
  // a 4-byte year, a 30-byte comment and one genre byte, 3+30+30+30+4+30+1 = 128 bytes.
  return concat({bytesOf(marker), title, artist, album, year, comment, Bytes{genre}});
}

// The default marker gives a record that parses; other markers let a test probe marker matching
// while every other byte stays valid.
Bytes plainRecord(const std::string& marker = "TAG") {
  return record(marker, field("Title", 30), field("Artist", 30), field("Album", 30), field("1999", 4),
                field("Comment", 30), 17);
}


TEST(TagV1Parse, FindsTheMarkerInAnyLetterCase) {
  for (const char* marker : {"TAG", "tag", "Tag", "tAG"}) {
    EXPECT_TRUE(parseTagV1(plainRecord(marker)).has_value()) << marker;
  }
  // std::string(marker, 3) keeps all three bytes of the NUL marker, which converting the plain
  // char pointer would cut to an empty string.
  for (const char* marker : {"TAX", "XYZ", "   ", "\0\0\0"}) {
    EXPECT_FALSE(parseTagV1(plainRecord(std::string(marker, 3))).has_value());
  }
}

TEST(TagV1Parse, FewerThan128BytesHoldNoRecord) {
  Bytes bytes = plainRecord();
  // Dropping the genre byte leaves 127 bytes, one short of a record.
  bytes.pop_back();
  EXPECT_FALSE(parseTagV1(bytes).has_value());
  EXPECT_FALSE(parseTagV1(Bytes{}).has_value());
}

TEST(TagV1Parse, EachFieldEndsAtItsFirstNulAndLosesTheSpacesAtItsEnds) {
  // Other programs pad with NULs; NUL cut first, so spaces before the NULs go too.
  auto fields = parseTagV1(record("TAG", field("  Title", 30), field("\xC7" "a va", 30, 0), field(" Album  ", 30, 0),
                                  field("20", 4), concat({bytesOf("A comment "), Bytes{0}, field("hidden", 19)}),
                                  255));
  ASSERT_TRUE(fields);
  EXPECT_EQ(fields->title, "Title");
  EXPECT_EQ(fields->artist, "\xC7" "a va");
  EXPECT_EQ(fields->album, "Album");
  EXPECT_EQ(fields->year, "20");
  // The comment stops at the NUL after "A comment ", so its trailing space is trimmed and "hidden"
  // beyond the NUL never shows.
  EXPECT_EQ(fields->comment, "A comment");
  EXPECT_EQ(fields->genre, 255);
}

TEST(TagV1Parse, TheTrackByteOfLaterConventionsStaysOutOfTheComment) {
  Bytes comment = field("Note", 30, 0);
  // Comment byte 29 is record byte 126; because byte 28 is a NUL from the padding, the parser
  // reads it as the track number.
  comment[29] = 7;
  auto fields = parseTagV1(record("TAG", field("", 30), field("", 30), field("", 30), field("", 4), comment, 3));
  ASSERT_TRUE(fields);
  EXPECT_EQ(fields->comment, "Note");
  EXPECT_EQ(fields->track, 7);
  EXPECT_EQ(fields->title, "");
  EXPECT_EQ(fields->genre, 3);
}

// Byte 125 NUL and byte 126 not: the comment is the 28 bytes before them, byte 126 the track.
TEST(TagV1Parse, ATrackNumberNeedsANulBeforeItAndCutsTheCommentTo28Bytes) {
  const std::string full(28, 'c');
  struct Case {
    const char* name;
    Bytes comment;  // the field's 30 bytes
    std::string text;
    uint8_t track;
  };
  // Only the first three cases have a NUL at comment byte 28 followed by a nonzero byte, so only
  // they give a track. In the last three cases the final two bytes stay part of the 30-byte
  // comment text, apart from trimmed NULs.
  const Case cases[] = {
      {"28 bytes, NUL, track", concat({bytesOf(full), Bytes{0, 5}}), full, 5},
      {"track 255", concat({field("Note", 28, 0), Bytes{0, 255}}), "Note", 255},
      {"spaces before the NUL", concat({field(" Note", 28), Bytes{0, 9}}), "Note", 9},
      {"NUL, NUL: no track", field("Note", 30, 0), "Note", 0},
      {"30 bytes of text", field(full + "dd", 30), full + "dd", 0},
      {"a space, then a byte", concat({bytesOf(full), bytesOf(" 7")}), full + " 7", 0},
      {"a byte, then NUL", concat({bytesOf(full), Bytes{'d', 0}}), full + "d", 0},
  };
  for (const Case& c : cases) {
    // The genre is checked each time to show that the comment's last bytes never bleed into the
    // genre byte.
    auto fields = parseTagV1(record("TAG", field("T", 30), field("", 30), field("", 30), field("", 4), c.comment, 1));
    ASSERT_TRUE(fields) << c.name;
    EXPECT_EQ(fields->comment, c.text) << c.name;
    EXPECT_EQ(fields->track, c.track) << c.name;
    EXPECT_EQ(fields->genre, 1) << c.name;
  }
}

TEST(TagV1Fields, CutsAndPadsEachTextToItsWidthAndTakesTheGenreByteAsGiven) {
  // The 32-character title is cut to 30 bytes and the empty album becomes 30 spaces. The UTF-8
  // comment becomes single-byte code-page bytes, with '?' for the character the code page lacks,
  // padded with spaces.
  auto fields = makeTagV1Fields(std::string(31, 'x') + "y", "Artist", "", "20", "Caf\xC3\xA9 \xE2\x82\xAC \xE2\x98\x85", 17);
  Bytes expected = concat({field(std::string(30, 'x'), 30), field("Artist", 30), field("", 30), field("20", 4),
                           concat({bytesOf("Caf"), Bytes{0xE9, ' ', 0x80, ' ', '?'}, Bytes(22, ' ')}), Bytes{17}});
  EXPECT_EQ(Bytes(fields.bytes.begin(), fields.bytes.end()), expected);
}

TEST(TagV1Fields, FlagsATextWhoseWrittenPartLostACharacter) {
  const std::string star = "\xE2\x98\x85";  // not in the code page
  struct Case {
    const char* name;
    std::array<std::string, 5> texts;
    std::array<bool, 5> lossy;
  };
  // lossy holds one flag per field, in the order title, artist, album, year, comment, and {} means
  // all false. The 40-character comment is only cut, which does not count as a loss.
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

// Applies the later track layout to a built record: byte 125 becomes NUL and byte 126 the track.
Bytes withTrack(Bytes record, uint8_t track) {
  record[125] = 0;
  record[126] = track;
  return record;
}

TagV1Fields fieldsOf(const std::string& title, const std::string& comment, uint8_t genre = 17) {
  return makeTagV1Fields(title, "Artist", "Album", "1999", comment, genre);
}

// What a save puts over a record: the stored bytes when the values are the same as read,
// else the new record, with the stored track number where the comment leaves it room.
TEST(TagV1RecordOver, KeepsTheStoredRecordOrItsTrackNumberWhereItCan) {
  // The reference stored record has title "Title", comment "Note" and track 7.
  const Bytes stored = trackRecord("Title", "Note", 7);
  const std::string longest(28, 'c');
  struct Case {
    const char* name;
    Bytes stored;
    TagV1Fields fields;
    Bytes written;
    uint8_t droppedTrack;
  };
  // droppedTrack reports the stored track lost when the new comment needs comment bytes 28 and 29,
  // as with 29 or 30 bytes; spaces past 28 bytes are trimmed, so the track survives. When the
  // values are unchanged, the stored bytes come back as they are, even with spaces around the
  // stored texts or a lower-case marker. 128 'a' bytes hold no marker, so a fresh record is
  // written and nothing is dropped.
  const Case cases[] = {
      {"the same values: NULs and track kept", stored, fieldsOf("Title", "Note"), stored, 0},
      {"stored with spaces around the texts", trackRecord(" Title  ", "Note ", 7), fieldsOf("Title", "Note"),
       trackRecord(" Title  ", "Note ", 7), 0},
      {"the same values under a marker in small letters", concat({bytesOf("tag"), Bytes(stored.begin() + 3, stored.end())}),
       fieldsOf("Title", "Note"), concat({bytesOf("tag"), Bytes(stored.begin() + 3, stored.end())}), 0},
      {"a changed title keeps the track", stored, fieldsOf("Other", "Note"),
       withTrack(recordBytes(fieldsOf("Other", "Note")), 7), 0},
      {"a changed genre keeps the track", stored, fieldsOf("Title", "Note", 18),
       withTrack(recordBytes(fieldsOf("Title", "Note", 18)), 7), 0},
      {"a comment of 28 bytes keeps it", stored, fieldsOf("Title", longest),
       withTrack(recordBytes(fieldsOf("Title", longest)), 7), 0},
      {"spaces past 28 bytes keep it", stored, fieldsOf("Title", longest + "  "),
       withTrack(recordBytes(fieldsOf("Title", longest)), 7), 0},
      {"a comment of 29 bytes drops it", stored, fieldsOf("Title", longest + "d"),
       recordBytes(fieldsOf("Title", longest + "d")), 7},
      {"a comment of 30 bytes drops it", stored, fieldsOf("Title", longest + "dd"),
       recordBytes(fieldsOf("Title", longest + "dd")), 7},
      {"no track to keep", plainRecord(), fieldsOf("Other", "Note"), recordBytes(fieldsOf("Other", "Note")), 0},
      {"no record there", Bytes(128, 'a'), fieldsOf("Title", "Note"), recordBytes(fieldsOf("Title", "Note")), 0},
  };
  for (const Case& c : cases) {
    const RecordToWrite written = recordOver(c.fields, c.stored);
    EXPECT_EQ(written.bytes, c.written) << c.name;
    EXPECT_EQ(written.droppedTrack, c.droppedTrack) << c.name;
  }
}

}  // namespace
}  // namespace tagdeck::tagv1
