#pragma once

// A file as other programs write it: frame sizes as plain 32-bit numbers, UTF-16 texts of
// both byte orders, a picture frame far longer than 127 bytes, an RE3v1 record padded with
// NULs.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/byte_builders.h"

namespace tagdeck::testing {

inline Bytes bigEndian32(uint32_t value) {
  return {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value)};
}

// A frame whose size is a plain 32-bit number.
inline Bytes plainFrame(const std::string& code, const Bytes& body, Bytes flags = {0, 0}) {
  return concat({bytesOf(code), bigEndian32(static_cast<uint32_t>(body.size())), flags, body});
}

// The units of a UTF-16 text, without mark or terminator.
inline Bytes utf16Units(std::u16string_view text, bool bigEndian) {
  Bytes bytes;
  for (char16_t unit : text) {
    const auto high = static_cast<uint8_t>(unit >> 8);
    const auto low = static_cast<uint8_t>(unit & 0xFF);
    bytes.insert(bytes.end(), {bigEndian ? high : low, bigEndian ? low : high});
  }
  return bytes;
}

// A UTF-16 text with its mark; terminated by two zero bytes when asked.
inline Bytes utf16(std::u16string_view text, bool bigEndian, bool terminated) {
  return concat({bigEndian ? Bytes{0xFE, 0xFF} : Bytes{0xFF, 0xFE}, utf16Units(text, bigEndian),
                 terminated ? Bytes{0, 0} : Bytes{}});
}

// A body of the given length that holds no frame code, no MPEG sync and no NUL, so that no
// misread size can land on anything in it.
inline Bytes opaqueBody(std::size_t length) {
  Bytes bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(0x80 + (i * 13) % 64);
  return bytes;
}

// The file, its frames as stored and what the control should read from it.
struct OtherProgramsFile {
  std::vector<Bytes> frames;  // in stored order
  Bytes tag;
  Bytes audio;
  Bytes record;
  Bytes bytes() const { return concat({tag, audio, record}); }

  // The frames and texts the file holds, as UTF-8.
  static constexpr const char* kTitle = "東京の夜";
  static constexpr const char* kArtist = "Bj\xC3\xB6rk";
  static constexpr const char* kAlbum = "D\xC3\xA9" "but";
  static constexpr const char* kGenre = "(17)";
  static constexpr const char* kUrl = "http://example.org/";
  static constexpr const char* kRecordTitle = "\xC3\x87" "a va";
  static constexpr int16_t kRecordGenre = 17;
  static std::string comment() {
    std::string text;
    for (int i = 0; i < 20; ++i) text += "Ceci n'est pas ";  // 308 units in all: the size exceeds 127
    return text + "une pipe";
  }
};

inline OtherProgramsFile otherProgramsFile(const Bytes& audio = mp3Audio(2000)) {
  std::u16string comment;
  for (char c : OtherProgramsFile::comment()) comment += static_cast<char16_t>(c);
  OtherProgramsFile file;
  file.frames = {
      plainFrame("TIT2", concat({{1}, utf16(u"東京の夜", false, true)})),
      plainFrame("TPE1", concat({{1}, utf16(u"Björk", true, false)})),
      // 300 KB: the 7-bit reading of its size would land in the middle of the picture.
      plainFrame("QPIC", concat({{0}, bytesOf("image/png"), {0, 3, 0}, opaqueBody(300 * 1024)})),
      // The text has no mark of its own: it takes its description's order.
      plainFrame("COMM", concat({{1}, bytesOf("fra"), utf16(u"note", false, true), utf16Units(comment, false)})),
      plainFrame("TALB", concat({{0}, bytesOf("D\xE9" "but")})),
      // The description is UTF-16, the URL after it single-byte text.
      plainFrame("WXXX", concat({{1}, utf16(u"", false, true), bytesOf(OtherProgramsFile::kUrl), {0}})),
      // Flags a new frame would not have.
      plainFrame("TCON", concat({{0}, bytesOf(OtherProgramsFile::kGenre), {0}}), {0x40, 0}),
  };
  Bytes body;
  for (const Bytes& frame : file.frames) body.insert(body.end(), frame.begin(), frame.end());
  body.resize(body.size() + 600, 0);  // padding
  file.tag = tag(body);
  file.audio = audio;
  file.record = concat({bytesOf("TAG"), field("\xC7" "a va", 30, 0), field("Bj\xF6rk  ", 30, 0), field("", 30, 0),
                        bytesOf("2001"), field("Comment", 28, 0), Bytes{0, 5},
                        Bytes{static_cast<uint8_t>(OtherProgramsFile::kRecordGenre)}});
  return file;
}

}  // namespace tagdeck::testing
