// The MPEG facts of real audio (made at test time with sox and lame) behind a tag.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "audio/generated_audio.h"
#include "support/byte_builders.h"
#include "support/temp_dir.h"
#include "tagdeck/RE3.h"

namespace tagdeck {
namespace {

using namespace testing;

constexpr std::array kMpegTexts{&RE3::Mp3FileLenghtInSeconds, &RE3::Mp3FileLenght, &RE3::Mp3Bitrate,
                                &RE3::Mp3Frequency,           &RE3::Mp3Channels,   &RE3::Mp3Copyright,
                                &RE3::Mp3CRC,                 &RE3::Mp3Emphasis,   &RE3::Mp3Layer,
                                &RE3::Mp3MPEG,                &RE3::Mp3Original};

// A tag whose first frame holds a frame header of other facts (MPEG 2.0, 8 kbit/s,
// 22050 Hz, mono): a search that does not skip the tag finds it.
Bytes tagWithFalseSync(std::size_t size, uint8_t version = 3) {
  const Bytes body = concat({frame("QPIC", concat({{0xFF, 0xF3, 0x10, 0xC0}, zeros(size)})), textFrame("TIT2", "Title")});
  return tag(body, version);
}

TEST(RE3GeneratedAudio, TheMpegFactsAreThoseOfTheAudioBehindTheTag) {
  if (!audioToolsAvailable()) GTEST_SKIP() << "sox or lame is not installed";
  TempDir dir;
  ASSERT_TRUE(makeTone(dir.file("tone.wav"), 44100, 2, 16, 10));
  ASSERT_TRUE(encodeMp3(dir.file("tone.wav"), dir.file("constant.mp3"), "-b 320"));
  ASSERT_TRUE(encodeMp3(dir.file("tone.wav"), dir.file("variable.mp3"), "-V 4"));
  const Bytes record = concat({bytesOf("TAG"), field("Title", 125)});
  struct Case {
    const char* name;
    Bytes tag;
    bool record;
  };
  const Case cases[] = {
      {"a 5 KB tag", tagWithFalseSync(5 * 1024), true},
      {"a 5 KB tag, no record", tagWithFalseSync(5 * 1024), false},
      {"a 300 KB tag", tagWithFalseSync(300 * 1024), true},
      {"a 300 KB tag of version 2", tagWithFalseSync(300 * 1024, 2), true},
  };
  for (const char* name : {"constant.mp3", "variable.mp3"}) {
    const Bytes audio = readFile(dir.file(name));
    RE3 bare;
    bare.ReadRE3(dir.file(name));
    ASSERT_EQ(bare.Mp3Frequency, "44100 Hz") << name;
    if (std::string(name) == "constant.mp3") {
      EXPECT_EQ(bare.Mp3Bitrate, "320");
      EXPECT_EQ(bare.Mp3FileLenghtInSeconds, "10");
    } else {
      // Length and average bit rate come from the frame count of lame's Xing header.
      ASSERT_EQ(std::string(audio.begin() + 36, audio.begin() + 40), "Xing");
    }
    for (const Case& c : cases) {
      const Bytes song = concat({c.tag, audio, c.record ? record : Bytes{}});
      writeFile(dir.file("song.mp3"), song);
      RE3 control;
      control.ReadRE3(dir.file("song.mp3"));
      for (auto text : kMpegTexts) EXPECT_EQ(control.*text, bare.*text) << name << ", " << c.name;
      EXPECT_EQ(control.Mp3FileSizeInBytes, static_cast<int32_t>(song.size())) << name << ", " << c.name;
      EXPECT_EQ(control.TAGv1Exists, c.record) << name << ", " << c.name;
    }
  }
}

}  // namespace
}  // namespace tagdeck
