// Builds a new tag of a few values over arbitrary bytes taken as an old tag body, then reads
// the new tag: every value must read back as a frame of its own would show it.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tagdeck/error.h"
#include "tagv2/frame_factory.h"
#include "tagv2/frame_text.h"
#include "tagv2/tag_builder.h"
#include "tagv2/tag_layout.h"
#include "tagv2/tag_reader.h"

namespace {

using tagdeck::platform::Bytes;
using tagdeck::tagv2::FrameId;

// Values a user types: empty, plain, padded, in the code page, beyond it, with a NUL. All
// are short, so the sizes of their frames read the same in 7-bit groups and as plain numbers.
constexpr std::array<std::string_view, 6> kValues = {"", "Title", "  spaced out  ", "Caf\xC3\xA9", "\xE2\x98\x85 star",
                                                     std::string_view("a\0b", 3)};

// What a read shows of a value: the text of a new frame set to it in the tag's version.
std::string shownText(FrameId id, std::string_view value, uint8_t version) {
  const tagdeck::frames::FramePtr frame = tagdeck::tagv2::newFrame(tagdeck::tagv2::frameKindOf(id));
  tagdeck::tagv2::setFrameText(*frame, value, version);
  return tagdeck::tagv2::frameText(*frame, version);
}

}  // namespace

// The input: two bytes choosing the frames that get a value (bit 15: drop what the old tag
// cannot read; bits 12-14: the old tag's unsynchronisation, extended header and footer
// flags), a byte per value choosing its text, a byte whose high nibble chooses the old tag's
// version (2, 3 or 4) and whose low nibble begins the declared body size, two bytes more of
// it, then the old body.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  constexpr std::size_t kChoices = 2 + 12 + 3;
  if (size < kChoices) return 0;
  const auto mask = static_cast<uint16_t>(data[0] << 8 | data[1]);
  std::vector<tagdeck::tagv2::FrameValue> values;
  for (int32_t id = 1; id <= 12; ++id) {
    if ((mask >> (id - 1) & 1) == 0) continue;
    values.push_back({static_cast<FrameId>(id), std::string(kValues[data[1 + id] % kValues.size()])});
  }
  const int32_t declared = static_cast<int32_t>((uint32_t{data[14]} << 16 | uint32_t{data[15]} << 8 | data[16]) & 0xFFFFF);
  const auto version = static_cast<uint8_t>(2 + (data[14] >> 4) % 3);
  const auto flags = static_cast<uint8_t>(((mask & 0x1000) ? 0x80 : 0) | ((mask & 0x2000) ? 0x40 : 0) | ((mask & 0x4000) ? 0x10 : 0));
  Bytes oldTag = tagdeck::tagv2::tagHeaderBytes(declared, version, flags);
  oldTag.insert(oldTag.end(), data + kChoices, data + size);

  Bytes built;
  try {
    built = tagdeck::tagv2::buildTag(oldTag, values, (mask & 0x8000) != 0).tag.joined();
  } catch (const tagdeck::RuntimeError&) {
    return 0;  // an old tag that cannot be read to its end, and it must not be dropped
  }
  const tagdeck::tagv2::TagValues read = tagdeck::tagv2::readTagValues(built);
  if (!read.hasTag) std::abort();
  const uint8_t builtVersion = tagdeck::tagv2::tagHeaderOf(built).version;
  for (const tagdeck::tagv2::FrameValue& value : values) {
    if (read.texts[tagdeck::tagv2::frameIndex(value.id)] != shownText(value.id, value.text, builtVersion)) std::abort();
  }
  return 0;
}
