/*
 * Tests the genre name table: its size, names kept letter for letter by code, empty text for codes
 * with no name, and lookup by name in any letter case with no trimming. The last test checks that
 * each code's name leads back to that code.
 */
#include <gtest/gtest.h>

#include "control/genre_names.h"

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

}  // namespace
}  // namespace tagdeck
