#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "frames/clsF.h"
#include "tagdeck/error.h"

namespace tagdeck::testing {

// The body a frame serialises to right now.
inline ByteArray bodyOf(const clsF& frame) {
  ByteArray body;
  frame.getbytes(body);
  return body;
}

// Characters from byte codes, NULs included.
inline std::string chars(std::initializer_list<uint8_t> codes) { return std::string(codes.begin(), codes.end()); }

// The error number a call raises; 0 when it raises none.
inline int32_t errorNumberOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const RuntimeError& e) {
    return e.number();
  }
  return 0;
}

}  // namespace tagdeck::testing
