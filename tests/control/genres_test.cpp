/*
 * Tests the genre table and genreText, which turns a genre byte into text. An RE3 control then
 * checks that saving that text writes the same byte back.
 */
#include <gtest/gtest.h>

#include "control/error_log.h"
#include "support/byte_builders.h"
#include "support/temp_dir.h"
#include "tagdeck/RE3.h"
#include "tagdeck/genres.h"

namespace tagdeck {
namespace {

TEST(GenreNames, HoldsTheNamesLetterForLetterByCode) {
  EXPECT_EQ(GenreNames.size(), 1337u);
  EXPECT_EQ(genreName(0), "Blues");
  EXPECT_EQ(genreName(17), "Rock");
  EXPECT_EQ(genreName(67), "Phychedelic");
  EXPECT_EQ(genreName(117), "power Ballad");
  EXPECT_EQ(genreName(147), "Synth Pop");
}

TEST(GenreNames, CodesWithoutANameGiveNothing) {
  EXPECT_EQ(genreName(148), "");
  EXPECT_EQ(genreName(255), "");
  EXPECT_EQ(genreName(-1), "");
}

TEST(GenreNames, NamesFindTheirCodesInAnyLetterCase) {
  EXPECT_EQ(genreCode("Rock"), 17);
  EXPECT_EQ(genreCode("rOCK"), 17);
  EXPECT_EQ(genreCode("POWER BALLAD"), 117);
  EXPECT_EQ(genreCode("R&B"), 14);
  EXPECT_EQ(genreCode("Synth Pop"), 147);
  EXPECT_EQ(genreCode("Rock "), std::nullopt);
  EXPECT_EQ(genreCode(""), std::nullopt);
}

TEST(GenreNames, EveryCodeRoundTrips) {
  for (int code = 0; code < kGenreCount; ++code) EXPECT_EQ(genreCode(genreName(code)), code) << code;
}

TEST(GenreText, NamesTheCodePageCharacterOfTheByte) {
  EXPECT_EQ(genreText(17), "\x11");
  EXPECT_EQ(genreText('A'), "A");
  // Bytes from 0x80 up become multi-byte UTF-8 for the character the code page puts at that byte.
  EXPECT_EQ(genreText(0x80), "\xE2\x82\xAC");
  EXPECT_EQ(genreText(0x81), "\xC2\x81");
  EXPECT_EQ(genreText(255), "\xC3\xBF");
}

// Every byte, named ones and the codes 148-255 alike, is saved back as the same byte.
TEST(GenreText, IsSavedAsTheCodeItNames) {
  testing::TempDir dir;
  const std::string path = dir.file("song.mp3");
  testing::writeFile(path, testing::mp3Audio(500));
  RE3 control;
  testing::ErrorLog log(control);
  // The file is audio only, so it starts with no record; the saves below write one at its end.
  control.ReadRE3(path);
  for (int code = 0; code < 256; ++code) {
    const auto genre = static_cast<uint8_t>(code);
    control.TAGv1Genre = genreText(genre);
    control.SaveRE3();
    // The genre is the record's last byte and the record ends the file, so the file's last byte is
    // the saved code.
    EXPECT_EQ(testing::readFile(path).back(), genre) << code;
  }
  // The log gathers the control's error codes; none may arise across the 256 saves.
  EXPECT_TRUE(log.codes.empty());
}

}  // namespace
}  // namespace tagdeck
