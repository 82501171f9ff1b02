#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "frames/described_frame.h"
#include "frames/frame.h"
#include "tagv2/tag_layout.h"

namespace tagdeck::tagv2 {

// The value of a frame of a tag version as UTF-8 text: its data decoded (UTF-16 for a text
// or comment frame of encoding 1, else the code page; in version 4 also UTF-16BE for
// encoding 2 and UTF-8 for encoding 3), NULs made spaces and spaces at both ends trimmed.
// The strings of a version-4 text frame are joined by " / ". Data that is not the UTF-16
// it claims reads as code-page bytes.
std::string frameText(const frames::Frame& frame, uint8_t version = kTagVersion);

// Stored text bytes of an encoding as UTF-8, decoded and trimmed the same way; several
// strings are joined by " / " when asked (version 4's text frames).
std::string decodedText(std::string_view bytes, uint8_t encoding, uint8_t version, bool severalStrings = false);

// Where the string at the start of bytes ends, its terminator (00, or 00 00 on an even offset
// in UTF-16) included; none without one.
std::optional<std::size_t> stringLength(std::span<const uint8_t> bytes, uint8_t encoding, uint8_t version);

// A comment's or user URL's description, decoded and trimmed the same way.
std::string descriptionText(const frames::DescribedFrame& frame, uint8_t version = kTagVersion);

// Sets a frame's data to UTF-8 text: a URL in the code page ("?" for what it lacks); other
// text in the code page when it holds every character, else in UTF-16 (encoding 1), or in
// version 4 in UTF-8 (encoding 3). A comment's description goes into the new encoding too.
void setFrameText(frames::Frame& frame, std::string_view text, uint8_t version = kTagVersion);

}  // namespace tagdeck::tagv2
