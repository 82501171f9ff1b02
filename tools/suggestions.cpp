/*
 * Suggests the known name nearest to a mistyped one. Distance is counted in single-character
 * edits, ignoring ASCII letter case, and swapping two neighbours counts as one edit. closestName
 * accepts a name only within a bound that grows with the typed length. The other two functions
 * turn that match into a message suffix, one of them over the type library's property names.
 */
#include "suggestions.h"

#include <algorithm>
#include <vector>

#include "tagdeck/surface.h"

namespace tagdeck::cli {
namespace {

// ASCII only; other bytes compare unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Edits (insert, delete or replace a character, swap two neighbours) from one text to the
// other, letter case aside.
std::size_t editDistance(std::string_view from, std::string_view to) {
  // d[i][j] holds the edits between the first i characters of from and the first j of to.
  std::vector<std::vector<std::size_t>> d(from.size() + 1, std::vector<std::size_t>(to.size() + 1));
  for (std::size_t i = 0; i <= from.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= to.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= from.size(); ++i) {
    for (std::size_t j = 1; j <= to.size(); ++j) {
      const std::size_t cost = lower(from[i - 1]) == lower(to[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // Neighbour swap: "ab" to "ba" costs 1 here instead of 2 replacements.
      if (i > 1 && j > 1 && lower(from[i - 1]) == lower(to[j - 2]) && lower(from[i - 2]) == lower(to[j - 1])) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[from.size()][to.size()];
}

}  // namespace

std::optional<std::string> closestName(std::string_view typed, std::span<const std::string_view> known) {
  // A third of the typed length, at least 1: 5 letters allow 1 edit, 12 allow 4.
  const std::size_t allowed = std::max<std::size_t>(1, typed.size() / 3);
  std::optional<std::string> best;
  // Starting just above the bound admits only distances within it; strict < keeps the first of
  // equally close names.
  std::size_t bestDistance = allowed + 1;
  for (std::string_view name : known) {
    const std::size_t distance = editDistance(typed, name);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = std::string(name);
    }
  }
  return best;
}

std::string didYouMean(std::string_view typed, std::span<const std::string_view> known) {
  const std::optional<std::string> name = closestName(typed, known);
  // The leading space lets callers append it straight after their message.
  return name ? " (did you mean " + *name + "?)" : std::string();
}

std::string didYouMeanProperty(std::string_view typed) {
  std::vector<std::string_view> names;
  for (const PropertyEntry& property : typeLibrary().properties) names.push_back(property.name);
  return didYouMean(typed, names);
}

}  // namespace tagdeck::cli
