#include "tagv2/frame_ids.h"

#include <algorithm>
#include <array>

namespace tagdeck::tagv2 {

namespace {

// Codes by frame identifier, from FrameId::Track on.
constexpr std::array<std::string_view, kModelledFrameCount> kCodes = {
    "TRCK", "TIT2", "TPE1", "TALB", "TYER", "TCON", "COMM", "TCOM", "TOPE", "TCOP", "WXXX", "TENC",
};

// Only the ten modelled text codes are text frames, not every code that starts with T.
constexpr std::array<std::string_view, 10> kTextCodes = {
    "TRCK", "TIT2", "TPE1", "TALB", "TYER", "TCON", "TCOM", "TOPE", "TCOP", "TENC",
};

}  // namespace

std::string_view frameCode(FrameId id) {
  const auto index = static_cast<int64_t>(id) - static_cast<int64_t>(FrameId::Track);
  if (index < 0 || index >= static_cast<int64_t>(kCodes.size())) return {};
  return kCodes[static_cast<std::size_t>(index)];
}

std::optional<FrameId> frameIdOf(std::string_view code) {
  const auto found = std::find(kCodes.begin(), kCodes.end(), code);
  if (found == kCodes.end()) return std::nullopt;
  return static_cast<FrameId>(static_cast<int32_t>(FrameId::Track) + (found - kCodes.begin()));
}

FrameKind frameKindOf(std::string_view code) {
  if (std::find(kTextCodes.begin(), kTextCodes.end(), code) != kTextCodes.end()) return FrameKind::Text;
  if (code == "WXXX") return FrameKind::Url;
  if (code == "COMM") return FrameKind::Comment;
  return FrameKind::Other;
}

}  // namespace tagdeck::tagv2
