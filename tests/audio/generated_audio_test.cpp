// Real audio made at test time with sox and lame, checked against the parameters it was made with.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "audio/mod1.h"
#include "support/temp_dir.h"

namespace tagdeck {
namespace {

using testing::Bytes;
using testing::TempDir;

bool toolAvailable(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::string quoted(const std::string& path) { return "'" + path + "'"; }

// A sine tone of `seconds` seconds as PCM WAV.
bool makeTone(const std::string& path, int sampleRate, int channels, int bits, int seconds) {
  std::string command = "sox -n -r " + std::to_string(sampleRate) + " -c " + std::to_string(channels) + " -b " +
                        std::to_string(bits) + " " + quoted(path) + " synth " + std::to_string(seconds) +
                        " sine 440 >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

bool encode(const std::string& wav, const std::string& mp3, const std::string& options) {
  std::string command = "lame --quiet " + options + " " + quoted(wav) + " " + quoted(mp3) + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

bool holdsText(const Bytes& bytes, std::size_t offset, const std::string& text) {
  return bytes.size() >= offset + text.size() && std::equal(text.begin(), text.end(), bytes.begin() + offset);
}

class GeneratedAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!toolAvailable("sox") || !toolAvailable("lame")) GTEST_SKIP() << "sox or lame is not installed";
  }

  // An MP3 of `seconds` seconds encoded from a tone at the given rate and channel count.
  std::string makeMp3(int sampleRate, int channels, int seconds, const std::string& options) {
    std::string wav = dir.file("tone.wav");
    std::string mp3 = dir.file("tone.mp3");
    EXPECT_TRUE(makeTone(wav, sampleRate, channels, 16, seconds));
    EXPECT_TRUE(encode(wav, mp3, options));
    return mp3;
  }

  TempDir dir;
};

struct ConstantRateCase {
  const char* name;
  int sampleRate;
  int channels;
  const char* lameOptions;
  const char* mpeg;
  const char* frequency;
  const char* bitrate;
  const char* channelMode;
};

class ConstantRateMp3 : public GeneratedAudio, public ::testing::WithParamInterface<ConstantRateCase> {};

TEST_P(ConstantRateMp3, ReportsTheEncodingParametersAndALengthFromTheFileSize) {
  const ConstantRateCase& c = GetParam();
  constexpr int kSeconds = 4;
  std::string mp3 = makeMp3(c.sampleRate, c.channels, kSeconds, c.lameOptions);
  Bytes bytes = testing::readFile(mp3);
  ASSERT_FALSE(holdsText(bytes, 36, "Xing"));

  Mp3Info info;
  ReadMp3Info(mp3, info);
  EXPECT_EQ(info.MPEG, c.mpeg);
  EXPECT_EQ(info.Layer, "layer 3");
  EXPECT_EQ(info.Frequency, c.frequency);
  EXPECT_EQ(info.Bitrate, c.bitrate);
  EXPECT_EQ(info.Channels, c.channelMode);
  EXPECT_EQ(info.CRC, "No");
  EXPECT_EQ(info.Copyright, "No");
  EXPECT_EQ(info.Original, "Yes");
  EXPECT_EQ(info.Emphasis, "None");
  EXPECT_EQ(info.FileSize, std::to_string(bytes.size()));
  uint64_t bytesPerMillisecond = std::stoul(c.bitrate) / 8;
  EXPECT_EQ(info.LengthSeconds, std::to_string(bytes.size() / bytesPerMillisecond / 1000));
  EXPECT_NEAR(std::stoi(info.LengthSeconds), kSeconds, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Lame, ConstantRateMp3,
    ::testing::Values(
        ConstantRateCase{"Mpeg1At44100", 44100, 2, "-b 128 --resample 44.1", "MPEG 1.0", "44100 Hz", "128",
                         "Joint Stereo"},
        ConstantRateCase{"Mpeg1At48000Stereo", 48000, 2, "-b 320 -m s --resample 48", "MPEG 1.0", "48000 Hz", "320",
                         "Stereo"},
        ConstantRateCase{"Mpeg1At32000Mono", 32000, 1, "-b 32 -m m --resample 32", "MPEG 1.0", "32000 Hz", "32",
                         "Mono"},
        ConstantRateCase{"Mpeg2At22050", 22050, 2, "-b 64 -m j --resample 22.05", "MPEG 2.0", "22050 Hz", "64",
                         "Joint Stereo"},
        ConstantRateCase{"Mpeg2At24000Mono", 24000, 1, "-b 32 -m m --resample 24", "MPEG 2.0", "24000 Hz", "32",
                         "Mono"},
        ConstantRateCase{"Mpeg2At16000Stereo", 16000, 2, "-b 24 -m s --resample 16", "MPEG 2.0", "16000 Hz", "24",
                         "Stereo"}),
    [](const ::testing::TestParamInfo<ConstantRateCase>& param) { return std::string(param.param.name); });

TEST_F(GeneratedAudio, FlagsOfCrcCopyrightCopyAndEmphasis) {
  std::string mp3 = makeMp3(44100, 2, 2, "-b 128 -p -c -o -e 5");
  Mp3Info info;
  ReadMp3Info(mp3, info);
  EXPECT_EQ(info.CRC, "Yes");
  EXPECT_EQ(info.Copyright, "Yes");
  EXPECT_EQ(info.Original, "No");
  EXPECT_EQ(info.Emphasis, "50/15 microseconds");
}

TEST_F(GeneratedAudio, StereoVariableRateTakesLengthAndAverageFromTheXingCount) {
  constexpr int kSeconds = 6;
  std::string mp3 = makeMp3(44100, 2, kSeconds, "-V 4");
  Bytes bytes = testing::readFile(mp3);
  ASSERT_TRUE(holdsText(bytes, 36, "Xing")) << "lame put its header elsewhere";
  int32_t frameCount = bytes.at(45) << 16 | bytes.at(46) << 8 | bytes.at(47);

  Mp3Info info;
  ReadMp3Info(mp3, info);
  XingEstimate expected = EstimateXingLengthForSize(bytes.size(), frameCount);
  EXPECT_EQ(info.LengthSeconds, expected.Seconds);
  EXPECT_EQ(info.Bitrate, expected.Bitrate);
  // The first 57 frames count no time, so the estimate falls short by up to two seconds.
  EXPECT_NEAR(std::stoi(info.LengthSeconds), kSeconds - 1, 1);
  EXPECT_EQ(info.Bitrate, std::to_string(bytes.size() * 8 / (std::stoul(info.LengthSeconds) * 1000)));
}

TEST_F(GeneratedAudio, MonoAndMpeg2VariableRateHeadersAreNotSeen) {
  struct Case {
    int sampleRate;
    int channels;
    const char* options;
    const char* mpeg;
  };
  for (Case c : {Case{44100, 1, "-V 4 -m m", "MPEG 1.0"}, Case{22050, 2, "-V 4", "MPEG 2.0"}}) {
    std::string mp3 = makeMp3(c.sampleRate, c.channels, 3, c.options);
    Bytes bytes = testing::readFile(mp3);
    ASSERT_TRUE(holdsText(bytes, 21, "Xing")) << c.mpeg;

    Mp3Info info;
    ReadMp3Info(mp3, info);
    EXPECT_EQ(info.MPEG, c.mpeg);
    uint64_t bytesPerMillisecond = std::stoul(info.Bitrate) / 8;
    EXPECT_EQ(info.LengthSeconds, std::to_string(bytes.size() / bytesPerMillisecond / 1000)) << c.mpeg;
  }
}

struct WavCase {
  int sampleRate;
  int channels;
  int bits;
};

class GeneratedWav : public GeneratedAudio, public ::testing::WithParamInterface<WavCase> {};

TEST_P(GeneratedWav, ReportsTheParametersItWasMadeWith) {
  const WavCase& c = GetParam();
  constexpr int kSeconds = 2;
  std::string wav = dir.file("tone.wav");
  ASSERT_TRUE(makeTone(wav, c.sampleRate, c.channels, c.bits, kSeconds));

  EXPECT_TRUE(ReadWavInfo(wav));
  EXPECT_EQ(WavInfo.Channels, c.channels);
  EXPECT_EQ(WavInfo.Bits, c.bits);
  EXPECT_EQ(WavInfo.Frequency, std::to_string(c.sampleRate));
  EXPECT_EQ(WavInfo.Bitrate, c.sampleRate * c.channels * c.bits);
  EXPECT_EQ(WavInfo.LengthSeconds, kSeconds);
  EXPECT_EQ(WavInfo.FileSize, std::to_string(testing::readFile(wav).size()));
}

INSTANTIATE_TEST_SUITE_P(Sox, GeneratedWav,
                         ::testing::Values(WavCase{8000, 1, 8}, WavCase{11025, 2, 8}, WavCase{12000, 1, 16},
                                           WavCase{16000, 1, 16}, WavCase{16000, 2, 8}, WavCase{22050, 2, 16},
                                           WavCase{32000, 1, 16}, WavCase{44100, 2, 16}, WavCase{48000, 2, 16},
                                           WavCase{96000, 1, 16}),
                         [](const ::testing::TestParamInfo<WavCase>& param) {
                           return std::to_string(param.param.sampleRate) + "Hz" +
                                  std::to_string(param.param.channels) + "Channels" +
                                  std::to_string(param.param.bits) + "Bits";
                         });

}  // namespace
}  // namespace tagdeck
