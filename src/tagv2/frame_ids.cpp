#include "tagv2/frame_ids.h"

#include <algorithm>
#include <array>

namespace tagdeck {

namespace {

// Codes by frame identifier; index 0 stands for fidTrack.
constexpr std::array<std::string_view, 12> kCodes = {
    "TRCK", "TIT2", "TPE1", "TALB", "TYER", "TCON", "COMM", "TCOM", "TOPE", "TCOP", "WXXX", "TENC",
};

// Only the ten modelled text codes are text frames, not every code that starts with T.
constexpr std::array<std::string_view, 10> kTextCodes = {
    "TRCK", "TIT2", "TPE1", "TALB", "TYER", "TCON", "TCOM", "TOPE", "TCOP", "TENC",
};

}  // namespace

std::string FrameIdToCode(int32_t a_eframeid) {
  if (a_eframeid < fidTrack || a_eframeid > fidEncodedBy) return {};
  return std::string(kCodes[static_cast<std::size_t>(a_eframeid - fidTrack)]);
}

eFrameKind FrameKind(std::string_view a_scode) {
  if (std::find(kTextCodes.begin(), kTextCodes.end(), a_scode) != kTextCodes.end()) return fkText;
  if (a_scode == "WXXX") return fkUrl;
  if (a_scode == "COMM") return fkComment;
  return fkOther;
}

}  // namespace tagdeck
