#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "platform/bytes.h"

namespace tagdeck::audio {

// How many bytes from the start of a file the WAV analysis reads first: the RIFF header and
// the fields of a "fmt " chunk at byte 12, where nearly every file has it.
inline constexpr std::size_t kWavHeaderLength = 36;

// count bytes of the file from offset on; bytes past its end read as zero.
using ReadZeroFilled = std::function<platform::Bytes(uint64_t offset, std::size_t count)>;

// The fields of a PCM RIFF file's first "fmt " chunk; bytes a short file lacks read as zero.
// A file that is not RIFF, or has no "fmt " chunk, gets the fields where a "fmt " chunk at
// byte 12 would hold them.
struct WavHeader {
  bool riff = false;  // the file starts with "RIFF", case counting
  int16_t channels = 0;
  int16_t bits = 0;
  uint32_t sampleRate = 0;  // Hz
  bool formatMissing = false;  // RIFF, but no "fmt " chunk: no facts to give
  uint64_t uncountedLength = 0;  // the chunks before "fmt " other than "data", not counted as play time
};

// Walks the chunks from byte 12 to the first "fmt " chunk: fileStart holds the first bytes of
// the file (kWavHeaderLength of them do for a "fmt " chunk at byte 12); readMore reads the
// chunk headers beyond them, one read a chunk.
WavHeader parseWavHeader(std::span<const uint8_t> fileStart, uint64_t fileLength, const ReadZeroFilled& readMore);

// A file held whole in memory.
WavHeader parseWavHeader(std::span<const uint8_t> file);

// Bits per second; overflow (6) outside the 32-bit range.
int32_t wavBitrate(uint32_t sampleRate, int16_t channels, int16_t bits);

// The play length in whole seconds of a file of fileLength bytes, less 1000 bytes for the
// header, rounded half to even. Division by zero (11) for bit rate 0, overflow (6).
int32_t wavLengthSeconds(uint64_t fileLength, int32_t bitrate);

}  // namespace tagdeck::audio
