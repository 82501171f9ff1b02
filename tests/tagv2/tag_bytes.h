#pragma once

// Byte builders for tags, frames and the files that hold them.

#include <cstdint>
#include <string>
#include <vector>

#include "frames/clsF.h"
#include "support/temp_dir.h"
#include "tagv2/clsTv2.h"

namespace tagdeck::tagtest {

using testing::Bytes;
using testing::bytesOf;
using testing::concat;

// The 7-bit size coding, four bytes, most significant group first.
inline Bytes coded(uint32_t value) {
  return {static_cast<uint8_t>((value >> 21) & 0x7F), static_cast<uint8_t>((value >> 14) & 0x7F),
          static_cast<uint8_t>((value >> 7) & 0x7F), static_cast<uint8_t>(value & 0x7F)};
}

inline Bytes zeros(std::size_t count) { return Bytes(count, 0); }

// A frame header with the body's length, then the body.
inline Bytes frame(const std::string& code, const Bytes& body, Bytes flags = {0, 0}) {
  return concat({bytesOf(code), coded(static_cast<uint32_t>(body.size())), flags, body});
}

// A frame header that declares any size, without a body.
inline Bytes frameHeader(const std::string& code, Bytes sizeBytes, Bytes flags = {0, 0}) {
  return concat({bytesOf(code), sizeBytes, flags});
}

// A text frame body: encoding 0, then the text as given.
inline Bytes textBody(const std::string& text) { return concat({{0}, bytesOf(text)}); }

inline Bytes tagHeader(uint32_t size, uint8_t version = 3, uint8_t flags = 0) {
  return concat({bytesOf("RE3"), {version, 0, flags}, coded(size)});
}

// A whole tag: the header with the body's size, then the body.
inline Bytes tag(const Bytes& body, uint8_t version = 3, uint8_t flags = 0) {
  return concat({tagHeader(static_cast<uint32_t>(body.size()), version, flags), body});
}

// What follows a tag: some audio bytes and an RE3v1 record at the end.
inline Bytes audioPart() {
  Bytes audio = {0xFF, 0xFB, 0x90, 0x64, 0x00, 0x0F, 0xF0, 0x00, 0x52, 0x45, 0x33};
  Bytes record = concat({bytesOf("TAG"), Bytes(125, 0x41)});
  return concat({audio, record});
}

// The code and data of every frame the engine holds, in order.
inline std::vector<std::pair<std::string, std::string>> framesOf(const clsTv2& engine) {
  std::vector<std::pair<std::string, std::string>> frames;
  for (const FramePtr& f : engine.frames()) frames.emplace_back(f->frameid(), f->data());
  return frames;
}

inline std::vector<std::string> codesOf(const clsTv2& engine) {
  std::vector<std::string> codes;
  for (const FramePtr& f : engine.frames()) codes.push_back(f->frameid());
  return codes;
}

inline Bytes bodyOf(const FramePtr& f) {
  ByteArray bytes;
  f->getbytes(bytes);
  return bytes;
}

}  // namespace tagdeck::tagtest
