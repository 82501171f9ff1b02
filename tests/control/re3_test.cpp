#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "audio/mod1.h"
#include "control/display_texts.h"
#include "control_files.h"
#include "forwarding_file_system.h"
#include "support/temp_dir.h"
#include "tagdeck/RE3.h"
#include "tagdeck/error.h"
#include "tagdeck/surface.h"
#include "support/errors.h"

namespace tagdeck {
namespace {

using tagdeck::testing::errorNumberOf;

using namespace testing;

// Records every sError the control raises.
struct ErrorLog {
  explicit ErrorLog(RE3& control) {
    control.sError.connect([this](int16_t& Error) { codes.push_back(Error); });
  }
  std::vector<int16_t> codes;
};


Bytes tagV1Record(const Bytes& title, const Bytes& artist, const Bytes& album, const std::string& year,
                  const std::string& comment, uint8_t genre, const std::string& marker = "TAG") {
  return concat({bytesOf(marker), title, artist, album, field(year, 4), field(comment, 30), Bytes{genre}});
}

// Makes a sparse file of the given length whose first bytes are given.
void writeSparse(const std::string& path, const Bytes& start, uint64_t length, const Bytes& end = {}) {
  writeFile(path, start);
  std::filesystem::resize_file(path, length - end.size());
  std::ofstream(path, std::ios::binary | std::ios::app).write(reinterpret_cast<const char*>(end.data()),
                                                             static_cast<std::streamsize>(end.size()));
}

// Refuses to open files in one mode, as a locked or write-protected place does.
class RefusingFileSystem final : public ForwardingFileSystem {
 public:
  explicit RefusingFileSystem(platform::OpenMode refused) : refused_(refused) {}
  int open(const std::string& path, platform::OpenMode mode, uint32_t permissions) override {
    if (mode == refused_) throw RuntimeError(errPermissionDenied, "open");
    return ForwardingFileSystem::open(path, mode, permissions);
  }

 private:
  platform::OpenMode refused_;
};

TEST(RE3Lifecycle, AFreshControlHoldsTheDefaults) {
  auto control = createObject("TagDeckOCX.RE3");
  ASSERT_TRUE(control);
  for (const auto& property : typeLibrary().properties) {
    Value value = getProperty(*control, property);
    switch (property.type) {
      case ValueType::Boolean: EXPECT_EQ(value, Value(false)) << property.name; break;
      case ValueType::Text: EXPECT_EQ(value, Value(std::string())) << property.name; break;
      case ValueType::Integer16: EXPECT_EQ(value, Value(int16_t{0})) << property.name; break;
      case ValueType::Integer32: EXPECT_EQ(value, Value(int32_t{0})) << property.name; break;
    }
  }
  EXPECT_EQ(createObject("tagdeckocx.re3") != nullptr, true);
  EXPECT_EQ(createObject("TagDeckOCX.Other"), nullptr);
}

TEST(RE3Save, NothingReadYetRaises8001AndTouchesNoFile) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), mp3Audio(1000));
  RE3 control;
  ErrorLog log(control);
  control.TAGv2Title = "Title";
  // Not a WAV file (it may fail), but ReadWAV never sets the file that the save writes.
  errorNumberOf([&] { control.ReadWAV(dir.file("song.mp3")); });
  control.SaveRE3();
  control.RemoveRE3Tagv2();
  EXPECT_EQ(log.codes, (std::vector<int16_t>{8001, 8001}));
  EXPECT_EQ(readFile(dir.file("song.mp3")), mp3Audio(1000));
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"song.mp3"});
}

TEST(RE3Save, ReadWavDoesNotChangeTheFileTheSaveWrites) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), mp3Audio(1000));
  Bytes wav = wavFile(1044, 2, 44100, 16);
  writeFile(dir.file("sound.wav"), wav);
  RE3 control;
  ErrorLog log(control);
  control.ReadRE3(dir.file("song.mp3"));
  control.ReadWAV(dir.file("sound.wav"));
  control.TAGv2Title = "Saved";
  control.SaveRE3();
  EXPECT_TRUE(log.codes.empty());
  EXPECT_EQ(readFile(dir.file("sound.wav")), wav);
  RE3 reader;
  reader.ReadRE3(dir.file("song.mp3"));
  EXPECT_EQ(reader.TAGv2Title, "Saved");
}

