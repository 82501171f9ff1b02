#pragma once

#include <cstdint>
#include <functional>

#include "tagdeck/error.h"

namespace tagdeck::testing {

// The error a call raises; number 0 when it raises none.
inline RuntimeError raisedError(const std::function<void()>& call) {
  try {
    call();
  } catch (const RuntimeError& e) {
    return e;
  }
  return RuntimeError(0);
}

inline int32_t errorNumberOf(const std::function<void()>& call) { return raisedError(call).number(); }

}  // namespace tagdeck::testing
