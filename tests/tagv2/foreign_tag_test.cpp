#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "tagv2/tag_builder.h"
#include "tagv2/tag_reader.h"
#include "written_tags.h"

namespace tagdeck::tagv2 {
namespace {

using namespace tagdeck::testing;

const std::string kJapanese = "\u65E5\u672C\u8A9E";
const std::string kBjork = "Bj\u00F6rk";

template <typename Sequence>
Sequence repeated(const Sequence& unit, std::size_t times) {
  Sequence out;
  for (std::size_t i = 0; i < times; ++i) out.insert(out.end(), unit.begin(), unit.end());
  return out;
}

// Arbitrary bytes, every value among them.
Bytes pictureBytes(std::size_t count) {
  Bytes bytes(count);
  uint32_t state = 12345;
  for (uint8_t& b : bytes) {
    state = state * 1103515245u + 12345u;
    b = static_cast<uint8_t>(state >> 16);
  }
  return bytes;
}

// A tag as other programs write it: every frame size a plain 32-bit number, a picture far
// beyond what 7-bit groups of whole bytes read from its size, text frames after it.
struct ForeignTag {
  std::string album = std::string(299, 'a');  // a 300-byte body: plain 00 00 01 2C, 7-bit 172
  std::string comment = repeated(kJapanese, 50);

  Bytes title = plainFrame("TIT2", textBody("Old title"));
  Bytes picture = plainFrame("PICT", pictureBytes(300016));
  Bytes artist = plainFrame("TPE1", {1, 0xFF, 0xFE, 'B', 0, 'j', 0, 0xF6, 0, 'r', 0, 'k', 0, 0, 0}, {0x20, 0x00});
  Bytes albumFrame = plainFrame("TALB", textBody(album));
  Bytes commentFrame = plainFrame(
      "COMM",
      concat({{1}, bytesOf("jpn"), {0xFE, 0xFF, 0, 'd', 0, 0}, {0xFE, 0xFF},
              repeated(Bytes{0x65, 0xE5, 0x67, 0x2C, 0x8A, 0x9E}, 50), {0, 0}}),
      {0x40, 0x00});
  Bytes privateFrame = plainFrame("XPRV", bytesOf(std::string("owner\0data", 10)));

  Bytes file() const {
    return concat({tag(concat({title, picture, artist, albumFrame, commentFrame, privateFrame, zeros(100)})), audioPart()});
  }
};

TEST(ForeignTag, ReadsEveryFrame) {
  const ForeignTag foreign;
  const TagValues values = readTagValues(foreign.file());
  EXPECT_EQ(codesRead(foreign.file()), (std::vector<std::string>{"TIT2", "TPE1", "TALB", "COMM"}));
  EXPECT_EQ(values.texts[frameIndex(FrameId::Title)], "Old title");
  EXPECT_EQ(values.texts[frameIndex(FrameId::Artist)], kBjork);
  EXPECT_EQ(values.texts[frameIndex(FrameId::Album)], foreign.album);
  EXPECT_EQ(values.texts[frameIndex(FrameId::Comment)], foreign.comment);
}

TEST(ForeignTag, SavingOneValueKeepsEveryOtherFrameByteForByte) {
  const ForeignTag foreign;
  const Bytes file = foreign.file();
  const Bytes oldTag(file.begin(), file.end() - static_cast<std::ptrdiff_t>(audioPart().size()));
  const std::vector<FrameValue> values = {
      {FrameId::Title, "New title"}, {FrameId::Artist, kBjork}, {FrameId::Album, foreign.album}, {FrameId::Comment, foreign.comment}};
  const BuiltTag built = buildTag(oldTag, values, false);
  EXPECT_EQ(built.droppedBytes, 0u);

  const Bytes saved = built.tag.joined();
  // The values' frames in their order, then the carried ones, in the old tag's room (the
  // new title's terminator takes one byte of it).
  EXPECT_EQ(saved, tag(concat({writtenText("TIT2", "New title"), foreign.artist, foreign.albumFrame, foreign.commentFrame,
                               foreign.picture, foreign.privateFrame, zeros(99)})));
  EXPECT_EQ(plainSizeWalk(saved), (std::vector<std::string>{"TIT2", "TPE1", "TALB", "COMM", "PICT", "XPRV"}));
}

}  // namespace
}  // namespace tagdeck::tagv2
