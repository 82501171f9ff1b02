#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tagdeck::cli {

// The known name closest to a mistyped one (letter case aside), when it is close enough to
// be what was meant: a few typing slips, not a different word.
std::optional<std::string> closestName(std::string_view typed, std::span<const std::string_view> known);

// " (did you mean NAME?)" for the closest name, or nothing.
std::string didYouMean(std::string_view typed, std::span<const std::string_view> known);

// The same among the 42 property names.
std::string didYouMeanProperty(std::string_view typed);

}  // namespace tagdeck::cli
