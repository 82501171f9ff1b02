#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace tagdeck::testing {

// Byte builders for the files the control reads and writes.

// An MP3-like stream: one MPEG 1 layer 3 frame header (128 kbit/s, 44100 Hz), then zeros.
inline Bytes mp3Audio(std::size_t size) {
  Bytes bytes(size, 0);
  const uint8_t header[] = {0xFF, 0xFB, 0x90, 0x64};
  for (std::size_t i = 0; i < sizeof header && i < size; ++i) bytes[i] = header[i];
  return bytes;
}

// A number in the tag's 7-bit size groups.
inline Bytes sevenBitSize(uint32_t n) {
  return {static_cast<uint8_t>(n >> 21 & 0x7F), static_cast<uint8_t>(n >> 14 & 0x7F),
          static_cast<uint8_t>(n >> 7 & 0x7F), static_cast<uint8_t>(n & 0x7F)};
}

inline Bytes frame(const std::string& code, const Bytes& body) {
  return concat({bytesOf(code), sevenBitSize(static_cast<uint32_t>(body.size())), Bytes{0, 0}, body});
}

inline Bytes textFrame(const std::string& code, const std::string& text) {
  return frame(code, concat({Bytes{0}, bytesOf(text)}));
}

inline Bytes tagV2(std::initializer_list<Bytes> frames) {
  Bytes body = concat(frames);
  return concat({bytesOf("RE3"), Bytes{3, 0, 0}, sevenBitSize(static_cast<uint32_t>(body.size())), body});
}

inline Bytes field(const std::string& text, std::size_t width, uint8_t pad = ' ') {
  Bytes bytes = bytesOf(text);
  bytes.resize(width, pad);
  return bytes;
}

// A canonical PCM WAV header (44 bytes) for a file of fileSize bytes; the rest is silence.
inline Bytes wavFile(uint32_t fileSize, uint16_t channels, uint32_t rate, uint16_t bits, const char* magic = "RIFF") {
  auto le16 = [](uint32_t v) { return Bytes{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; };
  auto le32 = [](uint32_t v) {
    return Bytes{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                 static_cast<uint8_t>(v >> 24)};
  };
  uint32_t blockAlign = channels * bits / 8u;
  Bytes header = concat({bytesOf(magic), le32(fileSize - 8), bytesOf("WAVEfmt "), le32(16), le16(1), le16(channels),
                         le32(rate), le32(rate * blockAlign), le16(blockAlign), le16(bits), bytesOf("data"),
                         le32(fileSize - 44)});
  header.resize(fileSize, 0);
  return header;
}

}  // namespace tagdeck::testing