TEST(RE3Read, FillsSizeAndMpegFacts) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), mp3Audio(3500000));
  RE3 control;
  control.ReadRE3(dir.file("song.mp3"));
  EXPECT_EQ(control.Mp3FileSizeInBytes, 3500000);
  EXPECT_EQ(control.Mp3FileSize, sizeText(3500000));
  EXPECT_EQ(control.Mp3Layer, "layer 3");
  EXPECT_EQ(control.Mp3MPEG, "MPEG 1.0");
  EXPECT_EQ(control.Mp3Frequency, "44100 Hz");
  EXPECT_FALSE(control.Mp3FileLenghtInSeconds.empty());
  EXPECT_EQ(control.Mp3FileLenght, minutesSecondsText(decimalTextToInt32(control.Mp3FileLenghtInSeconds)));
  EXPECT_FALSE(control.TAGv2Exists);
  EXPECT_FALSE(control.TAGv1Exists);
}

TEST(RE3Read, AMissingFileKeepsTheSizeAndEmptiesTheRest) {
  TempDir dir;
  Bytes song = concat({tagV2({textFrame("TIT2", "Title")}), mp3Audio(2048),
                       tagV1Record(field("T", 30), field("A", 30), field("B", 30), "1999", "C", 17)});
  writeFile(dir.file("song.mp3"), song);
  RE3 control;
  control.ReadRE3(dir.file("song.mp3"));
  ASSERT_TRUE(control.TAGv1Exists);
  ASSERT_TRUE(control.TAGv2Exists);
  int32_t size = control.Mp3FileSizeInBytes;
  std::string sizeShown = control.Mp3FileSize;
  control.ReadRE3(dir.file("missing.mp3"));
  EXPECT_EQ(control.Mp3FileSizeInBytes, size);
  EXPECT_EQ(control.Mp3FileSize, sizeShown);
  for (auto* text : {&control.Mp3FileLenghtInSeconds, &control.Mp3FileLenght, &control.Mp3Bitrate,
                     &control.Mp3Layer, &control.Mp3MPEG, &control.TAGv2Title, &control.TAGv1Title}) {
    EXPECT_EQ(*text, "");
  }
  EXPECT_FALSE(control.TAGv1Exists);
  EXPECT_FALSE(control.TAGv2Exists);
  EXPECT_EQ(control.TAGv1GenreIndex, 17);
  EXPECT_EQ(control.display().label("Label3").caption, "");
}

TEST(RE3Read, AFailedMpegAnalysisKeepsTheTextsItWroteAndEmptiesTheRest) {
  TempDir dir;
  // MPEG 2.0 layer 3 with CRC and bit-rate index 0: the length divides by zero.
  Bytes song(3000, 0);
  song[0] = 255, song[1] = 242, song[2] = 0, song[3] = 192;
  writeFile(dir.file("free.mp3"), song);
  writeFile(dir.file("song.mp3"), mp3Audio(5000));
  RE3 control;
  control.ReadRE3(dir.file("song.mp3"));
  control.ReadRE3(dir.file("free.mp3"));
  EXPECT_EQ(control.Mp3FileSizeInBytes, 3000);
  EXPECT_EQ(control.Mp3CRC, "Yes");
  EXPECT_EQ(control.Mp3MPEG, "MPEG 2.0");
  EXPECT_EQ(control.Mp3Layer, "layer 3");
  EXPECT_EQ(control.Mp3Frequency, "22050 Hz");
  EXPECT_EQ(control.Mp3Bitrate, "0");
  for (auto* text : {&control.Mp3FileLenghtInSeconds, &control.Mp3FileLenght, &control.Mp3Channels,
                     &control.Mp3Copyright, &control.Mp3Original, &control.Mp3Emphasis}) {
    EXPECT_EQ(*text, "");
  }
}

