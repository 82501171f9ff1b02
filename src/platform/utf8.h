#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tagdeck::platform {

// Decodes the UTF-8 sequence at text[position] and moves position past it. A malformed
// sequence (a stray or unused lead byte, a missing continuation, an overlong form, a
// surrogate, a value above U+10FFFF) gives none; position then moves past the lead byte and
// the continuation bytes that belonged to it, so every malformed part counts once.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& position);

void appendUtf8(std::string& out, char32_t codePoint);

// The text with every malformed part made U+FFFD, so that it is UTF-8 wherever it came from.
std::string wellFormedUtf8(std::string_view text);

}  // namespace tagdeck::platform
