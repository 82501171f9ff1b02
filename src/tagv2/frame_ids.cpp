/*
 * Maps the twelve modelled frame identifiers to their codes and back. Both code tables are indexed
 * by frameIndex, so their order must follow the FrameId enumeration. Four-character lookups
 * compare precomputed packed numbers, while version-2 codes are compared as strings.
 */
#include "tagv2/frame_ids.h"

#include <algorithm>
#include <array>

namespace tagdeck::tagv2 {

namespace {

// Codes by frame identifier, from FrameId::Track on.
constexpr std::array<std::string_view, kModelledFrameCount> kCodes = {
    "TRCK", "TIT2", "TPE1", "TALB", "TYER", "TCON", "COMM", "TCOM", "TOPE", "TCOP", "WXXX", "TENC",
};

constexpr std::array<std::string_view, kModelledFrameCount> kVersion2Codes = {
    "TRK", "TT2", "TP1", "TAL", "TYE", "TCO", "COM", "TCM", "TOA", "TCR", "WXX", "TEN",
};

// A four-character code as one number, so that looking a code up compares numbers.
constexpr uint32_t packed(std::string_view code) {
  // "TYER" puts 'T' in the top eight bits down to 'R' in the lowest; the code must have at least
  // four characters.
  return uint32_t{static_cast<uint8_t>(code[0])} << 24 | uint32_t{static_cast<uint8_t>(code[1])} << 16 |
         uint32_t{static_cast<uint8_t>(code[2])} << 8 | uint32_t{static_cast<uint8_t>(code[3])};
}

constexpr std::array<uint32_t, kModelledFrameCount> kPackedCodes = [] {
  std::array<uint32_t, kModelledFrameCount> codes{};
  for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = packed(kCodes[i]);
  return codes;
}();

}  // namespace

std::string_view frameCode(FrameId id) {
  // A number outside Track to EncodedBy, such as 0 or 13, gives an empty code.
  const auto index = static_cast<int64_t>(id) - static_cast<int64_t>(FrameId::Track);
  if (index < 0 || index >= static_cast<int64_t>(kCodes.size())) return {};
  return kCodes[static_cast<std::size_t>(index)];
}

std::string_view frameCode(FrameId id, uint8_t version) {
  const std::string_view code = frameCode(id);
  // Returning on an empty code also keeps frameIndex from indexing past the table.
  if (version != 2 || code.empty()) return code;
  return kVersion2Codes[frameIndex(id)];
}

std::optional<FrameId> frameIdOf(std::string_view code, uint8_t version) {
  if (version == 2) {
    const auto found = std::find(kVersion2Codes.begin(), kVersion2Codes.end(), code);
    if (found == kVersion2Codes.end()) return std::nullopt;
    // The position is added to Track: "TYE" at position 4 gives 1 + 4 = 5, FrameId::Year.
    return static_cast<FrameId>(static_cast<int32_t>(FrameId::Track) + (found - kVersion2Codes.begin()));
  }
  // Only version 4 maps TDRC; in version 3 it is not a modelled code.
  if (version == 4 && code == kRecordingTimeCode) return FrameId::Year;
  return frameIdOf(code);
}

std::optional<FrameId> frameIdOf(std::string_view code) {
  // The size check keeps packed from reading past a shorter code.
  if (code.size() != 4) return std::nullopt;
  const auto found = std::find(kPackedCodes.begin(), kPackedCodes.end(), packed(code));
  if (found == kPackedCodes.end()) return std::nullopt;
  return static_cast<FrameId>(static_cast<int32_t>(FrameId::Track) + (found - kPackedCodes.begin()));
}

FrameKind frameKindOf(FrameId id) {
  if (id == FrameId::Url) return FrameKind::Url;
  if (id == FrameId::Comment) return FrameKind::Comment;
  // Every other modelled id, track and genre among them, is text.
  return FrameKind::Text;
}

// Only the ten modelled text codes are text frames, not every code that starts with T.
FrameKind frameKindOf(std::string_view code) {
  // This uses the versionless lookup, so three-character codes and TDRC are Other here.
  const std::optional<FrameId> id = frameIdOf(code);
  return id ? frameKindOf(*id) : FrameKind::Other;
}

}  // namespace tagdeck::tagv2