TEST(RE3Read, NoFrameHeaderGivesEmptyMpegTextsAndLength) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), mp3Audio(5000));
  writeFile(dir.file("silence.mp3"), Bytes(5000, 0));
  RE3 control;
  control.ReadRE3(dir.file("song.mp3"));
  control.ReadRE3(dir.file("silence.mp3"));
  EXPECT_EQ(control.Mp3FileSizeInBytes, 5000);
  EXPECT_EQ(control.Mp3FileSize, sizeText(5000));
  for (auto* text : {&control.Mp3FileLenghtInSeconds, &control.Mp3FileLenght, &control.Mp3Bitrate,
                     &control.Mp3Frequency, &control.Mp3Channels, &control.Mp3Copyright, &control.Mp3CRC,
                     &control.Mp3Emphasis, &control.Mp3Layer, &control.Mp3MPEG, &control.Mp3Original}) {
    EXPECT_EQ(*text, "");
  }
}

TEST(RE3Read, TakesTheRecordAsStoredWithItsCuts) {
  TempDir dir;
  Bytes record = tagV1Record(field("Title", 30, 0), field("Art\xE9  ", 30, 0), field("Album", 30, 0), "1999",
                             "Comment   ", 255, "tag");
  writeFile(dir.file("song.mp3"), concat({mp3Audio(500), record}));
  RE3 control;
  control.TAGv1Genre = "x";
  control.ReadRE3(dir.file("song.mp3"));
  EXPECT_TRUE(control.TAGv1Exists);
  EXPECT_EQ(control.TAGv1Title, "Title");
  // Spaces before the NULs stay: the NUL cut comes after the space strip.
  EXPECT_EQ(control.TAGv1Artist, "Art\xC3\xA9  ");
  EXPECT_EQ(control.TAGv1Album, std::string("Album") + std::string(25, '\0'));
  EXPECT_EQ(control.TAGv1Created, "1999");
  EXPECT_EQ(control.TAGv1Comment, "Comment");
  EXPECT_EQ(control.TAGv1GenreIndex, 255);
  EXPECT_EQ(control.TAGv1Genre, "");
  EXPECT_EQ(control.display().label("Label3").caption, "Art\xC3\xA9  ");
}

TEST(RE3Read, ASecondFileWithoutRecordKeepsOnlyTheGenreIndex) {
  TempDir dir;
  writeFile(dir.file("a.mp3"), concat({mp3Audio(500), tagV1Record(field("T", 30), field("A", 30), field("B", 30),
                                                                    "2001", "C", 17)}));
  writeFile(dir.file("b.mp3"), mp3Audio(500));
  RE3 control;
  control.ReadRE3(dir.file("a.mp3"));
  EXPECT_EQ(control.display().label("Label3").caption, "A");
  control.ReadRE3(dir.file("b.mp3"));
  EXPECT_FALSE(control.TAGv1Exists);
  for (auto* text : {&control.TAGv1Title, &control.TAGv1Artist, &control.TAGv1Album, &control.TAGv1Created,
                     &control.TAGv1Comment, &control.TAGv1Genre}) {
    EXPECT_EQ(*text, "");
  }
  EXPECT_EQ(control.TAGv1GenreIndex, 17);
  EXPECT_EQ(control.display().label("Label3").caption, "");
}

TEST(RE3Read, TakesTheTagTextsUnchangedAndDecoded) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), concat({tagV2({textFrame("TPE1", "Art\xE9"), textFrame("TCON", "(13)"),
                                                 textFrame("TIT2", "Title"), textFrame("TRCK", "7")}),
                                          mp3Audio(1000)}));
  RE3 control;
  control.TAGv2Album = "stale";
  control.ReadRE3(dir.file("song.mp3"));
  EXPECT_TRUE(control.TAGv2Exists);
  EXPECT_EQ(control.TAGv2Artist, "Art\xC3\xA9");
  EXPECT_EQ(control.TAGv2Genre, "(13)");
  EXPECT_EQ(control.TAGv2Title, "Title");
  EXPECT_EQ(control.TAGv2Track, "7");
  EXPECT_EQ(control.TAGv2Album, "");
  EXPECT_EQ(control.Mp3Layer, "layer 3");
}

