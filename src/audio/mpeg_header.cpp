#include "audio/mpeg_header.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "audio/int32_arithmetic.h"
#include "platform/bytes.h"
#include "tagdeck/error.h"

namespace tagdeck::audio {
namespace {

constexpr const char* kReadSource = "ReadMp3Info";
constexpr const char* kXingSource = "EstimateXingLength";

// The last offset at which a 4-byte frame header still fits the search window.
constexpr std::size_t kLastHeaderOffset = kMpegSearchWindow - 5;

constexpr std::size_t kXingTagOffset = 36;
// Only the lower three bytes of the big-endian frame count at offset 44 are used.
constexpr std::size_t kXingCountOffset = 45;
constexpr std::size_t kXingCountBytes = 3;
static_assert(kXingCountOffset + kXingCountBytes == kMpegHeaderSpan);

// The first frames of a Xing file count no time.
constexpr int32_t kXingLeadFrames = 57;
constexpr int32_t kFramesPerSecond = 38;
constexpr int32_t kFramesPerThreeSeconds = 3 * kFramesPerSecond + 1;

// One bit-rate table for all layers, in kbit/s by bit-rate index.
constexpr std::array<int32_t, 16> kMpeg1Bitrates = {24,  32,  40,  48,  56,  64,  80,  96,
                                                     112, 128, 160, 192, 224, 256, 320, 320};
constexpr std::array<int32_t, 16> kMpeg2Bitrates = {0,  8,  16, 24,  32,  40,  48,  56,
                                                    64, 80, 96, 112, 128, 144, 160, 176};
// MPEG 2.0 rates by sampling-frequency index; MPEG 1.0 doubles them.
constexpr std::array<int32_t, 4> kBaseFrequencies = {22050, 24000, 16000, 16000};

bool byteInRange(uint8_t value, uint8_t low, uint8_t high) { return low <= value && value <= high; }

// 1 for every third second, whose second counts one frame more; else 0.
int32_t isThirdSecond(int32_t second) { return second % 3 == 0 ? 1 : 0; }

bool isMpeg2SecondByte(uint8_t value) { return byteInRange(value, 242, 247); }

bool isAcceptedSecondByte(uint8_t value) { return isMpeg2SecondByte(value) || byteInRange(value, 250, 255); }

std::optional<std::size_t> findSync(const platform::ByteReader& bytes) {
  std::span<const uint8_t> window = bytes.bytes();
  const std::size_t end = std::min(window.size(), kLastHeaderOffset + 1);
  for (std::size_t p = 0; p < end; ++p) {
    const void* sync = std::memchr(window.data() + p, 255, end - p);
    if (sync == nullptr) break;
    p = static_cast<std::size_t>(static_cast<const uint8_t*>(sync) - window.data());
    if (isAcceptedSecondByte(bytes.at(p + 1))) return p;
  }
  return std::nullopt;
}

int layerOf(uint8_t secondByte) {
  if (byteInRange(secondByte, 242, 243) || byteInRange(secondByte, 250, 251)) return 3;
  if (byteInRange(secondByte, 244, 245) || byteInRange(secondByte, 252, 253)) return 2;
  return 1;
}

platform::ByteReader searchWindow(std::span<const uint8_t> fileStart) {
  return platform::ByteReader(fileStart.first(std::min(fileStart.size(), kMpegSearchWindow)));
}

// The frame count of a Xing header in the first frame, when there is one.
std::optional<int32_t> xingFrameCount(const platform::ByteReader& bytes, std::size_t header) {
  if (!bytes.holds(header + kXingTagOffset, "Xing")) return std::nullopt;
  if (header + kXingCountOffset + kXingCountBytes > kMpegSearchWindow) raise(errInvalidCall, kReadSource);
  return static_cast<int32_t>(bytes.uint24BigEndian(header + kXingCountOffset));
}

int32_t xingSeconds(int32_t frameCount) {
  int32_t remaining = subtractInt32(frameCount, kXingLeadFrames, kXingSource);
  int32_t seconds = 0;
  if (remaining > 0) {
    // Whole three-second groups at once; the loop below counts the last ones second by second.
    const int32_t groups = (remaining - 1) / kFramesPerThreeSeconds;
    seconds = groups * 3;
    remaining -= groups * kFramesPerThreeSeconds;
  }
  while (remaining > 0) {
    ++seconds;
    remaining -= kFramesPerSecond + isThirdSecond(seconds);
  }
  return seconds;
}

}  // namespace

std::optional<MpegHeader> findMpegHeader(std::span<const uint8_t> fileStart) {
  const platform::ByteReader bytes = searchWindow(fileStart);
  const std::optional<std::size_t> sync = findSync(bytes);
  if (!sync) return std::nullopt;
  const std::size_t p = *sync;
  const uint8_t versionAndLayer = bytes.at(p + 1);
  const uint8_t rateAndFrequency = bytes.at(p + 2);
  const uint8_t modeAndFlags = bytes.at(p + 3);

  MpegHeader header;
  header.offset = p;
  header.mpeg2 = isMpeg2SecondByte(versionAndLayer);
  header.layer = layerOf(versionAndLayer);
  header.crcProtected = (versionAndLayer & 0x01) == 0;
  header.frequency = kBaseFrequencies[(rateAndFrequency >> 2) & 0x03] * (header.mpeg2 ? 1 : 2);
  header.bitrate = (header.mpeg2 ? kMpeg2Bitrates : kMpeg1Bitrates)[rateAndFrequency >> 4];
  header.copyright = (modeAndFlags & 0x08) != 0;
  header.original = (modeAndFlags & 0x04) != 0;
  header.emphasis = static_cast<Emphasis>(modeAndFlags & 0x03);
  header.channelMode = static_cast<ChannelMode>(modeAndFlags >> 6);
  return header;
}

PlayLength estimateXingLength(uint64_t fileLength, int32_t frameCount) {
  const int32_t seconds = xingSeconds(frameCount);
  constexpr uint64_t kLargestLength = std::numeric_limits<int32_t>::max() / 8;
  if (fileLength > kLargestLength) raise(errOverflow, kXingSource);
  const int32_t lengthInBits = static_cast<int32_t>(fileLength) * 8;
  const int32_t milliseconds = multiplyInt32(seconds, 1000, kXingSource);
  if (milliseconds == 0) raise(errDivisionByZero, kXingSource);
  return PlayLength{static_cast<uint64_t>(seconds), lengthInBits / milliseconds};
}

PlayLength playLength(const MpegHeader& header, std::span<const uint8_t> fileStart, uint64_t fileLength) {
  // Bytes per millisecond; the length counts the whole file, tags included.
  const int32_t bytesPerMillisecond = header.bitrate / 8;
  if (bytesPerMillisecond == 0) raise(errDivisionByZero, kReadSource);
  if (std::optional<int32_t> frameCount = xingFrameCount(searchWindow(fileStart), header.offset)) {
    return estimateXingLength(fileLength, *frameCount);
  }
  return PlayLength{fileLength / static_cast<uint64_t>(bytesPerMillisecond) / 1000, header.bitrate};
}

}  // namespace tagdeck::audio
