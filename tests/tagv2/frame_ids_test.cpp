/*
 * Checks the table linking each modelled FrameId to its four-letter code, and each code to the
 * FrameKind that decides how its data is read. The parameterised test walks every table row in
 * both directions. The other two tests confirm that ids outside the table give an empty code. They
 * also confirm that any code not matching a row exactly is Other, including other letter cases,
 * extra bytes and a trailing NUL.
 */
#include "tagv2/frame_ids.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace tagdeck::tagv2 {
namespace {

struct IdCase {
  FrameId id;
  const char* code;
  FrameKind kind;
};

class FrameIdTable : public ::testing::TestWithParam<IdCase> {};

TEST_P(FrameIdTable, GivesTheCodeAndTheCodeGivesTheKind) {
  const IdCase& c = GetParam();
  EXPECT_EQ(frameCode(c.id), c.code);
  EXPECT_EQ(frameKindOf(c.code), c.kind);
}

INSTANTIATE_TEST_SUITE_P(
    Ids, FrameIdTable,
    ::testing::Values(IdCase{FrameId::Track, "TRCK", FrameKind::Text}, IdCase{FrameId::Title, "TIT2", FrameKind::Text},
                      IdCase{FrameId::Artist, "TPE1", FrameKind::Text}, IdCase{FrameId::Album, "TALB", FrameKind::Text},
                      IdCase{FrameId::Year, "TYER", FrameKind::Text}, IdCase{FrameId::Genre, "TCON", FrameKind::Text},
                      IdCase{FrameId::Comment, "COMM", FrameKind::Comment},
                      IdCase{FrameId::Composer, "TCOM", FrameKind::Text},
                      IdCase{FrameId::OriginalArtist, "TOPE", FrameKind::Text},
                      IdCase{FrameId::Copyright, "TCOP", FrameKind::Text}, IdCase{FrameId::Url, "WXXX", FrameKind::Url},
                      IdCase{FrameId::EncodedBy, "TENC", FrameKind::Text}));

TEST(FrameCode, NumbersOutsideTheTableHaveNoCode) {
  // Zero, 13, -1 and both int32 extremes are each cast to FrameId, and each must give an empty
  // code.
  for (int32_t id : {0, 13, -1, INT32_MIN, INT32_MAX}) EXPECT_EQ(frameCode(static_cast<FrameId>(id)), "") << id;
}

TEST(FrameKindOf, UnmodelledOrInexactCodesAreOther) {
  using namespace std::string_literals;
  for (const std::string& code :
       {""s, "TPE2"s, "APIC"s, "TXXX"s, "WOAR"s, "tit2"s, "comm"s, "Wxxx"s, "TIT2 "s, "TIT"s, "TIT2\0"s, "COMMX"s}) {
    EXPECT_EQ(frameKindOf(code), FrameKind::Other) << code;
  }
}

}  // namespace
}  // namespace tagdeck::tagv2
