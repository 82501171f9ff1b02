#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "frames/clsF.h"
#include "tagdeck/error.h"
#include "support/errors.h"

namespace tagdeck::testing {

// The body a frame serialises to right now.
inline ByteArray bodyOf(const clsF& frame) {
  ByteArray body;
  frame.getbytes(body);
  return body;
}

// Characters from byte codes, NULs included.
inline std::string chars(std::initializer_list<uint8_t> codes) { return std::string(codes.begin(), codes.end()); }


}  // namespace tagdeck::testing
