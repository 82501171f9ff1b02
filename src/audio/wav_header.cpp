#include "audio/wav_header.h"

#include "audio/int32_arithmetic.h"
#include "platform/bytes.h"
#include "platform/numbers.h"
#include "tagdeck/error.h"

namespace tagdeck::audio {
namespace {

constexpr const char* kReadSource = "ReadWavInfo";

constexpr std::size_t kChannelsOffset = 22;
constexpr std::size_t kSampleRateOffset = 24;
constexpr std::size_t kBitsOffset = 34;

// The play length counts the whole file less 1000 bytes for the header.
constexpr double kHeaderBits = 8000;

}  // namespace

WavHeader parseWavHeader(std::span<const uint8_t> fileStart) {
  const platform::ByteReader bytes(fileStart);
  WavHeader header;
  header.riff = bytes.holds(0, "RIFF");
  header.channels = bytes.int16LittleEndian(kChannelsOffset);
  header.bits = bytes.int16LittleEndian(kBitsOffset);
  header.sampleRate = bytes.uint32LittleEndian(kSampleRateOffset);
  return header;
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
