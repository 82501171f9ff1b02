/*
 * Tests for TextFrame, whose body is one encoding byte followed by text that takes every remaining
 * byte unchanged. Parsing keeps NULs and high bytes as they are and adds no terminator. setData
 * appends one, so a fresh frame is 2 bytes and "Hello" makes 7. Replacing the text keeps a parsed
 * encoding byte.
 */
#include "frames/text_frame.h"

#include <gtest/gtest.h>

#include "support/byte_builders.h"

namespace tagdeck::frames {
namespace {

using testing::chars;

struct TextBodyCase {
  const char* name;
  Bytes body;
  uint8_t encoding;
  std::string data;
};

class TextFrameBody : public ::testing::TestWithParam<TextBodyCase> {};

// For round-trip, parse and serialize must be exact inverses, with bodySize equal to the input
// length.
TEST_P(TextFrameBody, ParsesEveryByteAsTextAndSerialisesItBackUnchanged) {
  const TextBodyCase& c = GetParam();
  TextFrame frame;
  frame.parse(c.body);
  EXPECT_EQ(frame.encoding(), c.encoding);
  EXPECT_EQ(frame.data(), c.data);
  EXPECT_EQ(frame.bodySize(), static_cast<int32_t>(c.body.size()));
  EXPECT_EQ(frame.serialize(), c.body);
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
    [](const auto& instance) { return std::string(instance.param.name); });

TEST(TextFrame, FreshFrameSerialisesAsTwoZeroBytes) {
  TextFrame frame;
  EXPECT_EQ(frame.data(), chars({0}));
  EXPECT_EQ(frame.encoding(), 0);
  EXPECT_EQ(frame.bodySize(), 2);
  EXPECT_EQ(frame.serialize(), (Bytes{0x00, 0x00}));
}

TEST(TextFrame, SetTextIsWrittenWithItsTerminator) {
  TextFrame frame;
  frame.setData("Hello");
  EXPECT_EQ(frame.bodySize(), 7);
  EXPECT_EQ(frame.serialize(), (Bytes{0x00, 0x48, 0x65, 0x6C, 0x6C, 0x6F, 0x00}));
}

TEST(TextFrame, SettingDataKeepsTheParsedEncodingByte) {
  TextFrame frame;
  frame.parse(Bytes{0x01, 0xFF, 0xFE, 0x41, 0x00});
  // The parsed encoding 1 stays at byte 0 ahead of "2005\0".
  frame.setData("2005");
  EXPECT_EQ(frame.serialize(), (Bytes{0x01, 0x32, 0x30, 0x30, 0x35, 0x00}));
}

}  // namespace
}  // namespace tagdeck::frames
