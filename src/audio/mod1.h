#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tagdeck {

// The facts of the first MPEG audio frame header, as display texts.
struct Mp3Info {
  std::string Bitrate;
  std::string Channels;
  std::string Copyright;
  std::string CRC;
  std::string Emphasis;
  std::string Frequency;
  std::string Layer;
  std::string LengthSeconds;
  std::string MPEG;
  std::string Original;
  std::string FileSize;
};

struct WavInfoRecord {
  int16_t Channels = 0;
  std::string Frequency;
  int16_t Bits = 0;
  int32_t Bitrate = 0;
  std::string FileSize;
  int32_t LengthSeconds = 0;
};

// Module data: one copy per thread, shared by every caller on that thread.
extern thread_local WavInfoRecord WavInfo;
extern thread_local int16_t TagV1Error;

struct XingEstimate {
  std::string Bitrate;  // average kbit/s
  std::string Seconds;
};

// How many bytes from the start of a file each analysis looks at.
inline constexpr std::size_t kMp3SearchWindow = 4096;
inline constexpr std::size_t kWavHeaderLength = 36;

// The analyses of a file by path. Errors are RuntimeErrors: the file errors of the platform
// (53 for a missing file, 75 for a path that is no regular file ...), division by zero (11),
// overflow (6), type mismatch (13), invalid argument (5). Fields written before an error keep
// their new values, later ones keep the caller's (or the earlier run's).
void ReadMp3Info(const std::string& path, Mp3Info& info);
bool ReadWavInfo(const std::string& path);

// The same analyses on bytes already read. `fileStart` holds the first bytes of the file;
// bytes past its end read as zero. `fileLength` is the length of the whole file.
void ReadMp3InfoFromBytes(std::span<const uint8_t> fileStart, uint64_t fileLength, Mp3Info& info);
bool ReadWavInfoFromBytes(std::span<const uint8_t> fileStart, uint64_t fileLength, WavInfoRecord& info);

bool ByteInRange(uint8_t value, uint8_t low, uint8_t high);
XingEstimate EstimateXingLength(const std::string& path, int32_t frameCount);
XingEstimate EstimateXingLengthForSize(uint64_t fileLength, int32_t frameCount);
int32_t IsThirdSecond(int32_t second);
std::string ConvertBase(const std::string& text, int16_t fromBase, int16_t toBase);
double FloatMod(double a, double b);

}  // namespace tagdeck
