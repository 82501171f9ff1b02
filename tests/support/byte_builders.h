#pragma once

// Byte builders for the files the library reads and writes: tags, frames, RE3v1 fields,
// MPEG and WAV audio.

#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace tagdeck::testing {

// A number in the tag's 7-bit size groups, four bytes, most significant group first.
inline Bytes coded(uint32_t value) {
  return {static_cast<uint8_t>((value >> 21) & 0x7F), static_cast<uint8_t>((value >> 14) & 0x7F),
          static_cast<uint8_t>((value >> 7) & 0x7F), static_cast<uint8_t>(value & 0x7F)};
}

inline Bytes zeros(std::size_t count) { return Bytes(count, 0); }

// Characters from byte codes, NULs included.
inline std::string chars(std::initializer_list<uint8_t> codes) { return std::string(codes.begin(), codes.end()); }

// A frame header with the body's length, then the body.
inline Bytes frame(const std::string& code, const Bytes& body, Bytes flags = {0, 0}) {
  return concat({bytesOf(code), coded(static_cast<uint32_t>(body.size())), flags, body});
}

// A version-2 frame: a three-character code, a 3-byte plain size, no flags.
inline Bytes version2Frame(const std::string& code, const Bytes& body) {
  const auto size = static_cast<uint32_t>(body.size());
  return concat({bytesOf(code), {static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size)}, body});
}

// A frame header that declares any size, without a body.
inline Bytes frameHeader(const std::string& code, Bytes sizeBytes, Bytes flags = {0, 0}) {
  return concat({bytesOf(code), sizeBytes, flags});
}

// A text frame body: encoding 0, then the text as given.
inline Bytes textBody(const std::string& text) { return concat({{0}, bytesOf(text)}); }

inline Bytes textFrame(const std::string& code, const std::string& text) { return frame(code, textBody(text)); }

inline Bytes tagHeader(uint32_t size, uint8_t version = 3, uint8_t flags = 0) {
  return concat({bytesOf("RE3"), {version, 0, flags}, coded(size)});
}

// A whole tag: the header with the body's size, then the body.
inline Bytes tag(const Bytes& body, uint8_t version = 3, uint8_t flags = 0) {
  return concat({tagHeader(static_cast<uint32_t>(body.size()), version, flags), body});
}

inline Bytes tagV2(std::initializer_list<Bytes> frames) { return tag(concat(frames)); }

// What follows a tag: some audio bytes and an RE3v1 record at the end.
inline Bytes audioPart() {
  Bytes audio = {0xFF, 0xFB, 0x90, 0x64, 0x00, 0x0F, 0xF0, 0x00, 0x52, 0x45, 0x33};
  Bytes record = concat({bytesOf("TAG"), Bytes(125, 0x41)});
  return concat({audio, record});
}

// An MP3-like stream: one MPEG 1 layer 3 frame header (128 kbit/s, 44100 Hz), then zeros.
inline Bytes mp3Audio(std::size_t size) {
  Bytes bytes(size, 0);
  const uint8_t header[] = {0xFF, 0xFB, 0x90, 0x64};
  for (std::size_t i = 0; i < sizeof header && i < size; ++i) bytes[i] = header[i];
  return bytes;
}

// An RE3v1 field: the text cut or padded to its width.
inline Bytes field(const std::string& text, std::size_t width, uint8_t pad = ' ') {
  Bytes bytes = bytesOf(text);
  bytes.resize(width, pad);
  return bytes;
}

inline Bytes littleEndian16(uint32_t value) { return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)}; }

inline Bytes littleEndian32(uint32_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
          static_cast<uint8_t>(value >> 24)};
}

// A RIFF chunk header that declares any size, without a body.
inline Bytes riffChunkHeader(const std::string& id, uint32_t size) {
  return concat({bytesOf(id), littleEndian32(size)});
}

// A RIFF chunk: the header with the body's size, the body, and a pad byte after an odd one.
inline Bytes riffChunk(const std::string& id, const Bytes& body) {
  Bytes chunk = concat({riffChunkHeader(id, static_cast<uint32_t>(body.size())), body});
  if (body.size() % 2 == 1) chunk.push_back(0);
  return chunk;
}

// The 16-byte body of a PCM "fmt " chunk.
inline Bytes formatBody(uint16_t channels, uint32_t rate, uint16_t bits) {
  const uint32_t blockAlign = channels * bits / 8u;
  return concat({littleEndian16(1), littleEndian16(channels), littleEndian32(rate), littleEndian32(rate * blockAlign),
                 littleEndian16(blockAlign), littleEndian16(bits)});
}

// "RIFF", the length of the rest, "WAVE", then the chunks as given.
inline Bytes riffFile(std::initializer_list<Bytes> chunks, const char* magic = "RIFF") {
  const Bytes rest = concat(chunks);
  return concat({bytesOf(magic), littleEndian32(static_cast<uint32_t>(rest.size() + 4)), bytesOf("WAVE"), rest});
}

// An RE3v1 record as other programs write one with a track number: fields padded with NULs,
// a comment of 28 bytes, a NUL, then the track byte.
inline Bytes trackRecord(const std::string& title, const std::string& comment, uint8_t track, uint8_t genre = 17) {
  return concat({bytesOf("TAG"), field(title, 30, 0), field("Artist", 30, 0), field("Album", 30, 0), field("1999", 4, 0),
                 field(comment, 28, 0), Bytes{0, track, genre}});
}

// A canonical PCM WAV header (44 bytes) for a file of fileSize bytes; the rest is silence.
inline Bytes wavFile(uint32_t fileSize, uint16_t channels, uint32_t rate, uint16_t bits, const char* magic = "RIFF") {
  Bytes file = concat({bytesOf(magic), littleEndian32(fileSize - 8), bytesOf("WAVE"),
                       riffChunk("fmt ", formatBody(channels, rate, bits)), riffChunkHeader("data", fileSize - 44)});
  file.resize(fileSize, 0);
  return file;
}

}  // namespace tagdeck::testing
