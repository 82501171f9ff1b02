#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tagdeck::audio {

// How many bytes from the start of a file the WAV analysis looks at.
inline constexpr std::size_t kWavHeaderLength = 36;

// The fields of a canonical PCM RIFF header at their fixed offsets; bytes a short file
// lacks read as zero.
struct WavHeader {
  bool riff = false;  // the file starts with "RIFF", case counting
  int16_t channels = 0;
  int16_t bits = 0;
  uint32_t sampleRate = 0;  // Hz
};

WavHeader parseWavHeader(std::span<const uint8_t> fileStart);

// Bits per second; overflow (6) outside the 32-bit range.
int32_t wavBitrate(uint32_t sampleRate, int16_t channels, int16_t bits);

// The play length in whole seconds of a file of fileLength bytes, less 1000 bytes for the
// header, rounded half to even. Division by zero (11) for bit rate 0, overflow (6).
int32_t wavLengthSeconds(uint64_t fileLength, int32_t bitrate);

}  // namespace tagdeck::audio