TEST(RE3Read, AFileOfTwoGibibytesKeepsThePreviousSize) {
  TempDir dir;
  writeFile(dir.file("small.mp3"), mp3Audio(1500));
  Bytes record = tagV1Record(field("Huge", 30), field("A", 30), field("B", 30), "2001", "C", 9);
  writeSparse(dir.file("huge.mp3"), mp3Audio(4096), (uint64_t{1} << 31) + 1000, record);
  RE3 control;
  control.ReadRE3(dir.file("small.mp3"));
  control.ReadRE3(dir.file("huge.mp3"));
  EXPECT_EQ(control.Mp3FileSizeInBytes, 1500);
  EXPECT_EQ(control.Mp3FileSize, sizeText(1500));
  EXPECT_TRUE(control.TAGv1Exists);
  EXPECT_EQ(control.TAGv1Title, "Huge");
  EXPECT_EQ(control.TAGv1GenreIndex, 9);
}

// Where each code first appears in the bytes.
std::vector<std::size_t> positionsOf(const Bytes& bytes, const std::vector<std::string>& codes) {
  std::string text(bytes.begin(), bytes.end());
  std::vector<std::size_t> positions;
  for (const auto& code : codes) positions.push_back(text.find(code));
  return positions;
}

TEST(RE3Save, WritesTheTwelveFramesInSaveOrderAndTheRecord) {
  TempDir dir;
  std::string path = dir.file("song.mp3");
  writeFile(path, concat({tagV2({textFrame("TCOP", "old"), textFrame("TPE1", "old"), textFrame("TIT2", "old")}),
                          mp3Audio(1000)}));
  RE3 control;
  ErrorLog log(control);
  control.ReadRE3(path);
  control.TAGv2Title = "Caf\xC3\xA9";
  control.TAGv2Comment = "A comment";
  control.TAGv2Url = "http://example.org";
  control.TAGv2Genre = "(17)";
  control.TAGv2Exists = false;  // a put triggers nothing and the save does not look at it
  control.TAGv1Title = std::string(30, 'x') + "y";
  control.TAGv1Created = "20";
  control.TAGv1Genre = "\x11";
  control.SaveRE3();
  EXPECT_TRUE(log.codes.empty());

  Bytes saved = readFile(path);
  auto positions = positionsOf(saved, {"TIT2", "TALB", "TPE1", "TCON", "TYER", "TENC", "COMM", "TRCK", "TOPE",
                                       "TCOM", "WXXX", "TCOP"});
  for (std::size_t i = 0; i < positions.size(); ++i) {
    ASSERT_NE(positions[i], std::string::npos) << i;
    if (i > 0) {
      EXPECT_LT(positions[i - 1], positions[i]) << i;
    }
  }
  Bytes expectedRecord = concat({bytesOf("TAG"), field(std::string(30, 'x'), 30), field("", 30), field("", 30),
                                 bytesOf("20  "), field("", 30), Bytes{17}});
  EXPECT_EQ(Bytes(saved.end() - 128, saved.end()), expectedRecord);

  RE3 reader;
  reader.ReadRE3(path);
  EXPECT_TRUE(reader.TAGv2Exists);
  EXPECT_EQ(reader.TAGv2Title, "Caf\xC3\xA9");
  EXPECT_EQ(reader.TAGv2Comment, "A comment");
  EXPECT_EQ(reader.TAGv2Url, "http://example.org");
  EXPECT_EQ(reader.TAGv2Genre, "(17)");
  EXPECT_EQ(reader.TAGv2Copyright, "old");  // as the first read left it
  EXPECT_EQ(reader.TAGv2Album, "");
  EXPECT_EQ(reader.TAGv1GenreIndex, 17);
  EXPECT_EQ(reader.TAGv1Created, "20");
}

