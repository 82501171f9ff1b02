/*
 * Tests for clsCF. Its body is one encoding byte, then three language bytes taken by position,
 * then a description that ends at its first NUL, then a text that takes every byte left. The
 * parameterised cases parse a body and require getbytes, read through bodyOf, to give back the
 * same bytes, with framesize equal to their count. The single tests cover a fresh frame, the
 * padding and terminator rules of the setters, and that setting one field keeps the parsed ones.
 * They also check the error number and source raised for short and overlong bodies.
 */
#include <gtest/gtest.h>

#include "frame_test_support.h"
#include "frames/clsCF.h"

namespace tagdeck::testing {
namespace {

// One parse case holds the whole body, encoding byte included, and the three values it must split
// into; name becomes the gtest case name.
struct CommentBodyCase {
  const char* name;
  ByteArray body;
  std::string language;
  std::string description;
  std::string data;
};

class CommentFrameBody : public ::testing::TestWithParam<CommentBodyCase> {};

TEST_P(CommentFrameBody, SplitsLanguageDescriptionAndTextAndSerialisesBackUnchanged) {
  const CommentBodyCase& c = GetParam();
  clsCF frame;
  frame.parsebytes(c.body);
  EXPECT_EQ(frame.language(), c.language);
  EXPECT_EQ(frame.description(), c.description);
  EXPECT_EQ(frame.data(), c.data);
  EXPECT_EQ(frame.framesize(), static_cast<int32_t>(c.body.size()));
  EXPECT_EQ(bodyOf(frame), c.body);
}

// The first NUL after the language closes the description and belongs to it. So {X,0,A,0,B} splits
// into "X\0" and "A\0B", and any later NUL stays in the text. With no such NUL the description
// takes every remaining byte and the text is empty. Language bytes are fixed by position, so the
// NULs in the last case (encoding 3) never end anything.
INSTANTIATE_TEST_SUITE_P(
    Bodies, CommentFrameBody,
    ::testing::Values(
        CommentBodyCase{"TextWithoutTerminator", {0x00, 0x65, 0x6E, 0x67, 0x00, 0x48, 0x69}, "eng", chars({0}), "Hi"},
        CommentBodyCase{"NoTerminatorLeavesTextEmpty", {0x00, 0x65, 0x6E, 0x67, 0x41, 0x42}, "eng", "AB", ""},
        CommentBodyCase{"LanguageOnly", {0x00, 0x65, 0x6E, 0x67}, "eng", "", ""},
        CommentBodyCase{"TwoTerminators", {0x00, 0x65, 0x6E, 0x67, 0x00, 0x00}, "eng", chars({0}), chars({0})},
        CommentBodyCase{"NulInsideTextBelongsToText",
                        {0x00, 0x65, 0x6E, 0x67, 0x58, 0x00, 0x41, 0x00, 0x42},
                        "eng",
                        chars({'X', 0}),
                        chars({'A', 0, 'B'})},
        CommentBodyCase{"NulLanguageAndEncodingKept", {0x03, 0x00, 0x00, 0x00, 0x00, 0x00}, chars({0, 0, 0}),
                        chars({0}), chars({0})}),
    [](const auto& info) { return std::string(info.param.name); });

// A fresh frame holds three NUL language bytes, a lone-NUL description and a lone-NUL text, so 1 +
// 3 + 1 + 1 = 6 bytes.
TEST(CommentFrame, FreshFrameSerialisesAsSixZeroBytes) {
  clsCF frame;
  EXPECT_EQ(frame.language(), chars({0, 0, 0}));
  EXPECT_EQ(frame.description(), chars({0}));
  EXPECT_EQ(frame.framesize(), 6);
  EXPECT_EQ(bodyOf(frame), ByteArray(6, 0x00));
}

TEST(CommentFrame, LanguageDescriptionAndTextAreWrittenInOrder) {
  clsCF frame;
  frame.language("eng");
  frame.description("");
  // A set text gets a terminator that a parsed text does not: 1 + 3 + 1 for "\0" + 3 for "Hi\0"
  // gives 8.
  frame.data("Hi");
  EXPECT_EQ(frame.description(), chars({0}));
  EXPECT_EQ(frame.data(), chars({'H', 'i', 0}));
  EXPECT_EQ(frame.framesize(), 8);
  EXPECT_EQ(bodyOf(frame), (ByteArray{0x00, 0x65, 0x6E, 0x67, 0x00, 0x48, 0x69, 0x00}));
}

TEST(CommentFrame, LanguageIsPaddedWithSpacesOrCutToThree) {
  clsCF frame;
  frame.language("en");
  EXPECT_EQ(frame.language(), "en ");
  ByteArray body = bodyOf(frame);
  // Byte 0 is the encoding, so the language sits at indexes 1 to 3, with the pad written as 0x20.
  EXPECT_EQ((ByteArray{body[1], body[2], body[3]}), (ByteArray{0x65, 0x6E, 0x20}));
  frame.language("engl");
  EXPECT_EQ(frame.language(), "eng");
}

TEST(CommentFrame, DescriptionGetsExactlyOneTerminator) {
  clsCF frame;
  frame.description("x");
  EXPECT_EQ(frame.description(), chars({'x', 0}));
  // A value that already ends in NUL is not given a second one.
  frame.description(chars({'x', 0}));
  EXPECT_EQ(frame.description(), chars({'x', 0}));
}

TEST(CommentFrame, SettingTextKeepsParsedLanguageAndDescription) {
  clsCF frame;
  frame.parsebytes(ByteArray{0x00, 0x65, 0x6E, 0x67, 0x00, 0x48, 0x69});
  // Only the text is replaced; the parsed encoding, language and empty description stay in front
  // of "Yo\0".
  frame.data("Yo");
  EXPECT_EQ(bodyOf(frame), (ByteArray{0x00, 0x65, 0x6E, 0x67, 0x00, 0x59, 0x6F, 0x00}));
}

TEST(CommentFrame, BodyShorterThanFourBytesIsOutOfRangeAfterTheEncoding) {
  clsCF frame;
  frame.data("keep");
  // The encoding byte is stored before the length check fails. After the error the encoding reads
  // 2 while the old text is untouched.
  EXPECT_EQ(errorNumberOf([&] { frame.parsebytes(ByteArray{0x02, 0x65, 0x6E}); }), errSubscriptOutOfRange);
  EXPECT_EQ(frame.textencoding(), 2);
  EXPECT_EQ(frame.data(), chars({'k', 'e', 'e', 'p', 0}));
  EXPECT_EQ(errorNumberOf([&] { frame.parsebytes(ByteArray{0x00}); }), errSubscriptOutOfRange);
}

TEST(CommentFrame, LongestBodyWithoutTerminatorIsOverflow) {
  clsCF frame;
  ByteArray body(32767, 0x41);
  body[0] = 0;
  // With no terminator, a 32767-byte body is already rejected. One byte less passes, leaving 32766
  // - 4 = 32762 description bytes and no text.
  EXPECT_EQ(errorNumberOf([&] { frame.parsebytes(body); }), errOverflow);
  body.pop_back();
  EXPECT_EQ(errorNumberOf([&] { frame.parsebytes(body); }), 0);
  EXPECT_EQ(frame.description().size(), 32762u);
  EXPECT_EQ(frame.data(), "");
}

TEST(CommentFrame, ErrorsNameTheFrameKind) {
  clsCF frame;
  try {
    // The raised error's source joins class and routine, and its description is the fixed message
    // for the number.
    frame.parsebytes(ByteArray{0x00, 0x65});
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), errSubscriptOutOfRange);
    EXPECT_EQ(e.source(), "clsCF::parsebytes");
    EXPECT_EQ(e.description(), "Subscript out of range");
  }
}

}  // namespace
}  // namespace tagdeck::testing
