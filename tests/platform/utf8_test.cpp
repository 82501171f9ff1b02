/*
 * Tests utf8SequenceLength, which gives the byte length of the first UTF-8 sequence in the text,
 * or 0 when the text is empty or does not start with a well-formed sequence. Each case is named
 * for the rule it checks.
 */
#include "tagdeck/text.h"

#include <gtest/gtest.h>

#include <string>

namespace tagdeck {
namespace {

using namespace std::string_literals;

struct SequenceCase {
  const char* name;
  std::string text;
  // 0 means no well-formed sequence at the start.
  std::size_t length;
};

class Utf8SequenceLength : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(Utf8SequenceLength, CountsTheWellFormedSequenceAtTheStart) {
  // Only the first sequence counts: "ab" gives 1, and a NUL is a sequence of its own.
  EXPECT_EQ(utf8SequenceLength(GetParam().text), GetParam().length);
}

// C0 can only start an overlong form, E0 80 80 is overlong, ED A0 80 would encode a surrogate, and
// F4 90 80 80 lies above U+10FFFF. All of these give 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8SequenceLength,
    ::testing::Values(SequenceCase{"Empty", "", 0}, SequenceCase{"Nul", "\0x"s, 1},
                      SequenceCase{"Ascii", "ab", 1}, SequenceCase{"TwoBytes", "\xC3\xA9x", 2},
                      SequenceCase{"ThreeBytes", "\xE6\x97\xA5", 3}, SequenceCase{"FourBytes", "\xF0\x9F\x8E\xB5", 4},
                      SequenceCase{"StrayContinuation", "\x80", 0}, SequenceCase{"UnusedLead", "\xC0\x80", 0},
                      SequenceCase{"MissingContinuation", "\xE6\x97", 0}, SequenceCase{"Overlong", "\xE0\x80\x80", 0},
                      SequenceCase{"Surrogate", "\xED\xA0\x80", 0}, SequenceCase{"AboveMaximum", "\xF4\x90\x80\x80", 0}),
    [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace tagdeck