TEST(RE3Save, AnExistingRecordIsReplacedInPlace) {
  TempDir dir;
  std::string path = dir.file("song.mp3");
  writeFile(path, concat({mp3Audio(1000), tagV1Record(field("T", 30), field("A", 30), field("B", 30), "1999", "", 3)}));
  RE3 control;
  control.ReadRE3(path);
  control.SaveRE3();
  auto lengthAfterFirstSave = std::filesystem::file_size(path);
  control.TAGv1Title = "Other";
  control.TAGv1Genre = "";
  control.SaveRE3();
  EXPECT_EQ(std::filesystem::file_size(path), lengthAfterFirstSave);
  control.ReadRE3(path);
  EXPECT_EQ(control.TAGv1Title, "Other");
  EXPECT_EQ(control.TAGv1GenreIndex, 32);
}

TEST(RE3Save, EachFailingWriteIsReportedOnceAndBothTogetherOnce) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("folder.mp3"));
  writeFile(dir.file("song.mp3"), mp3Audio(1000));
  struct Case {
    const char* name;
    std::string file;
    std::optional<platform::OpenMode> refused;
  };
  const Case cases[] = {
      {"both writes fail", dir.file("folder.mp3"), std::nullopt},
      {"the record write fails", dir.file("song.mp3"), platform::OpenMode::ReadWrite},
      {"the tag write fails", dir.file("song.mp3"), platform::OpenMode::CreateNew},
  };
  for (const auto& c : cases) {
    RE3 control;
    ErrorLog log(control);
    control.ReadRE3(c.file);
    std::optional<RefusingFileSystem> refusing;
    std::optional<platform::ScopedFileSystem> scoped;
    if (c.refused) {
      refusing.emplace(*c.refused);
      scoped.emplace(*refusing);
    }
    control.SaveRE3();
    EXPECT_EQ(log.codes, std::vector<int16_t>{10}) << c.name;
  }
}

TEST(RE3Remove, StripsTheTagAndLeavesTheRecordAndTheProperties) {
  TempDir dir;
  std::string path = dir.file("song.mp3");
  Bytes record = tagV1Record(field("T", 30), field("A", 30), field("B", 30), "1999", "", 3);
  writeFile(path, concat({tagV2({textFrame("TIT2", "Title")}), mp3Audio(1000), record}));
  RE3 control;
  ErrorLog log(control);
  control.ReadRE3(path);
  control.RemoveRE3Tagv2();
  EXPECT_TRUE(log.codes.empty());
  EXPECT_TRUE(control.TAGv2Exists);
  EXPECT_EQ(control.TAGv2Title, "Title");
  EXPECT_EQ(readFile(path), concat({mp3Audio(1000), record}));

  std::filesystem::create_directory(dir.file("folder.mp3"));
  control.ReadRE3(dir.file("folder.mp3"));
  control.RemoveRE3Tagv2();
  EXPECT_EQ(log.codes, std::vector<int16_t>{10});
}

TEST(RE3Event, HandlersGetTheCodeByReferenceAndCanLeave) {
  RE3 control;
  std::vector<int16_t> seen;
  int first = control.sError.connect([&](int16_t& Error) {
    seen.push_back(Error);
    Error = 1;
  });
  control.sError.connect([&](int16_t& Error) { seen.push_back(Error); });
  control.SaveRE3();
  control.sError.disconnect(first);
  control.RemoveRE3Tagv2();
  EXPECT_EQ(seen, (std::vector<int16_t>{8001, 1, 8001}));
}

