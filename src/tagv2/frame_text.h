#pragma once

#include <string>
#include <string_view>

#include "frames/frame.h"

namespace tagdeck::tagv2 {

// The value of a frame as UTF-8 text: its data decoded (UTF-16 for a text or comment frame
// of encoding 1, else the code page), NULs made spaces and spaces at both ends trimmed.
// Data that is not the UTF-16 it claims reads as code-page bytes.
std::string frameText(const frames::Frame& frame);

// Sets a frame's data to UTF-8 text: a URL in the code page ("?" for what it lacks); other
// text in the code page when it holds every character, else in UTF-16 (encoding 1).
void setFrameText(frames::Frame& frame, std::string_view text);

}  // namespace tagdeck::tagv2
