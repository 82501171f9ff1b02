// Feeds arbitrary bytes to the RE3v1 record parser.
#include <cstdint>
#include <span>

#include "tagv1/tag_v1.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  (void)tagdeck::tagv1::parseTagV1(std::span<const uint8_t>(data, size));
  return 0;
}
