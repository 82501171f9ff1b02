#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tagdeck {

// The twelve frames the tag engine models.
enum eFrameId : int32_t {
  fidTrack = 1,
  fidTitle = 2,
  fidArtist = 3,
  fidAlbum = 4,
  fidYear = 5,
  fidGenre = 6,
  fidComment = 7,
  fidComposer = 8,
  fidOriginalArtist = 9,
  fidCopyright = 10,
  fidUrl = 11,
  fidEncodedBy = 12,
};

enum eFrameKind : int32_t { fkText = 1, fkUrl = 2, fkComment = 3, fkOther = 4 };

// The four-character code of a frame identifier; empty for any other number.
std::string FrameIdToCode(int32_t a_eframeid);
// The kind of a frame code, compared exactly and case-sensitively.
eFrameKind FrameKind(std::string_view a_scode);

}  // namespace tagdeck
