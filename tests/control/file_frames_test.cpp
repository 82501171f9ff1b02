/*
 * Tests how pictures and frames are read: a picture type parsed from user text, an image format
 * told from its first bytes, a picture's file extension, a picture picked out of a file's tag, and
 * a file's frame list with the RE3v1 record's track. Each file is built in a TempDir from tag,
 * frame and audio byte builders.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "support/errors.h"
#include "support/temp_dir.h"
#include "tagdeck/error.h"
#include "tagdeck/frames.h"

namespace tagdeck {
namespace {

using namespace tagdeck::testing;

TEST(PictureType, FromANumberANameOrAFirstWordThatNamesOneType) {
  // A number from 0 to 20, a full name in any case, or a first word that names one type gives the
  // type. 21, negative numbers, empty text, "cover", trailing non-digits and unknown words give
  // nothing.
  const std::vector<std::pair<std::string, std::optional<uint8_t>>> cases = {
      {"3", 3},   {"0", 0},          {"20", 20},  {"21", std::nullopt}, {"-1", std::nullopt}, {"", std::nullopt},
      {"Front Cover", 3}, {"front", 3}, {"back", 4}, {"artist", 8}, {"lead", 7}, {"band", 10},
      {"other", 0}, {"cover", std::nullopt}, {"3x", std::nullopt}, {"fish", std::nullopt}};
  for (const auto& [text, type] : cases) EXPECT_EQ(pictureTypeFromUser(text), type) << text;
  EXPECT_EQ(pictureTypeName(3), "front cover");
  // A code with no type name gives an empty text.
  EXPECT_EQ(pictureTypeName(21), "");
}

TEST(ImageFormat, ComesFromTheFirstBytes) {
  EXPECT_EQ(imageFormatOf(Bytes{0xFF, 0xD8, 0xFF, 0xE0})->extension, "jpg");
  EXPECT_EQ(imageFormatOf(concat({{0x89}, bytesOf("PNG\r\n\x1A\n")}))->mime, "image/png");
  EXPECT_EQ(imageFormatOf(bytesOf("GIF89a..."))->extension, "gif");
  EXPECT_EQ(imageFormatOf(concat({bytesOf("RIFF"), {0x10, 0, 0, 0}, bytesOf("WEBPVP8 ")}))->mime, "image/webp");
  EXPECT_FALSE(imageFormatOf(concat({bytesOf("RIFF"), {0x10, 0, 0, 0}, bytesOf("WAVE")})));
  // Two bytes are too few for the JPEG start, and a RIFF file of form WAVE is no image.
  EXPECT_FALSE(imageFormatOf(Bytes{0xFF, 0xD8}));
  EXPECT_FALSE(imageFormatOf({}));
}

TEST(ImageFormat, APicturesExtensionComesFromItsBytesElseItsMimeType) {
  TagFrame picture;
  picture.mime = "image/gif";
  picture.image = {0xFF, 0xD8, 0xFF, 0xE0};
  // The bytes decide first, so JPEG bytes give "jpg" although the MIME type says GIF. Bytes that
  // match no format fall back to the MIME type, and an unknown MIME type gives "bin".
  EXPECT_EQ(pictureExtension(picture), "jpg");
  picture.image = {1, 2, 3};
  EXPECT_EQ(pictureExtension(picture), "gif");
  picture.mime = "image/x-unknown";
  EXPECT_EQ(pictureExtension(picture), "bin");
}

Bytes pictureFrame(uint8_t type, const Bytes& image) {
  // The APIC body holds text encoding 0, the MIME type and its zero terminator, the picture type,
  // an empty description ended by zero, then the image.
  return frame("APIC", concat({{0}, bytesOf("image/png"), {0, type}, {0}, image}));
}

TEST(ReadPicture, TheFrontCoverElseTheFirstPictureElseNone) {
  TempDir dir;
  const Bytes back(40, 4);
  const Bytes front(50, 3);
  const std::string both = dir.file("both.mp3");
  writeFile(both, concat({tag(concat({pictureFrame(4, back), pictureFrame(3, front)})), audioPart()}));
  // With no type asked for, type 3 is chosen although the back cover comes first. Asking for 4
  // gives the back cover, and a type the file lacks gives nothing.
  EXPECT_EQ(readPicture(both)->image, front);
  EXPECT_EQ(readPicture(both, 4)->image, back);
  EXPECT_FALSE(readPicture(both, 5));

  const std::string backOnly = dir.file("back.mp3");
  writeFile(backOnly, concat({tag(pictureFrame(4, back)), audioPart()}));
  // With no front cover, the first picture in the tag is returned.
  EXPECT_EQ(readPicture(backOnly)->pictureType, 4);
  EXPECT_FALSE(readPicture(backOnly, 3));

  const std::string none = dir.file("none.mp3");
  writeFile(none, audioPart());
  EXPECT_FALSE(readPicture(none));
  // A missing file raises an error rather than returning nothing.
  EXPECT_EQ(raisedError([&] { readPicture(dir.file("missing.mp3")); }).number(), errFileNotFound);
}

TEST(ReadFileFrames, ListsTheFramesAndTheRecordsTrack) {
  TempDir dir;
  const std::string path = dir.file("song.mp3");
  writeFile(path, concat({tag(frame("TPOS", textBody("1/2"))), audioPart(), trackRecord("Title", "Comment", 9)}));
  const FileFrames frames = readFileFrames(path);
  EXPECT_EQ(frames.version, 3);
  ASSERT_EQ(frames.frames.size(), 1u);
  EXPECT_EQ(frames.frames[0].text, "1/2");
  ASSERT_TRUE(frames.record);
  EXPECT_EQ(frames.record->track, 9);
}

}  // namespace
}  // namespace tagdeck
