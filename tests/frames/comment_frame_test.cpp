/*
 * Tests for CommentFrame, whose body is an encoding byte, three language bytes, a description
 * ending at its first NUL, and a text of whatever follows. Each parameter case parses a body and
 * requires serialize to return it byte for byte, with bodySize equal to its length. The single
 * tests cover a fresh frame and the setters. Language is padded or cut to three, and a description
 * gets exactly one terminator. Setting the text keeps the parsed fields, and parse raises errors
 * for short and overlong input.
 */
#include "frames/comment_frame.h"

#include <gtest/gtest.h>

#include "support/byte_builders.h"
#include "support/errors.h"
#include "tagdeck/error.h"

namespace tagdeck::frames {
namespace {

using testing::chars;
using testing::errorNumberOf;

// One parse case: the whole body with its encoding byte, the three fields it splits into, and a
// name that becomes the gtest case name.
struct CommentBodyCase {
  const char* name;
  Bytes body;
  std::string language;
  std::string description;
  std::string data;
};

class CommentFrameBody : public ::testing::TestWithParam<CommentBodyCase> {};

TEST_P(CommentFrameBody, SplitsLanguageDescriptionAndTextAndSerialisesBackUnchanged) {
  const CommentBodyCase& c = GetParam();
  CommentFrame frame;
  frame.parse(c.body);
  EXPECT_EQ(frame.language(), c.language);
  EXPECT_EQ(frame.description(), c.description);
  EXPECT_EQ(frame.data(), c.data);
  EXPECT_EQ(frame.bodySize(), static_cast<int32_t>(c.body.size()));
  EXPECT_EQ(frame.serialize(), c.body);
}

// Two NULs in a row split as "\0" description and "\0" text. With no NUL after the language the
// description takes everything, e.g. "AB", and the text is empty. NULs inside the language never
// end it, as the encoding 3 case shows.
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
    [](const auto& instance) { return std::string(instance.param.name); });

// Three NUL language bytes, a lone-NUL description and a lone-NUL text make 1 + 3 + 1 + 1 = 6.
TEST(CommentFrame, FreshFrameSerialisesAsSixZeroBytes) {
  CommentFrame frame;
  EXPECT_EQ(frame.language(), chars({0, 0, 0}));
  EXPECT_EQ(frame.description(), chars({0}));
  EXPECT_EQ(frame.bodySize(), 6);
  EXPECT_EQ(frame.serialize(), Bytes(6, 0x00));
}

TEST(CommentFrame, LanguageDescriptionAndTextAreWrittenInOrder) {
  CommentFrame frame;
  frame.setLanguage("eng");
  frame.setDescription("");
  // setData adds the terminator, so the body is encoding, "eng", "\0" and "Hi\0", which is 8
  // bytes.
  frame.setData("Hi");
  EXPECT_EQ(frame.description(), chars({0}));
  EXPECT_EQ(frame.data(), chars({'H', 'i', 0}));
  EXPECT_EQ(frame.bodySize(), 8);
  EXPECT_EQ(frame.serialize(), (Bytes{0x00, 0x65, 0x6E, 0x67, 0x00, 0x48, 0x69, 0x00}));
}

TEST(CommentFrame, LanguageIsPaddedWithSpacesOrCutToThree) {
  CommentFrame frame;
  frame.setLanguage("en");
  EXPECT_EQ(frame.language(), "en ");
  // The padding space is written into the body as 0x20 at index 3, just after the encoding byte
  // and "en".
  const Bytes body = frame.serialize();
  EXPECT_EQ((Bytes{body[1], body[2], body[3]}), (Bytes{0x65, 0x6E, 0x20}));
  frame.setLanguage("engl");
  EXPECT_EQ(frame.language(), "eng");
}

TEST(CommentFrame, DescriptionGetsExactlyOneTerminator) {
  CommentFrame frame;
  frame.setDescription("x");
  EXPECT_EQ(frame.description(), chars({'x', 0}));
  // A value that already ends in NUL keeps it and gains nothing more.
  frame.setDescription(chars({'x', 0}));
  EXPECT_EQ(frame.description(), chars({'x', 0}));
}

TEST(CommentFrame, SettingTextKeepsParsedLanguageAndDescription) {
  CommentFrame frame;
  frame.parse(Bytes{0x00, 0x65, 0x6E, 0x67, 0x00, 0x48, 0x69});
  // The parsed encoding, language and description stay in place; only the text becomes "Yo\0".
  frame.setData("Yo");
  EXPECT_EQ(frame.serialize(), (Bytes{0x00, 0x65, 0x6E, 0x67, 0x00, 0x59, 0x6F, 0x00}));
}

TEST(CommentFrame, BodyShorterThanFourBytesIsOutOfRangeAfterTheEncoding) {
  CommentFrame frame;
  frame.setData("keep");
  // parse stores the encoding before it finds the body too short. So encoding reads 2 after the
  // error while the text keeps "keep\0"; a one-byte body fails the same way.
  EXPECT_EQ(errorNumberOf([&] { frame.parse(Bytes{0x02, 0x65, 0x6E}); }), errSubscriptOutOfRange);
  EXPECT_EQ(frame.encoding(), 2);
  EXPECT_EQ(frame.data(), chars({'k', 'e', 'e', 'p', 0}));
  EXPECT_EQ(errorNumberOf([&] { frame.parse(Bytes{0x00}); }), errSubscriptOutOfRange);
}

TEST(CommentFrame, LongestBodyWithoutTerminatorIsOverflow) {
  CommentFrame frame;
  Bytes body(32767, 0x41);
  body[0] = 0;
  // When no terminator is found, 32767 bytes overflow. At 32766 the description takes all 32766 -
  // 4 = 32762 bytes after the language.
  EXPECT_EQ(errorNumberOf([&] { frame.parse(body); }), errOverflow);
  body.pop_back();
  EXPECT_EQ(errorNumberOf([&] { frame.parse(body); }), 0);
  EXPECT_EQ(frame.description().size(), 32762u);
  EXPECT_EQ(frame.data(), "");
}

TEST(CommentFrame, ErrorsNameTheFrameKind) {
  CommentFrame frame;
  // raisedError returns the thrown RuntimeError, whose source names the class and routine.
  const RuntimeError error = testing::raisedError([&] { frame.parse(Bytes{0x00, 0x65}); });
  EXPECT_EQ(error.number(), errSubscriptOutOfRange);
  EXPECT_EQ(error.source(), "CommentFrame::parse");
  EXPECT_EQ(error.description(), "Subscript out of range");
}

}  // namespace
}  // namespace tagdeck::frames
