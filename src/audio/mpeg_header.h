#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tagdeck::audio {

// How many bytes from the start of a file the search for a frame header looks at.
inline constexpr std::size_t kMpegSearchWindow = 4096;
// How many bytes from a frame header on the analysis reads: the header and a Xing count.
inline constexpr std::size_t kMpegHeaderSpan = 48;

enum class ChannelMode : uint8_t { Stereo, JointStereo, DualChannel, Mono };
enum class Emphasis : uint8_t { None, Microseconds50_15, Reserved, CcittJ17 };

// The facts of the first MPEG audio frame header in a file.
struct MpegHeader {
  std::size_t offset = 0;  // of the header in the file
  bool mpeg2 = false;      // MPEG 2.0; MPEG 1.0 otherwise
  int layer = 3;
  bool crcProtected = false;
  int32_t frequency = 0;  // Hz
  int32_t bitrate = 0;    // kbit/s, from the bit-rate table
  bool copyright = false;
  bool original = false;
  Emphasis emphasis = Emphasis::None;
  ChannelMode channelMode = ChannelMode::Stereo;
};

// The first frame header within the search window of a file's first bytes; bytes past
// them read as zero. None when there is no header.
std::optional<MpegHeader> findMpegHeader(std::span<const uint8_t> fileStart);

// The play length and average bit rate of a file of fileLength bytes.
struct PlayLength {
  uint64_t seconds = 0;
  int32_t bitrate = 0;  // kbit/s
};

// A Xing header in the first frame gives the length by its frame count; otherwise the
// length is the file length at the header's constant bit rate (tags included). Errors:
// division by zero (11) for a bit rate below 8 kbit/s or a Xing count of no whole second,
// invalid call (5) for a Xing count past the search window, overflow (6).
PlayLength playLength(const MpegHeader& header, std::span<const uint8_t> fileStart, uint64_t fileLength);

// The Xing estimate of length and average bit rate from a frame count.
PlayLength estimateXingLength(uint64_t fileLength, int32_t frameCount);

}  // namespace tagdeck::audio
