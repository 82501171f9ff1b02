#include <gtest/gtest.h>

#include <memory>

#include "frame_test_support.h"
#include "frames/clsCF.h"
#include "frames/clsTF.h"
#include "frames/clsWF.h"

namespace tagdeck::testing {
namespace {

// Every frame kind keeps the same contract for the common fields.
class FrameContract : public ::testing::TestWithParam<std::function<FramePtr()>> {
 protected:
  FramePtr frame = GetParam()();
};

TEST_P(FrameContract, FrameIdIsPaddedWithSpacesOrCutToFour) {
  frame->frameid("TIT");
  EXPECT_EQ(frame->frameid(), "TIT ");
  frame->frameid("TIT23");
  EXPECT_EQ(frame->frameid(), "TIT2");
  frame->frameid("");
  EXPECT_EQ(frame->frameid(), "    ");
}

TEST_P(FrameContract, FlagsRoundTripAndExtraElementsAreIgnored) {
  ByteArray flags;
  frame->getflags(flags);
  EXPECT_EQ(flags, (ByteArray{0x00, 0x00}));
  frame->setflags(ByteArray{0x40, 0x80, 0xFF});
  frame->getflags(flags);
  EXPECT_EQ(flags, (ByteArray{0x40, 0x80}));
}

TEST_P(FrameContract, SetFlagsWithFewerThanTwoBytesIsOutOfRangeAndChangesNothing) {
  frame->setflags(ByteArray{0x12, 0x34});
  EXPECT_EQ(errorNumberOf([&] { frame->setflags(ByteArray{0x40}); }), errSubscriptOutOfRange);
  EXPECT_EQ(errorNumberOf([&] { frame->setflags(ByteArray{}); }), errSubscriptOutOfRange);
  ByteArray flags;
  frame->getflags(flags);
  EXPECT_EQ(flags, (ByteArray{0x12, 0x34}));
}

TEST_P(FrameContract, DataSetAppendsExactlyOneTerminatingNul) {
  frame->data("");
  EXPECT_EQ(frame->data(), chars({0}));
  frame->data("abc");
  EXPECT_EQ(frame->data(), chars({'a', 'b', 'c', 0}));
  frame->data(chars({'a', 'b', 'c', 0}));
  EXPECT_EQ(frame->data(), chars({'a', 'b', 'c', 0}));
  frame->data(chars({0, 'x'}));
  EXPECT_EQ(frame->data(), chars({0, 'x', 0}));
}

TEST_P(FrameContract, EncodingChangesOnlyByteZeroOfTheBody) {
  frame->data("Hi");
  ByteArray before = bodyOf(*frame);
  frame->textencoding(1);
  EXPECT_EQ(frame->textencoding(), 1);
  ByteArray after = bodyOf(*frame);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[0], 1);
  EXPECT_TRUE(std::equal(after.begin() + 1, after.end(), before.begin() + 1));
}

TEST_P(FrameContract, FrameSizeAlwaysEqualsTheSerialisedLength) {
  for (const std::string& value : {std::string(), std::string("x"), std::string(300, 'y')}) {
    frame->data(value);
    EXPECT_EQ(static_cast<size_t>(frame->framesize()), bodyOf(*frame).size());
  }
}

TEST_P(FrameContract, ParsingAnEmptyBodyIsOutOfRangeAndChangesNothing) {
  frame->textencoding(3);
  frame->data("keep");
  EXPECT_EQ(errorNumberOf([&] { frame->parsebytes({}); }), errSubscriptOutOfRange);
  EXPECT_EQ(frame->textencoding(), 3);
  EXPECT_EQ(frame->data(), chars({'k', 'e', 'e', 'p', 0}));
}

TEST_P(FrameContract, ParsingLeavesCodeAndFlagsAlone) {
  frame->frameid("TEST");
  frame->setflags(ByteArray{0x01, 0x02});
  frame->parsebytes(ByteArray{0x00, 0x00, 0x00, 0x00, 0x00, 0x41});
  EXPECT_EQ(frame->frameid(), "TEST");
  ByteArray flags;
  frame->getflags(flags);
  EXPECT_EQ(flags, (ByteArray{0x01, 0x02}));
}

TEST_P(FrameContract, BodyLongerThan32767BytesIsOverflow) {
  ByteArray longest(32767, 0x41);
  longest[0] = 0;
  longest[5] = 0;  // a comment description ends early, so every kind accepts this length
  EXPECT_EQ(errorNumberOf([&] { frame->parsebytes(longest); }), 0);
  ByteArray tooLong(32768, 0x41);
  tooLong[0] = 0;
  tooLong[5] = 0;
  EXPECT_EQ(errorNumberOf([&] { frame->parsebytes(tooLong); }), errOverflow);
}

TEST_P(FrameContract, SerialisingMoreThan32767BytesIsOverflowAndLeavesTheArrayAlone) {
  ByteArray body{0xAB};
  frame->data(std::string(32767, 'z'));
  EXPECT_GT(frame->framesize(), 32767);
  EXPECT_EQ(errorNumberOf([&] { frame->getbytes(body); }), errOverflow);
  EXPECT_EQ(body, ByteArray{0xAB});
}

TEST_P(FrameContract, FramesizeLimitIsInclusive) {
  frame->data("");
  const int32_t overhead = frame->framesize() - 1;
  frame->data(std::string(static_cast<size_t>(32766 - overhead), 'q'));
  EXPECT_EQ(frame->framesize(), 32767);
  EXPECT_EQ(bodyOf(*frame).size(), 32767u);
}

std::string kindNameOf(const ::testing::TestParamInfo<std::function<FramePtr()>>& info) {
  static const char* const names[] = {"TextFrame", "CommentFrame", "UrlFrame"};
  return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(AllKinds, FrameContract,
                         ::testing::Values([] { return FramePtr(std::make_shared<clsTF>()); },
                                           [] { return FramePtr(std::make_shared<clsCF>()); },
                                           [] { return FramePtr(std::make_shared<clsWF>()); }),
                         kindNameOf);

}  // namespace
}  // namespace tagdeck::testing
