// Real audio made at test time with sox and lame, checked against the parameters it was made with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "audio/generated_audio.h"
#include "audio/mpeg_header.h"
#include "audio/wav_header.h"
#include "support/temp_dir.h"

namespace tagdeck::audio {
namespace {

using testing::Bytes;
using testing::TempDir;

// The size check comes first, so text that would run past the end gives false instead of a read
// beyond the buffer.
bool holdsText(const Bytes& bytes, std::size_t offset, const std::string& text) {
  return bytes.size() >= offset + text.size() && std::equal(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

struct Mp3Analysis {
  MpegHeader header;
  PlayLength length;
};

// The header and play length of a whole file, from its bytes.
Mp3Analysis analyse(const Bytes& bytes) {
  // A file with no frame header cannot be analysed, so the test fails with an exception instead of
  // reading fields from an empty optional.
  std::optional<MpegHeader> header = findMpegHeader(bytes);
  if (!header) throw std::runtime_error("no frame header found");
  // The whole buffer's size is passed as the file length, so the length covers every byte, tags
  // included.
  return {*header, playLength(*header, bytes, bytes.size())};
}

class GeneratedAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test in this fixture needs both tools, so a machine without them skips the test
    // instead of failing it.
    if (!testing::audioToolsAvailable()) GTEST_SKIP() << "sox or lame is not installed";
  }

  // An MP3 of `seconds` seconds encoded from a tone at the given rate and channel count.
  std::string makeMp3(int sampleRate, int channels, int seconds, const std::string& options) {
    // Both names are fixed, so a second call within one test overwrites the first tone and MP3.
    std::string wav = dir.file("tone.wav");
    std::string mp3 = dir.file("tone.mp3");
    // The tone is always 16-bit; only the rate, channels, length and lame options vary.
    EXPECT_TRUE(testing::makeTone(wav, sampleRate, channels, 16, seconds));
    EXPECT_TRUE(testing::encodeMp3(wav, mp3, options));
    return mp3;
  }

  // A fresh directory is made for each test, so generated files never leak between tests.
  TempDir dir;
};

// name becomes the test's name. The last four fields are what the header and length are expected
// to report for the lame options given.
struct ConstantRateCase {
  const char* name;
  int sampleRate;
  int channels;
  const char* lameOptions;
  bool mpeg2;
  int32_t frequency;
  int32_t bitrate;
  ChannelMode channelMode;
};

class ConstantRateMp3 : public GeneratedAudio, public ::testing::WithParamInterface<ConstantRateCase> {};

TEST_P(ConstantRateMp3, ReportsTheEncodingParametersAndALengthFromTheFileSize) {
  const ConstantRateCase& c = GetParam();
  constexpr int kSeconds = 4;
  std::string mp3 = makeMp3(c.sampleRate, c.channels, kSeconds, c.lameOptions);
  Bytes bytes = testing::readFile(mp3);
  // A Xing header at 36 would make the length come from a frame count. This test needs the
  // constant-rate path, where the length comes from the file size.
  ASSERT_FALSE(holdsText(bytes, 36, "Xing"));

  const auto [header, length] = analyse(bytes);
  EXPECT_EQ(header.mpeg2, c.mpeg2);
  EXPECT_EQ(header.layer, 3);
  EXPECT_EQ(header.frequency, c.frequency);
  EXPECT_EQ(length.bitrate, c.bitrate);
  EXPECT_EQ(header.channelMode, c.channelMode);
  EXPECT_FALSE(header.crcProtected);
  EXPECT_FALSE(header.copyright);
  EXPECT_TRUE(header.original);
  EXPECT_EQ(header.emphasis, Emphasis::None);
  // Bitrate in kbps divided by 8 gives bytes per millisecond. At 128 kbps that is 16, so about
  // 64,000 bytes divide to 4,000 ms and then to 4 seconds. Each division truncates.
  uint64_t bytesPerMillisecond = static_cast<uint64_t>(c.bitrate) / 8;
  EXPECT_EQ(length.seconds, bytes.size() / bytesPerMillisecond / 1000);
  // Encoder delay and padding frames can move the size-based length by up to a second from the 4
  // seconds generated.
  EXPECT_NEAR(static_cast<double>(length.seconds), kSeconds, 1);
}

// The 22050, 24000 and 16000 Hz cases are MPEG-2 sample rates, so their headers report mpeg2. -b
// fixes the bitrate, -m picks stereo (s), mono (m) or joint stereo (j), and --resample sets the
// output rate. Without -m at 44100 Hz stereo, lame chose joint stereo.
INSTANTIATE_TEST_SUITE_P(
    Lame, ConstantRateMp3,
    ::testing::Values(
        ConstantRateCase{"Mpeg1At44100", 44100, 2, "-b 128 --resample 44.1", false, 44100, 128,
                         ChannelMode::JointStereo},
        ConstantRateCase{"Mpeg1At48000Stereo", 48000, 2, "-b 320 -m s --resample 48", false, 48000, 320,
                         ChannelMode::Stereo},
        ConstantRateCase{"Mpeg1At32000Mono", 32000, 1, "-b 32 -m m --resample 32", false, 32000, 32,
                         ChannelMode::Mono},
        ConstantRateCase{"Mpeg2At22050", 22050, 2, "-b 64 -m j --resample 22.05", true, 22050, 64,
                         ChannelMode::JointStereo},
        ConstantRateCase{"Mpeg2At24000Mono", 24000, 1, "-b 32 -m m --resample 24", true, 24000, 32,
                         ChannelMode::Mono},
        ConstantRateCase{"Mpeg2At16000Stereo", 16000, 2, "-b 24 -m s --resample 16", true, 16000, 24,
                         ChannelMode::Stereo}),
    [](const ::testing::TestParamInfo<ConstantRateCase>& param) { return std::string(param.param.name); });

TEST_F(GeneratedAudio, FlagsOfCrcCopyrightCopyAndEmphasis) {
  std::string mp3 = makeMp3(44100, 2, 2, "-b 128 -p -c -o -e 5");
  const MpegHeader header = analyse(testing::readFile(mp3)).header;
  EXPECT_TRUE(header.crcProtected);
  EXPECT_TRUE(header.copyright);
  EXPECT_FALSE(header.original);
  EXPECT_EQ(header.emphasis, Emphasis::Microseconds50_15);
}

TEST_F(GeneratedAudio, StereoVariableRateTakesLengthAndAverageFromTheXingCount) {
  constexpr int kSeconds = 6;
  std::string mp3 = makeMp3(44100, 2, kSeconds, "-V 4");
  Bytes bytes = testing::readFile(mp3);
  ASSERT_TRUE(holdsText(bytes, 36, "Xing")) << "lame put its header elsewhere";
  // Reads only the three low bytes of the big-endian count at 44 to 47, in the same way the engine
  // does, so the expected estimate uses the same number.
  int32_t frameCount = bytes.at(45) << 16 | bytes.at(46) << 8 | bytes.at(47);

  const PlayLength length = analyse(bytes).length;
  // The expected value comes from the same estimator, fed with this file's size and frame count,
  // so the test checks that analyse takes the Xing path.
  const PlayLength expected = estimateXingLength(bytes.size(), frameCount);
  EXPECT_EQ(length.seconds, expected.seconds);
  EXPECT_EQ(length.bitrate, expected.bitrate);
  // The first 57 frames count no time, so the estimate falls short by up to two seconds.
  EXPECT_NEAR(static_cast<double>(length.seconds), kSeconds - 1, 1);
  // The average bitrate is the file's bits per millisecond of estimated length. For example,
  // 96,000 bytes over 5 seconds gives 768,000 / 5,000 = 153.
  EXPECT_EQ(static_cast<uint64_t>(length.bitrate), bytes.size() * 8 / (length.seconds * 1000));
}

// Mono MPEG-1 and stereo MPEG-2 files put "Xing" at 21, not 36. Only 36 is looked at, so these
// files are measured as constant-rate from their header bitrate.
TEST_F(GeneratedAudio, MonoAndMpeg2VariableRateHeadersAreNotSeen) {
  struct Case {
    int sampleRate;
    int channels;
    const char* options;
    bool mpeg2;
  };
  for (Case c : {Case{44100, 1, "-V 4 -m m", false}, Case{22050, 2, "-V 4", true}}) {
    std::string mp3 = makeMp3(c.sampleRate, c.channels, 3, c.options);
    Bytes bytes = testing::readFile(mp3);
    // lame wrote the Xing header at 21 for both kinds, so an absent header is not the reason the
    // VBR path is skipped.
    ASSERT_TRUE(holdsText(bytes, 21, "Xing")) << c.mpeg2;

    const auto [header, length] = analyse(bytes);
    EXPECT_EQ(header.mpeg2, c.mpeg2);
    uint64_t bytesPerMillisecond = static_cast<uint64_t>(length.bitrate) / 8;
    // The length follows the constant-rate rule, bytes / (bitrate/8) / 1000, using whatever
    // bitrate the first frame header carries.
    EXPECT_EQ(length.seconds, bytes.size() / bytesPerMillisecond / 1000) << c.mpeg2;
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
  // An ASSERT, unlike in makeMp3, because nothing below can run without the WAV file.
  ASSERT_TRUE(testing::makeTone(wav, c.sampleRate, c.channels, c.bits, kSeconds));

  const Bytes bytes = testing::readFile(wav);
  const WavHeader header = parseWavHeader(bytes);
  EXPECT_TRUE(header.riff);
  EXPECT_EQ(header.channels, c.channels);
  EXPECT_EQ(header.bits, c.bits);
  EXPECT_EQ(header.sampleRate, static_cast<uint32_t>(c.sampleRate));
  const int32_t bitrate = wavBitrate(header.sampleRate, header.channels, header.bits);
  // Bits per second is rate * channels * bits. For example, 44100 * 2 * 16 = 1,411,200.
  EXPECT_EQ(bitrate, c.sampleRate * c.channels * c.bits);
  // The length divides down to whole seconds, so the header bytes on top of 2 seconds of samples
  // still give exactly 2.
  EXPECT_EQ(wavLengthSeconds(bytes.size(), bitrate), kSeconds);
}

INSTANTIATE_TEST_SUITE_P(Sox, GeneratedWav,
                         ::testing::Values(WavCase{8000, 1, 8}, WavCase{11025, 2, 8}, WavCase{12000, 1, 16},
                                           WavCase{16000, 1, 16}, WavCase{16000, 2, 8}, WavCase{22050, 2, 16},
                                           WavCase{32000, 1, 16}, WavCase{44100, 2, 16}, WavCase{48000, 2, 16},
                                           WavCase{96000, 1, 16}),
                         [](const ::testing::TestParamInfo<WavCase>& param) {
                           // Builds names such as "44100Hz2Channels16Bits", which are unique
                           // across the listed cases.
                           return std::to_string(param.param.sampleRate) + "Hz" +
                                  std::to_string(param.param.channels) + "Channels" +
                                  std::to_string(param.param.bits) + "Bits";
                         });

}  // namespace
}  // namespace tagdeck::audio
