/*
 * Runs one contract over TextFrame, CommentFrame and UrlFrame through the shared Frame pointer.
 * Each parameter builds a fresh frame and gives the class name that error sources must begin with.
 * The contract pins the four-character code, the two flag bytes, the single terminator added to
 * data, and that encoding is body byte 0. It also requires bodySize to match serialize, and a
 * 32767-byte inclusive limit on both parse and serialize. A failed call must leave the frame, and
 * the caller's variable, as they were.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

#include "frames/comment_frame.h"
#include "frames/frame.h"
#include "frames/text_frame.h"
#include "frames/url_frame.h"
#include "support/byte_builders.h"
#include "support/errors.h"
#include "tagdeck/error.h"

namespace tagdeck::frames {
namespace {

using testing::chars;
using testing::errorNumberOf;
using Flags = std::array<uint8_t, 2>;

// make returns a new frame on each call, so no two tests share one.
struct FrameKindCase {
  const char* name;  // the class name, which errors carry as their source
  std::function<FramePtr()> make;
};

// Every frame kind keeps the same contract for the common fields.
class FrameContract : public ::testing::TestWithParam<FrameKindCase> {
 protected:
  // Built per test from the current parameter's factory.
  FramePtr frame = GetParam().make();
};

TEST_P(FrameContract, CodeIsPaddedWithSpacesOrCutToFour) {
  frame->setCode("TIT");
  EXPECT_EQ(frame->code(), "TIT ");
  frame->setCode("TIT23");
  EXPECT_EQ(frame->code(), "TIT2");
  // An empty code becomes four spaces.
  frame->setCode("");
  EXPECT_EQ(frame->code(), "    ");
}

TEST_P(FrameContract, FlagsRoundTripAndExtraElementsAreIgnored) {
  EXPECT_EQ(frame->flags(), (Flags{0x00, 0x00}));
  // Only the first two elements are read; the third is ignored.
  frame->setFlags(Bytes{0x40, 0x80, 0xFF});
  EXPECT_EQ(frame->flags(), (Flags{0x40, 0x80}));
}

TEST_P(FrameContract, SetFlagsWithFewerThanTwoBytesIsOutOfRangeAndChangesNothing) {
  frame->setFlags(Bytes{0x12, 0x34});
  EXPECT_EQ(errorNumberOf([&] { frame->setFlags(Bytes{0x40}); }), errSubscriptOutOfRange);
  EXPECT_EQ(errorNumberOf([&] { frame->setFlags(Bytes{}); }), errSubscriptOutOfRange);
  EXPECT_EQ(frame->flags(), (Flags{0x12, 0x34}));
}

TEST_P(FrameContract, DataSetAppendsExactlyOneTerminatingNul) {
  frame->setData("");
  EXPECT_EQ(frame->data(), chars({0}));
  frame->setData("abc");
  EXPECT_EQ(frame->data(), chars({'a', 'b', 'c', 0}));
  frame->setData(chars({'a', 'b', 'c', 0}));
  EXPECT_EQ(frame->data(), chars({'a', 'b', 'c', 0}));
  // Only a trailing NUL counts as a terminator. A leading one stays as data, and a terminator is
  // still added.
  frame->setData(chars({0, 'x'}));
  EXPECT_EQ(frame->data(), chars({0, 'x', 0}));
}

TEST_P(FrameContract, EncodingChangesOnlyByteZeroOfTheBody) {
  frame->setData("Hi");
  const Bytes before = frame->serialize();
  frame->setEncoding(1);
  EXPECT_EQ(frame->encoding(), 1);
  const Bytes after = frame->serialize();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[0], 1);
  // Every byte after index 0 must match, so the encoding affects no other field's layout.
  EXPECT_TRUE(std::equal(after.begin() + 1, after.end(), before.begin() + 1));
}

TEST_P(FrameContract, BodySizeAlwaysEqualsTheSerialisedLength) {
  for (const std::string& value : {std::string(), std::string("x"), std::string(300, 'y')}) {
    frame->setData(value);
    EXPECT_EQ(static_cast<size_t>(frame->bodySize()), frame->serialize().size());
  }
}

TEST_P(FrameContract, ParsingAnEmptyBodyIsOutOfRangeAndChangesNothing) {
  frame->setEncoding(3);
  frame->setData("keep");
  EXPECT_EQ(errorNumberOf([&] { frame->parse({}); }), errSubscriptOutOfRange);
  EXPECT_EQ(frame->encoding(), 3);
  EXPECT_EQ(frame->data(), chars({'k', 'e', 'e', 'p', 0}));
}

TEST_P(FrameContract, ParsingLeavesCodeAndFlagsAlone) {
  frame->setCode("TEST");
  frame->setFlags(Bytes{0x01, 0x02});
  // The body parses for every kind; only the body fields change, never code or flags.
  frame->parse(Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x41});
  EXPECT_EQ(frame->code(), "TEST");
  EXPECT_EQ(frame->flags(), (Flags{0x01, 0x02}));
}

// 32767 bytes is the longest body accepted. With the NUL at index 5, a URL's description also ends
// early, so no kind falls into its no-terminator path.
TEST_P(FrameContract, BodyLongerThan32767BytesIsOverflow) {
  Bytes longest(32767, 0x41);
  longest[0] = 0;
  longest[5] = 0;  // a comment description ends early, so every kind accepts this length
  EXPECT_EQ(errorNumberOf([&] { frame->parse(longest); }), 0);
  Bytes tooLong(32768, 0x41);
  tooLong[0] = 0;
  tooLong[5] = 0;
  // One byte more fails with errOverflow for every kind.
  EXPECT_EQ(errorNumberOf([&] { frame->parse(tooLong); }), errOverflow);
}

TEST_P(FrameContract, SerialisingMoreThan32767BytesIsOverflowAndLeavesTheTargetAlone) {
  Bytes body{0xAB};
  frame->setData(std::string(32767, 'z'));
  EXPECT_GT(frame->bodySize(), 32767);
  // The error escapes before the assignment, so body still holds its single 0xAB.
  EXPECT_EQ(errorNumberOf([&] { body = frame->serialize(); }), errOverflow);
  EXPECT_EQ(body, Bytes{0xAB});
}

TEST_P(FrameContract, BodySizeLimitIsInclusive) {
  frame->setData("");
  // overhead counts every byte but the data and its terminator. It is 1 for TextFrame, 5 for
  // CommentFrame and 2 for UrlFrame, so a TextFrame gets 32765 'q's and 32765 + 1 + 1 = 32767.
  const int32_t overhead = frame->bodySize() - 1;
  frame->setData(std::string(static_cast<size_t>(32766 - overhead), 'q'));
  EXPECT_EQ(frame->bodySize(), 32767);
  EXPECT_EQ(frame->serialize().size(), 32767u);
}

TEST_P(FrameContract, ErrorsNameTheKindAndTheRoutine) {
  const std::string kind = GetParam().name;
  EXPECT_EQ(testing::raisedError([&] { frame->setFlags(Bytes{}); }).source(), kind + "::setFlags");
  EXPECT_EQ(testing::raisedError([&] { frame->parse({}); }).source(), kind + "::parse");
  // 32767 characters plus the added terminator already pass the limit for every kind.
  frame->setData(std::string(32767, 'z'));
  EXPECT_EQ(testing::raisedError([&] { frame->serialize(); }).source(), kind + "::serialize");
}

INSTANTIATE_TEST_SUITE_P(
    AllKinds, FrameContract,
    ::testing::Values(FrameKindCase{"TextFrame", [] { return FramePtr(std::make_shared<TextFrame>()); }},
                      FrameKindCase{"CommentFrame", [] { return FramePtr(std::make_shared<CommentFrame>()); }},
                      FrameKindCase{"UrlFrame", [] { return FramePtr(std::make_shared<UrlFrame>()); }}),
    [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace tagdeck::frames
