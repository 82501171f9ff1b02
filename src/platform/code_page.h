#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tagdeck::platform {

// The single-byte ("ANSI") code page: Windows-1252, whose five unassigned bytes 0x81, 0x8D,
// 0x8F, 0x90 and 0x9D stand for U+0081 ... U+009D, so every byte maps to one character
// and back to the same byte.

// File bytes to UTF-8 text.
std::string ansiToUtf8(std::string_view bytes);
// The same for bytes no longer needed: ASCII, the usual case, is moved rather than copied.
std::string ansiToUtf8(std::string&& bytes);

// UTF-8 text to file bytes; a character the code page lacks (or a malformed sequence)
// becomes "?".
std::string utf8ToAnsi(std::string_view text);

// The same, telling where the first "?" that stands for a lost character is.
struct CodePageBytes {
  std::string bytes;
  std::size_t firstLoss = std::string::npos;  // a byte offset in bytes; npos: nothing lost

  bool lostAnyIn(std::size_t width) const { return firstLoss < width; }
};
CodePageBytes toCodePage(std::string_view text);

}  // namespace tagdeck::platform
