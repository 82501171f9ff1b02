#pragma once

#include <cstdint>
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

void ReadMp3Info(const std::string& path, Mp3Info& info);
bool ReadWavInfo(const std::string& path);

bool ByteInRange(uint8_t value, uint8_t low, uint8_t high);
XingEstimate EstimateXingLength(const std::string& path, int32_t frameCount);
int32_t IsThirdSecond(int32_t second);
std::string ConvertBase(const std::string& text, int16_t fromBase, int16_t toBase);
double FloatMod(double a, double b);

}  // namespace tagdeck
