/*
 * Tests for clsTF, whose body is one encoding byte followed by text that takes every remaining
 * byte unchanged. Parsing never adds or strips a NUL, while setting text through data appends one.
 * The sizes show this: a fresh frame is 2 bytes and "Hello" makes 7. The encoding byte survives a
 * text change, and getbytes overwrites the caller's array rather than adding to it.
 */
#include <gtest/gtest.h>

#include "frame_test_support.h"
#include "frames/clsTF.h"

namespace tagdeck::testing {
namespace {

struct TextBodyCase {
  const char* name;
  ByteArray body;
  uint8_t encoding;
  std::string data;
};

class TextFrameBody : public ::testing::TestWithParam<TextBodyCase> {};

// Round-trip needs parse and getbytes to be exact inverses, so framesize must equal the input
// length.
TEST_P(TextFrameBody, ParsesEveryByteAsTextAndSerialisesItBackUnchanged) {
  const TextBodyCase& c = GetParam();
  clsTF frame;
  frame.parsebytes(c.body);
  EXPECT_EQ(frame.textencoding(), c.encoding);
  EXPECT_EQ(frame.data(), c.data);
  EXPECT_EQ(frame.framesize(), static_cast<int32_t>(c.body.size()));
  EXPECT_EQ(bodyOf(frame), c.body);
}

// Encoding 1 does not change how the text is read: the bytes after it are kept one for one, the FF
// FE pair and the trailing NUL included.
INSTANTIATE_TEST_SUITE_P(
    Bodies, TextFrameBody,
    ::testing::Values(TextBodyCase{"EncodingOnly", {0x00}, 0, ""},
                      TextBodyCase{"NoTerminatorIsNotAdded", {0x00, 0x61, 0x62}, 0, "ab"},
                      TextBodyCase{"InnerAndTrailingNulsKept", {0x00, 0x41, 0x00, 0x42, 0x00}, 0,
                                   chars({'A', 0, 'B', 0})},
                      TextBodyCase{"EncodingOneReadByteByByte", {0x01, 0xFF, 0xFE, 0x41, 0x00}, 1,
                                   chars({0xFF, 0xFE, 0x41, 0x00})},
                      TextBodyCase{"HighBytesKept", {0x00, 0x80, 0xE9, 0xFF}, 0, chars({0x80, 0xE9, 0xFF})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextFrame, FreshFrameSerialisesAsTwoZeroBytes) {
  clsTF frame;
  EXPECT_EQ(frame.data(), chars({0}));
  EXPECT_EQ(frame.textencoding(), 0);
  EXPECT_EQ(frame.framesize(), 2);
  EXPECT_EQ(bodyOf(frame), (ByteArray{0x00, 0x00}));
}

TEST(TextFrame, SetTextIsWrittenWithItsTerminator) {
  clsTF frame;
  frame.data("Hello");
  EXPECT_EQ(frame.framesize(), 7);
  EXPECT_EQ(bodyOf(frame), (ByteArray{0x00, 0x48, 0x65, 0x6C, 0x6C, 0x6F, 0x00}));
}

TEST(TextFrame, SettingDataKeepsTheParsedEncodingByte) {
  clsTF frame;
  // Parsing stores encoding 1, and data("2005") then writes it ahead of "2005\0".
  frame.parsebytes(ByteArray{0x01, 0xFF, 0xFE, 0x41, 0x00});
  frame.data("2005");
  EXPECT_EQ(bodyOf(frame), (ByteArray{0x01, 0x32, 0x30, 0x30, 0x35, 0x00}));
}

TEST(TextFrame, GetBytesReplacesTheCallersArray) {
  clsTF frame;
  ByteArray body(50, 0xEE);
  // All 50 filler bytes must be gone, leaving just the encoding byte and the terminator.
  frame.getbytes(body);
  EXPECT_EQ(body, (ByteArray{0x00, 0x00}));
}

}  // namespace
}  // namespace tagdeck::testing
