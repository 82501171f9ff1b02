#include "audio/wav_header.h"

#include <algorithm>

#include "audio/int32_arithmetic.h"
#include "platform/numbers.h"
#include "tagdeck/error.h"

namespace tagdeck::audio {
namespace {

constexpr const char* kReadSource = "ReadWavInfo";

constexpr uint64_t kFirstChunk = 12;  // after "RIFF", the size and the form type
constexpr std::size_t kChunkHeaderLength = 8;  // the id and the little-endian body size

// Within the body of a "fmt " chunk.
constexpr std::size_t kChannelsOffset = 2;
constexpr std::size_t kSampleRateOffset = 4;
constexpr std::size_t kBitsOffset = 14;
constexpr std::size_t kFormatFieldsLength = 16;

// A file made of endless empty chunks must not cost endless reads.
constexpr int kMaxChunksBeforeFormat = 256;

// The play length counts the whole file less 1000 bytes for the header.
constexpr double kHeaderBits = 8000;

platform::Bytes zeroFilledCopy(std::span<const uint8_t> bytes, uint64_t offset, std::size_t count) {
  platform::Bytes copy(count, 0);
  if (offset < bytes.size()) {
    const std::span<const uint8_t> held = bytes.subspan(static_cast<std::size_t>(offset));
    std::copy_n(held.begin(), std::min(count, held.size()), copy.begin());
  }
  return copy;
}

void takeFormatFields(WavHeader& header, const platform::ByteReader& bytes, std::size_t body) {
  header.channels = bytes.int16LittleEndian(body + kChannelsOffset);
  header.bits = bytes.int16LittleEndian(body + kBitsOffset);
  header.sampleRate = bytes.uint32LittleEndian(body + kSampleRateOffset);
}

// A chunk's whole length: its body is padded to an even length. At most 2^32 + 8.
uint64_t chunkLength(uint32_t bodySize) { return kChunkHeaderLength + uint64_t{bodySize} + (bodySize & 1u); }

}  // namespace

WavHeader parseWavHeader(std::span<const uint8_t> fileStart, uint64_t fileLength, const ReadZeroFilled& readMore) {
  const platform::ByteReader start(fileStart);
  WavHeader header;
  header.riff = start.holds(0, "RIFF");
  takeFormatFields(header, start, kFirstChunk + kChunkHeaderLength);
  if (!header.riff) return header;

  // Each chunk's header is read with the fields it would hold as "fmt ", so that finding it
  // takes no read of its own; a "fmt " chunk at byte 12 lies inside the first bytes.
  const auto chunkAt = [&](uint64_t offset) {
    constexpr std::size_t count = kChunkHeaderLength + kFormatFieldsLength;
    const bool inStart = fileStart.size() >= fileLength ||
                         (offset <= fileStart.size() && count <= fileStart.size() - offset);
    return inStart ? zeroFilledCopy(fileStart, offset, count) : readMore(offset, count);
  };
  uint64_t offset = kFirstChunk;
  for (int walked = 0; walked < kMaxChunksBeforeFormat && offset < fileLength; ++walked) {
    const platform::Bytes bytes = chunkAt(offset);
    const platform::ByteReader chunk(bytes);
    // Its size is not checked, as at byte 12 it never was: too short a chunk lends its fields
    // the bytes after it.
    if (chunk.holds(0, "fmt ")) {
      takeFormatFields(header, chunk, kChunkHeaderLength);
      return header;
    }
    const uint64_t length = chunkLength(chunk.uint32LittleEndian(4));
    if (length > fileLength - offset) break;  // it runs past the end: no chunk follows
    if (!chunk.holds(0, "data")) header.uncountedLength += length;
    offset += length;
  }
  header.formatMissing = true;
  return header;
}

WavHeader parseWavHeader(std::span<const uint8_t> file) {
  return parseWavHeader(file, file.size(),
                        [file](uint64_t offset, std::size_t count) { return zeroFilledCopy(file, offset, count); });
}

int32_t wavBitrate(uint32_t sampleRate, int16_t channels, int16_t bits) {
  const int32_t bitsPerFrame = static_cast<int32_t>(channels) * bits;
  return multiplyInt32(toInt32(sampleRate, kReadSource), bitsPerFrame, kReadSource);
}

int32_t wavLengthSeconds(uint64_t fileLength, int32_t bitrate) {
  if (bitrate == 0) raise(errDivisionByZero, kReadSource);
  const double lengthInBits = static_cast<double>(fileLength) * 8 - kHeaderBits;
  try {
    return platform::roundToInt32(lengthInBits / bitrate);
  } catch (const RuntimeError& error) {
    throw error.withSource(kReadSource);
  }
}

}  // namespace tagdeck::audio
