/*
 * Finds the first MPEG audio frame header in a file's first 4096 bytes and fills Mp3Info with its
 * facts as display texts. ReadMp3Info reads that window and the file's length, closes the file,
 * and hands both to ReadMp3InfoFromBytes. ReadMp3InfoFromBytes locates the header and decodes
 * version, layer, bit rate, frequency and flags. It takes the length from the constant bit rate
 * or, when a Xing tag follows the header, from its frame count through EstimateXingLengthForSize.
 * Failures raise with the routine's source name, and fields written before a raise keep their new
 * values.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "audio/header_bytes.h"
#include "audio/int32_arithmetic.h"
#include "audio/mod1.h"
#include "platform/file.h"
#include "tagdeck/error.h"

namespace tagdeck {
namespace {

// The sources passed to raise, so an error names the routine that failed.
constexpr const char* kReadSource = "ReadMp3Info";
constexpr const char* kXingSource = "EstimateXingLength";

// The last offset at which a 4-byte frame header still fits the search window.
constexpr std::size_t kLastHeaderOffset = kMp3SearchWindow - 5;

constexpr std::size_t kXingTagOffset = 36;
// Only the lower three bytes of the big-endian frame count at offset 44 are used.
constexpr std::size_t kXingCountOffset = 45;
constexpr std::size_t kXingCountBytes = 3;

// The first frames of a Xing file count no time.
constexpr int32_t kXingLeadFrames = 57;
constexpr int32_t kFramesPerSecond = 38;
// Each third second counts one extra frame, so three seconds take 38 + 38 + 39 = 115 frames.
constexpr int32_t kFramesPerThreeSeconds = 3 * kFramesPerSecond + 1;

// One bit-rate table for all layers, in kbit/s by bit-rate index.
constexpr std::array<int32_t, 16> kMpeg1Bitrates = {24,  32,  40,  48,  56,  64,  80,  96,
                                                     112, 128, 160, 192, 224, 256, 320, 320};
// Index 0 yields 0 kbit/s, which the length step reports as division by zero.
constexpr std::array<int32_t, 16> kMpeg2Bitrates = {0,  8,  16, 24,  32,  40,  48,  56,
                                                    64, 80, 96, 112, 128, 144, 160, 176};
// MPEG 2.0 rates by sampling-frequency index; MPEG 1.0 doubles them.
constexpr std::array<int32_t, 4> kBaseFrequencies = {22050, 24000, 16000, 16000};

// Both tables are indexed by two-bit fields, so any byte value stays inside them.
constexpr std::array<const char*, 4> kChannelModes = {"Stereo", "Joint Stereo", "2 Channel", "Mono"};
constexpr std::array<const char*, 4> kEmphases = {"None", "50/15 microseconds", "unvalid", "CITT j. 17"};

const char* yesNo(bool yes) { return yes ? "Yes" : "No"; }

bool isMpeg2SecondByte(uint8_t value) { return ByteInRange(value, 242, 247); }

bool isAcceptedSecondByte(uint8_t value) { return isMpeg2SecondByte(value) || ByteInRange(value, 250, 255); }

// Looks for a 255 byte followed by an accepted second byte; a 255 with a wrong successor is passed
// over and the scan resumes one byte after it. Positions stop at kLastHeaderOffset, so the three
// bytes after the sync still lie in the window.
std::optional<std::size_t> findFrameHeader(const audio::HeaderBytes& bytes) {
  std::span<const uint8_t> window = bytes.bytes();
  std::size_t end = std::min(window.size(), kLastHeaderOffset + 1);
  for (std::size_t p = 0; p < end; ++p) {
    const void* sync = std::memchr(window.data() + p, 255, end - p);
    if (sync == nullptr) break;
    p = static_cast<std::size_t>(static_cast<const uint8_t*>(sync) - window.data());
    if (isAcceptedSecondByte(bytes.at(p + 1))) return p;
  }
  return std::nullopt;
}

const char* layerText(uint8_t secondByte) {
  // Second bytes 246-247 and 254-255 fall through to layer 1.
  if (ByteInRange(secondByte, 242, 243) || ByteInRange(secondByte, 250, 251)) return "layer 3";
  if (ByteInRange(secondByte, 244, 245) || ByteInRange(secondByte, 252, 253)) return "layer 2";
  return "layer 1";
}

// The frame count of a Xing header in the first frame, when there is one.
std::optional<int32_t> xingFrameCount(const audio::HeaderBytes& bytes, std::size_t header) {
  if (!bytes.holds(header + kXingTagOffset, "Xing")) return std::nullopt;
  // A header past offset 4048 would put the count beyond the window, and this raises invalid call.
  if (header + kXingCountOffset + kXingCountBytes > kMp3SearchWindow) raise(errInvalidCall, kReadSource);
  return static_cast<int32_t>(bytes.uint24BigEndian(header + kXingCountOffset));
}

int32_t xingSeconds(int32_t frameCount) {
  int32_t remaining = audio::subtractInt32(frameCount, kXingLeadFrames, kXingSource);
  // Fewer than 58 frames leave 0 seconds, which EstimateXingLengthForSize reports as division by
  // zero.
  int32_t seconds = 0;
  if (remaining > 0) {
    // Whole three-second groups at once; the loop below counts the last ones second by second.
    int32_t groups = (remaining - 1) / kFramesPerThreeSeconds;
    seconds = groups * 3;
    remaining -= groups * kFramesPerThreeSeconds;
  }
  while (remaining > 0) {
    ++seconds;
    remaining -= kFramesPerSecond + IsThirdSecond(seconds);
  }
  return seconds;
}

}  // namespace

bool ByteInRange(uint8_t value, uint8_t low, uint8_t high) { return low <= value && value <= high; }

int32_t IsThirdSecond(int32_t second) { return second % 3 == 0 ? 1 : 0; }

XingEstimate EstimateXingLengthForSize(uint64_t fileLength, int32_t frameCount) {
  int32_t seconds = xingSeconds(frameCount);
  constexpr uint64_t kLargestLength = std::numeric_limits<int32_t>::max() / 8;
  // The length in bits must fit int32_t, so more than 268435455 bytes raises overflow.
  if (fileLength > kLargestLength) raise(errOverflow, kXingSource);
  int32_t lengthInBits = static_cast<int32_t>(fileLength) * 8;
  int32_t milliseconds = audio::multiplyInt32(seconds, 1000, kXingSource);
  if (milliseconds == 0) raise(errDivisionByZero, kXingSource);
  // Bits per millisecond equal kbit/s: 4000000 bytes over 200 seconds give 32000000 / 200000 =
  // 160.
  return XingEstimate{std::to_string(lengthInBits / milliseconds), std::to_string(seconds)};
}

XingEstimate EstimateXingLength(const std::string& path, int32_t frameCount) {
  return EstimateXingLengthForSize(platform::fileLength(path), frameCount);
}

void ReadMp3InfoFromBytes(std::span<const uint8_t> fileStart, uint64_t fileLength, Mp3Info& info) {
  audio::HeaderBytes bytes(fileStart.first(std::min(fileStart.size(), kMp3SearchWindow)));
  if (std::optional<std::size_t> header = findFrameHeader(bytes)) {
    std::size_t p = *header;
    uint8_t versionAndLayer = bytes.at(p + 1);
    uint8_t rateAndFrequency = bytes.at(p + 2);
    uint8_t modeAndFlags = bytes.at(p + 3);
    bool mpeg2 = isMpeg2SecondByte(versionAndLayer);

    // A clear protection bit means the frame carries a CRC.
    info.CRC = yesNo((versionAndLayer & 0x01) == 0);
    info.MPEG = mpeg2 ? "MPEG 2.0" : "MPEG 1.0";
    info.Layer = layerText(versionAndLayer);
    // Two bits pick the rate, and MPEG 1.0 doubles it, so index 0 gives 44100 Hz.
    int32_t frequency = kBaseFrequencies[(rateAndFrequency >> 2) & 0x03] * (mpeg2 ? 1 : 2);
    info.Frequency = std::to_string(frequency) + " Hz";
    int32_t bitrate = (mpeg2 ? kMpeg2Bitrates : kMpeg1Bitrates)[rateAndFrequency >> 4];
    info.Bitrate = std::to_string(bitrate);

    // Bytes per millisecond; the length counts the whole file, tags included.
    int32_t bytesPerMillisecond = bitrate / 8;
    // The bit rate over 8 is bytes per millisecond: 128 kbit/s gives 16, so 4000000 bytes last
    // 4000000 / 16 / 1000 = 250 seconds. This runs before the Xing check, so a zero rate raises
    // for Xing files too.
    if (bytesPerMillisecond == 0) raise(errDivisionByZero, kReadSource);
    uint64_t constantRateSeconds = fileLength / static_cast<uint64_t>(bytesPerMillisecond) / 1000;

    // The Xing average replaces the bit rate taken from the header.
    if (std::optional<int32_t> frameCount = xingFrameCount(bytes, p)) {
      XingEstimate estimate = EstimateXingLengthForSize(fileLength, *frameCount);
      info.Bitrate = estimate.Bitrate;
      info.LengthSeconds = estimate.Seconds;
    } else {
      info.LengthSeconds = std::to_string(constantRateSeconds);
    }

    info.Copyright = yesNo((modeAndFlags & 0x08) != 0);
    info.Original = yesNo((modeAndFlags & 0x04) != 0);
    info.Emphasis = kEmphases[modeAndFlags & 0x03];
    info.Channels = kChannelModes[modeAndFlags >> 6];
  }
  // The size is set even when no header is found; the other fields then keep the caller's values.
  info.FileSize = std::to_string(fileLength);
}

void ReadMp3Info(const std::string& path, Mp3Info& info) {
  std::vector<uint8_t> fileStart;
  uint64_t length = 0;
  {
    // The file is closed before decoding begins, so an error raised while decoding leaves no file
    // open.
    platform::File file(path, platform::OpenMode::Read);
    fileStart = file.readZeroFilled(0, kMp3SearchWindow);
    length = file.length();
    file.close();
  }
  ReadMp3InfoFromBytes(fileStart, length, info);
}

}  // namespace tagdeck
