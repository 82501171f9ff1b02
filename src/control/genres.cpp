/*
 * Turns genre codes into names and back through one table cut from the '|'-separated GenreNames
 * text. Code to name checks the range first, and name to code searches the table ignoring ASCII
 * case.
 */
#include "tagdeck/genres.h"

#include <array>

#include "platform/ascii_text.h"
#include "platform/code_page.h"

namespace tagdeck {
namespace {

// The names cut out of GenreNames once, by code.
const std::array<std::string_view, kGenreCount>& genreTable() {
  // Built once, on first use. Each slot takes the text up to the next '|'; once the text runs out,
  // the remaining slots stay empty.
  static const auto table = [] {
    std::array<std::string_view, kGenreCount> names{};
    std::string_view rest = GenreNames;
    for (auto& name : names) {
      auto bar = rest.find('|');
      name = rest.substr(0, bar);
      rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    }
    return names;
  }();
  return table;
}

}  // namespace

std::string genreName(int code) {
  if (code < 0 || code >= kGenreCount) return {};
  return std::string(genreTable()[static_cast<std::size_t>(code)]);
}

std::optional<int> genreCode(std::string_view name) {
  const auto& names = genreTable();
  for (std::size_t code = 0; code < names.size(); ++code) {
    if (platform::equalIgnoringAsciiCase(names[code], name)) return static_cast<int>(code);
  }
  return std::nullopt;
}

// Does not use the table: the byte itself becomes one ANSI character, converted to UTF-8.
std::string genreText(uint8_t code) { return platform::ansiToUtf8(std::string(1, static_cast<char>(code))); }

}  // namespace tagdeck
