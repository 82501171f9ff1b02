/*
 * Tests the value readTagValues gives for a frame, with each case wrapping frames into a tag using
 * the byte builders. It covers cleaning a text, where NULs become spaces and the ends are trimmed,
 * and which part of a comment or user URL frame is the value. It also covers UTF-16 text under
 * either byte-order mark converted to UTF-8 and code-page bytes. Last come UTF-16 claims that fail
 * to decode and fall back to one character per byte, and a missing frame reading as empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/byte_builders.h"
#include "tagv2/tag_reader.h"

namespace tagdeck::tagv2 {
namespace {

using namespace std::string_literals;
using namespace tagdeck::testing;

// The value a read shows of the frame in a tag of these frames.
std::string valueRead(const Bytes& frames, FrameId id) { return readTagValues(tag(frames)).texts[frameIndex(id)]; }

struct CleanCase {
  std::string stored;
  std::string cleaned;
};

class ValueCleaning : public ::testing::TestWithParam<CleanCase> {};

TEST_P(ValueCleaning, TurnsNulsIntoSpacesAndTrims) {
  EXPECT_EQ(valueRead(frame("TALB", textBody(GetParam().stored)), FrameId::Album), GetParam().cleaned);
}

// Inner NULs become spaces that stay, as in "in  side", because only the ends are trimmed; a value
// of NULs and spaces alone cleans to empty.
INSTANTIATE_TEST_SUITE_P(Values, ValueCleaning,
                         ::testing::Values(CleanCase{"abc\0"s, "abc"}, CleanCase{"  a\0b  "s, "a b"},
                                           CleanCase{" \0 \0"s, ""}, CleanCase{"\0\0lead"s, "lead"},
                                           CleanCase{"in\0\0side"s, "in  side"}, CleanCase{"plain", "plain"}));

TEST(Value, CommentGivesItsTextNotDescriptionOrLanguage) {
  // After encoding 0 and the language "eng", the description and the text each end at a NUL, and
  // only the text is the value.
  EXPECT_EQ(valueRead(frame("COMM", concat({{0}, bytesOf("eng"), bytesOf("desc"), {0}, bytesOf("abc"), {0}})), FrameId::Comment),
            "abc");
}

TEST(Value, UrlGivesTheUrlNotTheDescription) {
  EXPECT_EQ(valueRead(frame("WXXX", concat({{0}, bytesOf("home"), {0}, bytesOf("http://x")})), FrameId::Url), "http://x");
}

const std::string kJapanese = "\u65E5\u672C\u8A9E";
const std::string kBjork = "Bj\u00F6rk";
// The same three UTF-16 code units, with each pair of bytes swapped between the little- and
// big-endian forms.
const Bytes kJapaneseLe = {0xE5, 0x65, 0x2C, 0x67, 0x9E, 0x8A};
const Bytes kJapaneseBe = {0x65, 0xE5, 0x67, 0x2C, 0x8A, 0x9E};
const Bytes kBjorkLe = {'B', 0, 'j', 0, 0xF6, 0, 'r', 0, 'k', 0};
const Bytes kBjorkBe = {0, 'B', 0, 'j', 0, 0xF6, 0, 'r', 0, 'k'};
const Bytes kLeMark = {0xFF, 0xFE};
const Bytes kBeMark = {0xFE, 0xFF};
// The two-byte NUL that ends a UTF-16 string.
const Bytes kEnd = {0, 0};

// A UTF-16 comment body: encoding 1, language, description, text.
Bytes utf16Comment(const Bytes& description, const Bytes& text) {
  // Encoding byte 1 marks UTF-16; callers pass the description and text complete with their own
  // marks and terminators.
  return concat({{1}, bytesOf("jpn"), description, text});
}

struct StoredValue {
  const char* name;
  Bytes frame;
  FrameId id;
  std::string value;  // UTF-8
};

class StoredText : public ::testing::TestWithParam<StoredValue> {};

TEST_P(StoredText, ReadsAsUtf8) { EXPECT_EQ(valueRead(GetParam().frame, GetParam().id), GetParam().value); }

// Without a mark the encoding byte 1 is not honoured, and each byte becomes one character with
// zero bytes made spaces. An odd byte count or an unpaired surrogate falls back the same way,
// keeping even the mark bytes as characters. A comment text without its own mark or terminator
// still reads in its description's byte order.
INSTANTIATE_TEST_SUITE_P(
    Frames, StoredText,
    ::testing::Values(
        StoredValue{"TextLittleEndian", frame("TIT2", concat({{1}, kLeMark, kJapaneseLe, kEnd})), FrameId::Title, kJapanese},
        StoredValue{"TextBigEndian", frame("TPE1", concat({{1}, kBeMark, kBjorkBe, kEnd})), FrameId::Artist, kBjork},
        StoredValue{"CommentLittleEndian", frame("COMM", utf16Comment(concat({kLeMark, kEnd}), concat({kLeMark, kBjorkLe, kEnd}))),
                    FrameId::Comment, kBjork},
        StoredValue{"CommentBigEndian", frame("COMM", utf16Comment(concat({kBeMark, kEnd}), concat({kBeMark, kJapaneseBe, kEnd}))),
                    FrameId::Comment, kJapanese},
        // A comment's text without its own mark is in its description's order.
        StoredValue{"CommentTextWithoutMarkBigEndian", frame("COMM", utf16Comment(concat({kBeMark, kEnd}), concat({kBjorkBe, kEnd}))),
                    FrameId::Comment, kBjork},
        StoredValue{"CommentTextWithoutMarkLittleEndian",
                    frame("COMM", utf16Comment(concat({kLeMark, {'d', 0}, kEnd}), kJapaneseLe)), FrameId::Comment, kJapanese},
        StoredValue{"CodePageBytes", frame("TALB", textBody("Caf\xE9")), FrameId::Album, "Caf\u00E9"},
        // Not the UTF-16 it claims: the bytes one per character, NULs made spaces.
        StoredValue{"TextWithoutMark", frame("TIT2", concat({{1}, kBjorkLe})), FrameId::Title, "B j \u00F6 r k"},
        StoredValue{"OddByte", frame("TIT2", {1, 0xFF, 0xFE, 'A', 0, 'B'}), FrameId::Title, "\u00FF\u00FEA B"},
        StoredValue{"LoneSurrogate", frame("TIT2", {1, 0xFF, 0xFE, 0x00, 0xD8, 'A', 0}), FrameId::Title,
                    "\u00FF\u00FE \u00D8A"},
        // A URL is single-byte text whatever the encoding byte.
        StoredValue{"UrlOfEncodingOne", frame("WXXX", concat({{1}, kLeMark, kEnd, kLeMark, {'A', 0}})), FrameId::Url,
                    "\u00FF\u00FEA"}),
    [](const auto& instance) { return std::string(instance.param.name); });

// A tag that lacks the requested frame gives an empty string, not a failure.
TEST(Value, MissingFrameReadsEmpty) { EXPECT_EQ(valueRead(frame("TIT2", textBody("t")), FrameId::Artist), ""); }

}  // namespace
}  // namespace tagdeck::tagv2
