#include "frames/described_frame.h"

#include <gtest/gtest.h>

#include <memory>

#include "frames/comment_frame.h"
#include "frames/url_frame.h"
#include "support/byte_builders.h"

namespace tagdeck::frames {
namespace {

using testing::chars;
using testing::concat;

// What follows the encoding byte (and a comment's language): the description, then the data.
struct SplitCase {
  const char* name;
  uint8_t encoding;
  Bytes rest;
  std::string description;
  std::string data;
};

class DescriptionSplit : public ::testing::TestWithParam<SplitCase> {};

// Comment and URL frames share the split, so each case runs on both.
TEST_P(DescriptionSplit, EndsWhereTheEncodingSaysAndRoundTrips) {
  const SplitCase& c = GetParam();
  const Bytes comment = concat({{c.encoding}, {'e', 'n', 'g'}, c.rest});
  const Bytes url = concat({{c.encoding}, c.rest});
  struct Kind {
    const char* name;
    std::shared_ptr<DescribedFrame> frame;
    Bytes body;
  };
  const Kind kinds[] = {{"comment", std::make_shared<CommentFrame>(), comment},
                        {"URL", std::make_shared<UrlFrame>(), url}};
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    kind.frame->parse(kind.body);
    EXPECT_EQ(kind.frame->description(), c.description);
    EXPECT_EQ(kind.frame->data(), c.data);
    EXPECT_EQ(kind.frame->bodySize(), static_cast<int32_t>(kind.body.size()));
    EXPECT_EQ(kind.frame->serialize(), kind.body);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, DescriptionSplit,
    ::testing::Values(
        SplitCase{"Utf16LittleEndian", 1, {0xFF, 0xFE, 'A', 0, 0, 0, 0xFF, 0xFE, 'B', 0, 0, 0},
                  chars({0xFF, 0xFE, 'A', 0, 0, 0}), chars({0xFF, 0xFE, 'B', 0, 0, 0})},
        SplitCase{"Utf16BigEndian", 1, {0xFE, 0xFF, 0, 'A', 0, 0, 0xFE, 0xFF, 0, 'B', 0, 0},
                  chars({0xFE, 0xFF, 0, 'A', 0, 0}), chars({0xFE, 0xFF, 0, 'B', 0, 0})},
        SplitCase{"Utf16ZeroBytesAcrossUnitsAreNoEnd", 1, {0xFF, 0xFE, 'A', 0, 0, 0x01, 0, 0, 'B', 0},
                  chars({0xFF, 0xFE, 'A', 0, 0, 0x01, 0, 0}), chars({'B', 0})},
        SplitCase{"Utf16EmptyDescription", 1, {0xFF, 0xFE, 0, 0, 0xFF, 0xFE, 'B', 0},
                  chars({0xFF, 0xFE, 0, 0}), chars({0xFF, 0xFE, 'B', 0})},
        SplitCase{"CodePageLittleEndianBytesEndAtTheFirstNul", 0, {0xFF, 0xFE, 'A', 0, 0, 0, 0xFF, 0xFE, 'B', 0},
                  chars({0xFF, 0xFE, 'A', 0}), chars({0, 0, 0xFF, 0xFE, 'B', 0})},
        SplitCase{"CodePageBigEndianBytesEndAtTheFirstNul", 0, {0xFE, 0xFF, 0, 'A', 0, 0},
                  chars({0xFE, 0xFF, 0}), chars({'A', 0, 0})}),
    [](const auto& instance) { return std::string(instance.param.name); });

// A single zero byte inside a UTF-16 unit ends nothing: with no two zero bytes on an even
// offset the description has no end, and the comment has no text.
TEST(DescriptionSplit, Utf16WithoutTerminatorIsAllDescription) {
  CommentFrame comment;
  comment.parse(Bytes{1, 'e', 'n', 'g', 0xFF, 0xFE, 'A', 0, 'B', 0});
  EXPECT_EQ(comment.description(), chars({0xFF, 0xFE, 'A', 0, 'B', 0}));
  EXPECT_EQ(comment.data(), "");
}

}  // namespace
}  // namespace tagdeck::frames
