/*
 * Tests listFrames, which turns stored tag bytes into a TagListing: the tag's version and one
 * TagFrame per frame in stored order. Each TagFrame carries its header fields and the parts its
 * shape shows. Shown gathers only the fields a shape sets, and its printer lets gtest failures
 * name each field. Each parameterised case builds a one-frame tag and compares the first frame
 * listed. The plain tests check order and header fields over several frames, and that an
 * unsupported version or non-tag bytes list nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "tagv2/frame_listing.h"
#include "written_tags.h"

namespace tagdeck::tagv2 {
namespace {

using namespace tagdeck::testing;

// What a listing shows of one frame, its shape's fields only.
struct Shown {
  FrameShape shape;
  bool readable;
  std::string language, description, text, mime;
  uint8_t pictureType;
  uint64_t bytes;
  // The defaulted comparison covers every field, so a case also fails when a field its shape
  // should leave empty is filled.
  bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& shown) {
  // The enum and the byte print as integers, so the picture type never shows up as a raw
  // character.
  return out << static_cast<int>(shown.shape) << (shown.readable ? " readable " : " unreadable ") << shown.language << "|"
             << shown.description << "|" << shown.text << "|" << shown.mime << "|" << int{shown.pictureType} << "|" << shown.bytes;
}

Shown shownOf(const TagFrame& frame) {
  return {frame.shape, frame.readable, frame.language, frame.description, frame.text, frame.mime, frame.pictureType, frame.bytes};
}

struct ListingCase {
  const char* name;
  Bytes tag;
  Shown shown;  // of the tag's first frame
};

class FrameListing : public ::testing::TestWithParam<ListingCase> {};

TEST_P(FrameListing, ShowsTheFrameByItsShape) {
  const TagListing listing = listFrames(GetParam().tag);
  ASSERT_FALSE(listing.frames.empty());
  EXPECT_EQ(shownOf(listing.frames.front()), GetParam().shown);
}

// For a picture, bytes reports the image data after the picture header, 500 here, while for an
// Other frame it is the whole body.
const Bytes kImage = Bytes(500, 0x89);

// A 0x40 in the second flag byte leaves the frame's shape but makes it unreadable; with 0x80 the
// body has a 4-byte length before compressed data and still reads as text. A version 2 picture's
// three-letter format is listed as a MIME type, and version 4 joins several strings with " / ". A
// picture cut off after its MIME type is unreadable, with every field empty.
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameListing,
    ::testing::Values(
        ListingCase{"Text", tag(frame("TPOS", textBody("1/2"))), {FrameShape::Text, true, "", "", "1/2", "", 0, 0}},
        ListingCase{"UserText", tag(frame("TXXX", concat({textBody("MOOD"), {0}, bytesOf("calm")}))),
                    {FrameShape::DescribedText, true, "", "MOOD", "calm", "", 0, 0}},
        ListingCase{"Utf16Lyrics",
                    tag(frame("USLT", concat({{1}, bytesOf("eng"), {0xFF, 0xFE, 'v', 0, 0, 0}, {0xFF, 0xFE, 'l', 0, 'a', 0}}))),
                    {FrameShape::Comment, true, "eng", "v", "la", "", 0, 0}},
        ListingCase{"Url", tag(frame("WOAR", bytesOf("http://a.example"))), {FrameShape::Url, true, "", "", "http://a.example", "", 0, 0}},
        ListingCase{"UserUrl", tag(frame("WXXX", concat({textBody("shop"), {0}, bytesOf("http://b.example")}))),
                    {FrameShape::DescribedUrl, true, "", "shop", "http://b.example", "", 0, 0}},
        ListingCase{"Picture", tag(frame("APIC", concat({{0}, bytesOf("image/png"), {0, 3}, bytesOf("cover"), {0}, kImage}))),
                    {FrameShape::Picture, true, "", "cover", "", "image/png", 3, 500}},
        ListingCase{"VersionTwoPicture", tag(version2Frame("PIC", concat({{0}, bytesOf("JPG"), {4}, {0}, kImage})), 2),
                    {FrameShape::Picture, true, "", "", "", "image/jpeg", 4, 500}},
        ListingCase{"PictureCutShort", tag(frame("APIC", concat({{0}, bytesOf("image/png")}))), {FrameShape::Picture, false, "", "", "", "", 0, 0}},
        ListingCase{"Other", tag(frame("PRIV", Bytes(77, 1))), {FrameShape::Other, true, "", "", "", "", 0, 77}},
        ListingCase{"Encrypted", tag(frame("TIT2", concat({{1}, textBody("x")}), {0, 0x40})), {FrameShape::Text, false, "", "", "", "", 0, 0}},
        ListingCase{"EncryptedOther", tag(frame("PRIV", Bytes(9, 1), {0, 0x40})), {FrameShape::Other, false, "", "", "", "", 0, 9}},
        ListingCase{"CompressedText",
                    tag(frame("TALB", concat({{0, 0, 0, 6}, compressed(textBody("Small"))}), {0, 0x80})),
                    {FrameShape::Text, true, "", "", "Small", "", 0, 0}},
        ListingCase{"VersionFourStrings", tag(frame("TPE1", concat({{3}, bytesOf("One"), {0}, bytesOf("Two")})), 4),
                    {FrameShape::Text, true, "", "", "One / Two", "", 0, 0}}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST(FrameListing, EveryFrameInStoredOrderWithItsHeader) {
  const Bytes tagBytes =
      tag(concat({frame("TIT2", textBody("A")), frame("PRIV", Bytes(3, 0), {0x40, 0x00}), frame("COMM", concat({textBody("eng"), {0}})), zeros(20)}));
  // The 20 trailing zero bytes are padding and yield no frame, so exactly three frames are listed.
  const TagListing listing = listFrames(tagBytes);
  EXPECT_EQ(listing.version, 3);
  ASSERT_EQ(listing.frames.size(), 3u);
  EXPECT_EQ(listing.frames[0].code, "TIT2");
  EXPECT_EQ(listing.frames[1].code, "PRIV");
  // Flags are reported as stored, here 0x40 in the PRIV frame's first flag byte.
  EXPECT_EQ(listing.frames[1].flags, (std::array<uint8_t, 2>{0x40, 0x00}));
  EXPECT_EQ(listing.frames[1].storedSize, 3u);
  EXPECT_EQ(listing.frames[2].code, "COMM");
}

TEST(FrameListing, NoTagOfAVersionItReadsListsNothing) {
  // Version 5 is beyond what the reader takes, so the whole tag is refused: version 0 and no
  // frames.
  EXPECT_EQ(listFrames(tag(frame("TIT2", textBody("A")), 5)).version, 0);
  EXPECT_TRUE(listFrames(tag(frame("TIT2", textBody("A")), 5)).frames.empty());
  EXPECT_TRUE(listFrames(bytesOf("XYZ")).frames.empty());
}

}  // namespace
}  // namespace tagdeck::tagv2
