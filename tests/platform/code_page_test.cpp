#include <gtest/gtest.h>

#include "platform/code_page.h"

namespace tagdeck::platform {
namespace {

TEST(CodePage, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(utf8ToAnsi(ansiToUtf8(all)), all);
}

TEST(CodePage, MapsWindows1252AndKeepsUnassignedBytes) {
  struct Case {
    std::string byte;
    std::string utf8;
  };
  const Case cases[] = {
      {"\x80", "\u20AC"}, {"\x81", "\u0081"}, {"\x8D", "\u008D"}, {"\x8F", "\u008F"},
      {"\x90", "\u0090"}, {"\x9D", "\u009D"}, {"\x9F", "\u0178"}, {"\xE9", "\u00E9"},
      {"A", "A"},         {std::string(1, '\0'), std::string(1, '\0')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ansiToUtf8(c.byte), c.utf8);
    EXPECT_EQ(utf8ToAnsi(c.utf8), c.byte);
  }
}

TEST(CodePage, UnrepresentableAndMalformedTextBecomesQuestionMarks) {
  EXPECT_EQ(utf8ToAnsi("a\u4E2Db"), "a?b");
  EXPECT_EQ(utf8ToAnsi("\xF0\x9F\x8E\xB5"), "?");
  EXPECT_EQ(utf8ToAnsi("x\xC3"), "x?");
  EXPECT_EQ(utf8ToAnsi("\xC0\xAF"), "??");
  // Bytes F5-FF never lead a sequence, so each stands alone.
  EXPECT_EQ(utf8ToAnsi("\xF8\x80\x80"), "???");
  // A cut-off sequence is one character, however many of its bytes are there.
  EXPECT_EQ(utf8ToAnsi("\xE2\x82" "A"), "?A");
}

}  // namespace
}  // namespace tagdeck::platform
