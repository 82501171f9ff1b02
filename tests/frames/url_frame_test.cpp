/*
 * Tests for UrlFrame, whose body is an encoding byte, then a description ending at its terminator,
 * then a URL made of the bytes left. Under encoding 1 the description ends only at two zero bytes
 * on an even offset. With no terminator, description and URL each take every byte after the
 * encoding. So serialize can differ from the parsed body, and the expected output is listed apart.
 */
#include "frames/url_frame.h"

#include <gtest/gtest.h>

#include "support/byte_builders.h"
#include "support/errors.h"

namespace tagdeck::frames {
namespace {

using testing::chars;
using testing::errorNumberOf;

// serialised is given apart from body because a body with no terminator does not round-trip.
struct UrlBodyCase {
  const char* name;
  Bytes body;
  std::string description;
  std::string data;
  Bytes serialised;
};

class UrlFrameBody : public ::testing::TestWithParam<UrlBodyCase> {};

TEST_P(UrlFrameBody, SplitsDescriptionAndUrl) {
  const UrlBodyCase& c = GetParam();
  UrlFrame frame;
  frame.parse(c.body);
  EXPECT_EQ(frame.description(), c.description);
  EXPECT_EQ(frame.data(), c.data);
  EXPECT_EQ(frame.bodySize(), static_cast<int32_t>(c.serialised.size()));
  EXPECT_EQ(frame.serialize(), c.serialised);
}

// In EncodingKept, encoding 1 ends the description at the zero pair on offset 0, so {0,0} is the
// description and "a" the URL. A single NUL under encoding 0 ends it in the other cases.
INSTANTIATE_TEST_SUITE_P(
    Bodies, UrlFrameBody,
    ::testing::Values(
        UrlBodyCase{"EmptyDescription", {0x00, 0x00, 0x61, 0x62}, chars({0}), "ab", {0x00, 0x00, 0x61, 0x62}},
        UrlBodyCase{"EmptyUrl", {0x00, 0x41, 0x00}, chars({'A', 0}), "", {0x00, 0x41, 0x00}},
        // Without a terminator the same bytes are both description and URL, so the
        // serialised body repeats them.
        UrlBodyCase{"NoTerminatorDoublesTheBytes", {0x00, 0x41, 0x42}, "AB", "AB", {0x00, 0x41, 0x42, 0x41, 0x42}},
        UrlBodyCase{"EncodingOnly", {0x00}, "", "", {0x00}},
        UrlBodyCase{"NulInsideUrlBelongsToUrl",
                    {0x00, 0x41, 0x00, 0x62, 0x00, 0x63},
                    chars({'A', 0}),
                    chars({'b', 0, 'c'}),
                    {0x00, 0x41, 0x00, 0x62, 0x00, 0x63}},
        UrlBodyCase{"EncodingKept", {0x01, 0x00, 0x00, 0x61}, chars({0, 0}), "a", {0x01, 0x00, 0x00, 0x61}},
        // In UTF-16 a single zero byte ends nothing: without two on an even offset the
        // description has no end, as without a terminator.
        UrlBodyCase{"Utf16WithoutTerminator", {0x01, 0x00, 0x61}, chars({0, 'a'}), chars({0, 'a'}),
                    {0x01, 0x00, 0x61, 0x00, 0x61}}),
    [](const auto& instance) { return std::string(instance.param.name); });

// The encoding byte, a lone-NUL description and a lone-NUL URL make 3.
TEST(UrlFrame, FreshFrameSerialisesAsThreeZeroBytes) {
  UrlFrame frame;
  EXPECT_EQ(frame.description(), chars({0}));
  EXPECT_EQ(frame.bodySize(), 3);
  EXPECT_EQ(frame.serialize(), (Bytes{0x00, 0x00, 0x00}));
}

TEST(UrlFrame, SetUrlIsWrittenAfterAnEmptyDescription) {
  UrlFrame frame;
  // The URL gains its terminator, so the body is encoding, "\0" and "ab\0", which is 5.
  frame.setData("ab");
  EXPECT_EQ(frame.bodySize(), 5);
  EXPECT_EQ(frame.serialize(), (Bytes{0x00, 0x00, 0x61, 0x62, 0x00}));
}

TEST(UrlFrame, SettingDescriptionKeepsTheParsedUrl) {
  UrlFrame frame;
  frame.parse(Bytes{0x00, 0x00, 0x61, 0x62});
  // The parsed URL "ab" is written back unchanged after the new "x\0" description.
  frame.setDescription("x");
  EXPECT_EQ(frame.description(), chars({'x', 0}));
  EXPECT_EQ(frame.serialize(), (Bytes{0x00, 0x78, 0x00, 0x61, 0x62}));
}

TEST(UrlFrame, LongestBodyWithoutTerminatorIsAccepted) {
  UrlFrame frame;
  Bytes body(32767, 0x41);
  body[0] = 0;
  // A URL body of 32767 bytes with no terminator is accepted, and the URL takes all 32766 bytes
  // after the encoding.
  EXPECT_EQ(errorNumberOf([&] { frame.parse(body); }), 0);
  EXPECT_EQ(frame.data().size(), 32766u);
}

}  // namespace
}  // namespace tagdeck::frames
