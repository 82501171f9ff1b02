#include <gtest/gtest.h>

#include <string>

#include "tagv2/frame_ids.h"

namespace tagdeck {
namespace {

struct IdCase {
  int32_t id;
  const char* code;
  eFrameKind kind;
};

class FrameIdTable : public ::testing::TestWithParam<IdCase> {};

TEST_P(FrameIdTable, GivesTheCodeAndTheCodeGivesTheKind) {
  const IdCase& c = GetParam();
  EXPECT_EQ(FrameIdToCode(c.id), c.code);
  EXPECT_EQ(FrameKind(c.code), c.kind);
}

INSTANTIATE_TEST_SUITE_P(
    Ids, FrameIdTable,
    ::testing::Values(IdCase{fidTrack, "TRCK", fkText}, IdCase{fidTitle, "TIT2", fkText},
                      IdCase{fidArtist, "TPE1", fkText}, IdCase{fidAlbum, "TALB", fkText},
                      IdCase{fidYear, "TYER", fkText}, IdCase{fidGenre, "TCON", fkText},
                      IdCase{fidComment, "COMM", fkComment}, IdCase{fidComposer, "TCOM", fkText},
                      IdCase{fidOriginalArtist, "TOPE", fkText}, IdCase{fidCopyright, "TCOP", fkText},
                      IdCase{fidUrl, "WXXX", fkUrl}, IdCase{fidEncodedBy, "TENC", fkText}));

TEST(FrameIdToCode, NumbersOutsideTheTableHaveNoCode) {
  for (int32_t id : {0, 13, -1, INT32_MIN, INT32_MAX}) EXPECT_EQ(FrameIdToCode(id), "") << id;
}

TEST(FrameKind, UnmodelledOrInexactCodesAreOther) {
  using namespace std::string_literals;
  for (const std::string& code :
       {""s, "TPE2"s, "APIC"s, "TXXX"s, "WOAR"s, "tit2"s, "comm"s, "Wxxx"s, "TIT2 "s, "TIT"s, "TIT2\0"s, "COMMX"s}) {
    EXPECT_EQ(FrameKind(code), fkOther) << code;
  }
}

}  // namespace
}  // namespace tagdeck
