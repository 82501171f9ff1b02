/*
 * Reads a WAV file's facts at fixed header offsets and offers two numeric helpers. ReadWavInfo
 * takes the file's length and its first bytes, zero-filled, and passes them to
 * ReadWavInfoFromBytes, which fills a WavInfoRecord. The channels, bits and sample rate are read
 * before the RIFF check, where a "fmt " chunk at byte 12 would hold them. FloatMod gives a floored
 * remainder. ConvertBase uses it to rewrite a digit string in another base by way of a double.
 */
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/header_bytes.h"
#include "audio/int32_arithmetic.h"
#include "audio/mod1.h"
#include "platform/file.h"
#include "platform/numbers.h"
#include "tagdeck/error.h"

namespace tagdeck {
namespace {

constexpr const char* kReadSource = "ReadWavInfo";

constexpr std::size_t kChannelsOffset = 22;
constexpr std::size_t kSampleRateOffset = 24;
constexpr std::size_t kBitsOffset = 34;

// The play length counts the whole file less 1000 bytes for the header.
constexpr double kHeaderBits = 8000;

// Case does not count: 'a' and 'A' are both 10, and 'z' is 35; any other character gives -1, which
// ConvertBase rejects.
int digitValue(char c) {
  char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper >= '0' && upper <= '9') return upper - '0';
  if (upper >= 'A' && upper <= 'Z') return upper - 'A' + 10;
  return -1;
}

char digitCharacter(int value) { return value < 10 ? static_cast<char>('0' + value) : static_cast<char>('A' + value - 10); }

}  // namespace

// The remainder takes the sign of b: FloatMod(-7, 3) = -7 - floor(-2.33) * 3 = 2.
double FloatMod(double a, double b) {
  if (b == 0) raise(errDivisionByZero, "FloatMod");
  double quotient = a / b;
  if (!std::isfinite(quotient)) raise(errOverflow, "FloatMod");
  return a - std::floor(quotient) * b;
}

std::string ConvertBase(const std::string& text, int16_t fromBase, int16_t toBase) {
  const std::string kError = "Error";
  if (text.empty() || fromBase < 2 || fromBase > 36 || toBase < 1 || toBase > 36) return kError;

  double value = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    int digit = digitValue(text[i]);
    if (digit < 0 || digit >= fromBase) return kError;
    // Each digit is weighted by its place, so "1F" in base 16 gives 1 * 16 + 15 = 31.
    double position = static_cast<double>(text.size() - 1 - i);
    value += digit * std::pow(static_cast<double>(fromBase), position);
  }
  // A value too large for a double has no digits; in base 1 no value above 0 ever has.
  if (!std::isfinite(value) || (toBase == 1 && value > 0)) return kError;

  std::string result;
  // A do-while makes a value of 0 still give the digit "0"; each remainder is put in front, so 6
  // in base 2 builds "0", then "10", then "110".
  do {
    double remainder = FloatMod(value, toBase);
    // Digits of values past the precision of a double are not to be trusted.
    if (!(remainder >= 0 && remainder < toBase)) return kError;
    value = (value - remainder) / toBase;
    result.insert(result.begin(), digitCharacter(static_cast<int>(remainder)));
  } while (value > 0);
  return result;
}

bool ReadWavInfoFromBytes(std::span<const uint8_t> fileStart, uint64_t fileLength, WavInfoRecord& info) {
  audio::HeaderBytes bytes(fileStart);
  info.FileSize = std::to_string(fileLength);
  info.Channels = bytes.int16LittleEndian(kChannelsOffset);
  info.Bits = bytes.int16LittleEndian(kBitsOffset);
  uint32_t sampleRate = bytes.uint32LittleEndian(kSampleRateOffset);
  // A file that is not RIFF returns false with only FileSize, Channels and Bits set.
  if (!bytes.holds(0, "RIFF")) return false;

  info.Frequency = std::to_string(sampleRate);
  int32_t bitsPerFrame = static_cast<int32_t>(info.Channels) * info.Bits;
  info.Bitrate = audio::multiplyInt32(audio::toInt32(sampleRate, kReadSource), bitsPerFrame, kReadSource);
  if (info.Bitrate == 0) raise(errDivisionByZero, kReadSource);
  // A 1,001,000-byte file at 1,411,200 bit/s gives (8,008,000 - 8000) / 1,411,200 ≈ 5.67, stored
  // as 6.
  double lengthInBits = static_cast<double>(fileLength) * 8 - kHeaderBits;
  try {
    info.LengthSeconds = platform::roundToInt32(lengthInBits / info.Bitrate);
  } catch (const RuntimeError& error) {
    throw error.withSource(kReadSource);
  }
  return true;
}

bool ReadWavInfo(const std::string& path) {
  uint64_t length = platform::fileLength(path);
  WavInfo.FileSize = std::to_string(length);
  std::vector<uint8_t> header;
  {
    platform::File file(path, platform::OpenMode::Read);
    header = file.readZeroFilled(0, kWavHeaderLength);
    file.close();
  }
  return ReadWavInfoFromBytes(header, length, WavInfo);
}

}  // namespace tagdeck
