#pragma once

#include <cstddef>
#include <string_view>

#include "tagdeck/export.h"

namespace tagdeck {

// The length (1 to 4) of the well-formed UTF-8 sequence text starts with; 0 when it starts
// with none: an empty text, a byte that cannot lead, a missing continuation, an overlong
// form, a surrogate or a value above U+10FFFF.
TAGDECK_API std::size_t utf8SequenceLength(std::string_view text);

}  // namespace tagdeck