TEST(RE3Wav, FillsTheWavPropertiesFromTheHeaderAndTheFileLength) {
  TempDir dir;
  writeFile(dir.file("sound.wav"), wavFile(1764044, 2, 44100, 16));
  RE3 control;
  control.ReadWAV(dir.file("sound.wav"));
  EXPECT_EQ(control.WAVFileSizeInBytes, 1764044);
  EXPECT_EQ(control.WAVFileSize, sizeText(1764044));
  EXPECT_EQ(control.WAVFrequency, 44100);
  EXPECT_EQ(control.WAVChannels, 2);
  EXPECT_EQ(control.WAVBits, 16);
  EXPECT_EQ(control.WAVBitrate, 1411200);
  EXPECT_EQ(control.WAVLenghtInSeconds, 10);
  EXPECT_EQ(control.WAVLenght, "0:10");
}

TEST(RE3Wav, LongLengthsDoNotOverflow) {
  TempDir dir;
  // 8000 Hz, mono, 8 bits: 64000 bit/s, so 40000 s take 320,001,000 bytes (sparse).
  writeSparse(dir.file("long.wav"), wavFile(44, 1, 8000, 8), 320001000);
  RE3 control;
  control.ReadWAV(dir.file("long.wav"));
  EXPECT_EQ(control.WAVLenghtInSeconds, 40000);
  EXPECT_EQ(control.WAVLenght, "666:40");
}

TEST(RE3Wav, TheWavRecordIsSharedByTheControlsOfAThread) {
  TempDir dir;
  writeFile(dir.file("sound.wav"), wavFile(1764044, 2, 44100, 16));
  Bytes rifx = wavFile(2000, 1, 8000, 8, "RIFX");
  writeFile(dir.file("other.wav"), rifx);
  RE3 first, second;
  first.ReadWAV(dir.file("sound.wav"));
  second.ReadWAV(dir.file("other.wav"));
  EXPECT_EQ(second.WAVFrequency, 44100);
  EXPECT_EQ(second.WAVBitrate, 1411200);
  EXPECT_EQ(second.WAVLenghtInSeconds, 10);
  EXPECT_EQ(second.WAVChannels, 1);
  EXPECT_EQ(second.WAVBits, 8);
  EXPECT_EQ(second.WAVFileSizeInBytes, 2000);

  // Another thread has a record of its own, with no frequency yet.
  std::thread([&] {
    RE3 fresh;
    fresh.WAVFrequency = 5;
    fresh.WAVLenghtInSeconds = 5;
    fresh.WAVBitrate = 5;
    fresh.WAVChannels = 5;
    EXPECT_EQ(errorNumberOf([&] { fresh.ReadWAV(dir.file("other.wav")); }), errTypeMismatch);
    // The length and the bit rate come before the frequency: they take the fresh record's zeros.
    EXPECT_EQ(fresh.WAVLenghtInSeconds, 0);
    EXPECT_EQ(fresh.WAVBitrate, 0);
    EXPECT_EQ(fresh.WAVFrequency, 5);
    EXPECT_EQ(fresh.WAVFileSizeInBytes, 0);
    EXPECT_EQ(fresh.WAVChannels, 5);
  }).join();
}

TEST(RE3Wav, FailuresReachTheCaller) {
  TempDir dir;
  RE3 control;
  control.WAVFileSizeInBytes = 77;
  EXPECT_EQ(errorNumberOf([&] { control.ReadWAV(dir.file("missing.wav")); }), errFileNotFound);
  EXPECT_EQ(control.WAVFileSizeInBytes, 77);

  writeSparse(dir.file("huge.wav"), wavFile(44, 2, 44100, 16), (uint64_t{1} << 31) + 44);
  EXPECT_EQ(errorNumberOf([&] { control.ReadWAV(dir.file("huge.wav")); }), errOverflow);
  EXPECT_EQ(control.WAVFrequency, 44100);
  EXPECT_EQ(control.WAVFileSizeInBytes, 77);
}

TEST(RE3Display, ResizingSnapsBack) {
  RE3 control;
  control.resize(5000, 100);
  EXPECT_EQ(control.display().width, 2000);
  EXPECT_EQ(control.display().height, 480);
  EXPECT_EQ(control.display().shape.width, 2000);
  EXPECT_EQ(control.display().label("Label3").caption, "wav && mp3 info");
}

}  // namespace
}  // namespace tagdeck
