#pragma once

#include <cstdint>
#include <limits>

#include "tagdeck/error.h"

namespace tagdeck::audio {

// 32-bit signed arithmetic as the module's values use it: a result outside the range is
// an overflow error, never a wrapped value.
inline int32_t toInt32(int64_t value, const char* source) {
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    raise(errOverflow, source);
  }
  return static_cast<int32_t>(value);
}

inline int32_t multiplyInt32(int32_t a, int32_t b, const char* source) {
  return toInt32(static_cast<int64_t>(a) * b, source);
}

inline int32_t subtractInt32(int32_t a, int32_t b, const char* source) {
  return toInt32(static_cast<int64_t>(a) - b, source);
}

}  // namespace tagdeck::audio
