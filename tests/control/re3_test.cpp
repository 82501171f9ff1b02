/*
 * Tests the RE3 control's MP3 and WAV reads, its tag and record saves, its error event and its
 * display, all against real files in a temporary folder. Each test builds file bytes with the
 * support builders, reads them with one control and checks the properties; saves are checked by
 * reading the file back with a second control or by comparing bytes. Faults are injected by
 * installing a file system for the life of a ScopedFileSystem: RefusingFileSystem and OpenCounter
 * here, FaultyFileSystem from support, each forwarding to the real one. SaveRE3 and RemoveRE3Tagv2
 * report through the sError event, which ErrorLog records; ReadWAV throws to its caller; a direct
 * ReadRE3 keeps its failure in readFailure instead of throwing.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string_view>
#include <thread>

#include "control/property_texts.h"
#include "control/error_log.h"
#include "support/byte_builders.h"
#include "support/errors.h"
#include "support/faulty_file_system.h"
#include "support/forwarding_file_system.h"
#include "support/temp_dir.h"
#include "tagdeck/RE3.h"
#include "tagdeck/error.h"
#include "tagdeck/host_hooks.h"
#include "tagdeck/surface.h"

namespace tagdeck {
namespace {

using control::minutesSecondsText;
using control::sizeText;
using namespace testing;



// Builds a 128-byte record from title, artist and album fields already sized to 30 bytes; the year
// is padded to 4 bytes and the comment to 30, and the marker can be changed, e.g. to a lower-case
// one that a read still accepts.
Bytes tagV1Record(const Bytes& title, const Bytes& artist, const Bytes& album, const std::string& year,
                  const std::string& comment, uint8_t genre, const std::string& marker = "TAG") {
  return concat({bytesOf(marker), title, artist, album, field(year, 4), field(comment, 30), Bytes{genre}});
}

// Makes a sparse file of the given length whose first bytes are given.
void writeSparse(const std::string& path, const Bytes& start, uint64_t length, const Bytes& end = {}) {
  writeFile(path, start);
  // The file is cut or extended to the length less the end bytes, the new part reading as zeros
  // without taking disk space; end is then appended, so the file is exactly length bytes long and
  // ends with end.
  std::filesystem::resize_file(path, length - end.size());
  std::ofstream(path, std::ios::binary | std::ios::app).write(reinterpret_cast<const char*>(end.data()),
                                                             static_cast<std::streamsize>(end.size()));
}

// Refuses to open files in one mode, as a locked or write-protected place does.
class RefusingFileSystem final : public ForwardingFileSystem {
 public:
  explicit RefusingFileSystem(platform::OpenMode refused) : refused_(refused) {}
  platform::OpenedFile open(const std::string& path, platform::OpenMode mode, uint32_t permissions) override {
    // Throws before forwarding, so a refused mode never reaches the real file system; every other
    // mode passes through unchanged.
    if (mode == refused_) throw RuntimeError(errPermissionDenied, "open");
    return ForwardingFileSystem::open(path, mode, permissions);
  }

 private:
  platform::OpenMode refused_;
};

TEST(RE3Lifecycle, AFreshControlHoldsTheDefaults) {
  auto control = createObject("TagDeckOCX.RE3");
  ASSERT_TRUE(control);
  // Each property is read through the generic getProperty path, as a host would read it, and
  // compared with the zero value of its declared type.
  for (const auto& property : typeLibrary().properties) {
    Value value = getProperty(*control, property);
    switch (property.type) {
      case ValueType::Boolean: EXPECT_EQ(value, Value(false)) << property.name; break;
      case ValueType::Text: EXPECT_EQ(value, Value(std::string())) << property.name; break;
      case ValueType::Integer16: EXPECT_EQ(value, Value(int16_t{0})) << property.name; break;
      case ValueType::Integer32: EXPECT_EQ(value, Value(int32_t{0})) << property.name; break;
    }
  }
  // The object name is looked up without regard to case, and an unknown name yields null rather
  // than an error.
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
  // Each call raises the same code once, since neither ReadRE3 nor the failed ReadWAV has set a
  // file for them to write.
  EXPECT_EQ(log.codes, (std::vector<int16_t>{8001, 8001}));
  EXPECT_EQ(readFile(dir.file("song.mp3")), mp3Audio(1000));
  // No temporary file is left in the folder either.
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
  // A WAV read after the MP3 read must not redirect the save; the WAV bytes are compared
  // afterwards to show it was not written.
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
  EXPECT_EQ(control.Mp3Bitrate, "128");
  EXPECT_EQ(control.Mp3Channels, "Joint Stereo");
  EXPECT_EQ(control.Mp3CRC, "No");
  EXPECT_EQ(control.Mp3Copyright, "No");
  EXPECT_EQ(control.Mp3Original, "Yes");
  EXPECT_EQ(control.Mp3Emphasis, "None");
  EXPECT_FALSE(control.Mp3FileLenghtInSeconds.empty());
  // The minutes text must be the seconds text run through minutesSecondsText, so the two length
  // properties can never disagree.
  EXPECT_EQ(control.Mp3FileLenght, minutesSecondsText(std::stoi(control.Mp3FileLenghtInSeconds)));
  EXPECT_FALSE(control.TAGv2Exists);
  EXPECT_FALSE(control.TAGv1Exists);
}

// Every text a read sets from the file; the size texts aside.
constexpr std::array kReadTexts{&RE3::Mp3FileLenghtInSeconds, &RE3::Mp3FileLenght, &RE3::Mp3Bitrate,
                                &RE3::Mp3Frequency,           &RE3::Mp3Channels,   &RE3::Mp3Copyright,
                                &RE3::Mp3CRC,                 &RE3::Mp3Emphasis,   &RE3::Mp3Layer,
                                &RE3::Mp3MPEG,                &RE3::Mp3Original,   &RE3::TAGv2Title,
                                &RE3::TAGv1Title,             &RE3::TAGv1Artist};

TEST(RE3Read, APathWithoutARegularFileKeepsTheSizeAndEmptiesTheRest) {
  TempDir dir;
  Bytes song = concat({tagV2({textFrame("TIT2", "Title")}), mp3Audio(2048),
                       tagV1Record(field("T", 30), field("A", 30), field("B", 30), "1999", "C", 17)});
  writeFile(dir.file("song.mp3"), song);
  std::filesystem::create_directory(dir.file("folder.mp3"));
  // A FIFO without a writer: the read must not wait for one.
  ASSERT_EQ(::mkfifo(dir.file("pipe.mp3").c_str(), 0644), 0);
  for (const char* name : {"missing.mp3", "folder.mp3", "pipe.mp3"}) {
    RE3 control;
    // A fresh control reads the good file first, so every check after the failed read sees texts
    // and flags that it had to clear.
    control.ReadRE3(dir.file("song.mp3"));
    ASSERT_TRUE(control.TAGv1Exists);
    ASSERT_TRUE(control.TAGv2Exists);
    // The size and its text are kept aside to show that a failed read leaves the previous size
    // while emptying the texts and flags.
    int32_t size = control.Mp3FileSizeInBytes;
    std::string sizeShown = control.Mp3FileSize;
    control.ReadRE3(dir.file(name));
    EXPECT_EQ(control.Mp3FileSizeInBytes, size) << name;
    EXPECT_EQ(control.Mp3FileSize, sizeShown) << name;
    for (auto text : kReadTexts) EXPECT_EQ(control.*text, "") << name;
    EXPECT_FALSE(control.TAGv1Exists) << name;
    EXPECT_FALSE(control.TAGv2Exists) << name;
    // The genre index is not reset by the failed read; it keeps the 17 of the good file's record.
    EXPECT_EQ(control.TAGv1GenreIndex, 17) << name;
    EXPECT_EQ(control.display().label("Label3").caption, "") << name;
  }
  // The failed reads created no entry, not even for the missing path.
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"folder.mp3", "pipe.mp3", "song.mp3"}));
}

TEST(RE3Read, AFailingFileCallEndsNoReadAndShowsTheSizeWithAllTextsOrNone) {
  TempDir dir;
  std::string path = dir.file("song.mp3");
  writeFile(path, concat({tagV2({textFrame("TIT2", "Title")}), mp3Audio(5000),
                          tagV1Record(field("T", 30), field("A", 30), field("B", 30), "1999", "C", 17)}));
  RE3 whole;
  whole.ReadRE3(path);
  ASSERT_TRUE(whole.TAGv2Exists);
  ASSERT_TRUE(whole.TAGv1Exists);
  // failAt picks which file-system call fails: the first pass fails the first call, the next pass
  // the second, and so on, until a pass finishes without the fault firing; that pass must read
  // everything, and it ends the loop.
  for (int failAt = 1;; ++failAt) {
    FaultyFileSystem faulty(failAt);
    RE3 control;
    {
      platform::ScopedFileSystem scoped(faulty);
      // A fault inside the read is handled by the read itself and never reaches the caller.
      EXPECT_NO_THROW(control.ReadRE3(path)) << "failing call " << failAt;
    }
    EXPECT_EQ(control.Mp3FileSizeInBytes, whole.Mp3FileSizeInBytes) << "failing call " << failAt;
    EXPECT_EQ(control.Mp3FileSize, whole.Mp3FileSize) << "failing call " << failAt;
    // Either every text and both flags come out as in the full read or none do; no fault leaves a
    // control half filled.
    if (!faulty.failed()) {
      for (auto text : kReadTexts) EXPECT_EQ(control.*text, whole.*text);
      EXPECT_TRUE(control.TAGv2Exists);
      EXPECT_TRUE(control.TAGv1Exists);
      break;
    }
    for (auto text : kReadTexts) EXPECT_EQ(control.*text, "") << "failing call " << failAt;
    EXPECT_FALSE(control.TAGv2Exists) << "failing call " << failAt;
    EXPECT_FALSE(control.TAGv1Exists) << "failing call " << failAt;
  }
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
  // Reading a good file first fills every text, so the empty ones after the second read show they
  // were cleared, not merely never set.
  control.ReadRE3(dir.file("free.mp3"));
  EXPECT_EQ(control.Mp3FileSizeInBytes, 3000);
  EXPECT_EQ(control.Mp3CRC, "Yes");
  EXPECT_EQ(control.Mp3MPEG, "MPEG 2.0");
  EXPECT_EQ(control.Mp3Layer, "layer 3");
  EXPECT_EQ(control.Mp3Frequency, "22050 Hz");
  EXPECT_EQ(control.Mp3Bitrate, "0");
  // These texts come after the failing length step, so they are emptied rather than left holding
  // the values from song.mp3.
  for (auto* text : {&control.Mp3FileLenghtInSeconds, &control.Mp3FileLenght, &control.Mp3Channels,
                     &control.Mp3Copyright, &control.Mp3Original, &control.Mp3Emphasis}) {
    EXPECT_EQ(*text, "");
  }
}

TEST(RE3Read, NoFrameHeaderGivesEmptyMpegTextsAndLength) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), mp3Audio(5000));
  // Five thousand zero bytes hold no frame header, yet the size is still set from the file's
  // length.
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

// A tag whose declared size runs past the end of the file is no tag to skip: the search
// starts at 0 and finds the sync inside it, and the length counts the whole file, record
// included, as it always has.
TEST(RE3Read, ATagClaimingMoreThanTheFileHoldsIsSearchedFromTheStart) {
  TempDir dir;
  const Bytes falseSync = {0xFF, 0xF3, 0x10, 0xC0};  // MPEG 2.0, 8 kbit/s (a byte a millisecond), 22050 Hz
  const Bytes song = concat({tagHeader(50000), frame("QPIC", concat({falseSync, zeros(5000)})), mp3Audio(19900),
                             tagV1Record(field("T", 30), field("A", 30), field("B", 30), "1999", "C", 17)});
  ASSERT_EQ(song.size(), 25052u);  // 25 seconds whole, 24 without the record
  writeFile(dir.file("song.mp3"), song);
  RE3 control;
  control.ReadRE3(dir.file("song.mp3"));
  EXPECT_EQ(control.Mp3Frequency, "22050 Hz");
  EXPECT_EQ(control.Mp3Bitrate, "8");
  EXPECT_EQ(control.Mp3FileLenghtInSeconds, "25");
  EXPECT_EQ(control.Mp3FileSizeInBytes, static_cast<int32_t>(song.size()));
}

TEST(RE3Read, TakesTheRecordAsStoredWithItsCuts) {
  TempDir dir;
  // The single bytes above 127 in the title and artist are read as code-page characters and come
  // back as two-byte UTF-8, as the expectations below show.
  Bytes record = tagV1Record(field("\xC7" "a va", 30, 0), field("Art\xE9  ", 30, 0), field("Album", 30, 0), "1999",
                             "Comment   ", 255, "tag");
  writeFile(dir.file("song.mp3"), concat({mp3Audio(500), record}));
  RE3 control;
  // A stale genre text set before the read is replaced: the index 255 read from the record leaves
  // the text empty.
  control.TAGv1Genre = "x";
  control.ReadRE3(dir.file("song.mp3"));
  EXPECT_TRUE(control.TAGv1Exists);
  EXPECT_EQ(control.TAGv1Title, "\xC3\x87" "a va");
  // A field ends at its first NUL, and the spaces before it go as well.
  EXPECT_EQ(control.TAGv1Artist, "Art\xC3\xA9");
  EXPECT_EQ(control.TAGv1Album, "Album");
  EXPECT_EQ(control.TAGv1Created, "1999");
  EXPECT_EQ(control.TAGv1Comment, "Comment");
  EXPECT_EQ(control.TAGv1GenreIndex, 255);
  EXPECT_EQ(control.TAGv1Genre, "");
  // Label3 of the display shows the artist of the record.
  EXPECT_EQ(control.display().label("Label3").caption, "Art\xC3\xA9");
}

TEST(RE3Read, ACommentBeforeATrackNumberIsItsFirst28Bytes) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), concat({mp3Audio(500), trackRecord("T", std::string(27, 'c') + "\xE9", 12)}));
  RE3 control;
  control.ReadRE3(dir.file("song.mp3"));
  // The 28th byte decodes to two UTF-8 bytes, so the comment read is 29 bytes of text for the 28
  // bytes stored.
  EXPECT_EQ(control.TAGv1Comment, std::string(27, 'c') + "\xC3\xA9");
  EXPECT_EQ(control.TAGv1GenreIndex, 17);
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
  // The index keeps 17 from a.mp3 because a read without a record leaves it alone, while Label3
  // follows the now-empty artist.
  EXPECT_EQ(control.TAGv1GenreIndex, 17);
  EXPECT_EQ(control.display().label("Label3").caption, "");
}

TEST(RE3Read, TakesTheTagTextsUnchangedAndDecoded) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), concat({tagV2({textFrame("TPE1", "Art\xE9"), textFrame("TCON", "(13)"),
                                                 textFrame("TIT2", "Title"), textFrame("TRCK", "7")}),
                                          mp3Audio(1000)}));
  RE3 control;
  // A stale album set before the read is cleared, because the tag has no album frame to fill it.
  control.TAGv2Album = "stale";
  control.ReadRE3(dir.file("song.mp3"));
  EXPECT_TRUE(control.TAGv2Exists);
  EXPECT_EQ(control.TAGv2Artist, "Art\xC3\xA9");
  // A genre in parentheses is kept as stored, not turned into a genre name.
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
  // The file is 2^31 + 1000 = 2147484648 bytes, more than a signed 32-bit size holds, so the size
  // properties keep 1500 from the previous read while the record at the end is still read.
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

TEST(RE3Read, APlayTimeOfMoreThan32BitSecondsShowsNoMinutes) {
  TempDir dir;
  // MPEG 2.0 layer 3 at 8 kbit/s: one byte a millisecond, so the length in bytes is the seconds
  // times 1000 (sparse files of about 2 TB).
  const Bytes header = {0xFF, 0xF3, 0x10, 0xC0};
  struct Case {
    uint64_t seconds;
    const char* secondsText;
    const char* minutesText;
  };
  const Case cases[] = {
      {INT32_MAX, "2147483647", "35791394:07"},
      {uint64_t{INT32_MAX} + 1, "2147483648", ""},
  };
  for (const auto& c : cases) {
    // The file is seconds × 1000 bytes, about 2 TB but sparse, and it is removed after each case
    // before the next is made.
    writeSparse(dir.file("long.mp3"), header, c.seconds * 1000);
    RE3 control;
    control.ReadRE3(dir.file("long.mp3"));
    EXPECT_EQ(control.Mp3FileLenghtInSeconds, c.secondsText);
    EXPECT_EQ(control.Mp3FileLenght, c.minutesText) << c.seconds;
    EXPECT_EQ(control.Mp3Bitrate, "8");
    EXPECT_EQ(control.Mp3Channels, "Mono");
    std::filesystem::remove(dir.file("long.mp3"));
  }
}

// Counts the opens of every path, and those of one path apart.
class OpenCounter final : public ForwardingFileSystem {
 public:
  explicit OpenCounter(std::string target) : target_(std::move(target)) {}
  platform::OpenedFile open(const std::string& path, platform::OpenMode mode, uint32_t permissions) override {
    // targetOpens counts only the opens of the given path, while opens, counted in before, counts
    // the opens of every path.
    if (path == target_) ++targetOpens;
    return ForwardingFileSystem::open(path, mode, permissions);
  }
  int opens = 0;
  int targetOpens = 0;

 private:
  void before(const char* operation) override {
    if (std::string_view(operation) == "open") ++opens;
  }
  std::string target_;
};

TEST(RE3Files, AReadOpensTheFileOnceAndASaveOpensItAtMostTwice) {
  TempDir dir;
  std::string path = dir.file("song.mp3");
  const std::string copyright(5000, 'c');  // the tag reaches past the first 4096 bytes
  writeFile(path, concat({tagV2({textFrame("TIT2", "Title"), textFrame("TCOP", copyright)}), mp3Audio(5000),
                          tagV1Record(field("T", 30), field("A", 30), field("B", 30), "1999", "C", 17)}));
  RE3 control;
  ErrorLog log(control);
  OpenCounter counter(path);
  {
    platform::ScopedFileSystem scoped(counter);
    control.ReadRE3(path);
  }
  // One open serves the whole read, though the tag reaches past the first 4096 bytes, so the rest
  // of the tag is read from the same open file.
  EXPECT_EQ(counter.opens, 1);
  EXPECT_EQ(control.TAGv2Title, "Title");
  EXPECT_EQ(control.TAGv2Copyright, copyright);
  EXPECT_EQ(control.TAGv1Title, "T");
  EXPECT_EQ(control.Mp3FileSizeInBytes, static_cast<int32_t>(std::filesystem::file_size(path)));

  OpenCounter saveCounter(path);
  control.TAGv2Title = "Saved";
  {
    platform::ScopedFileSystem scoped(saveCounter);
    control.SaveRE3();
  }
  EXPECT_TRUE(log.codes.empty());
  // Only opens of the song's own path are limited to two; opens of any other path during the save
  // are not counted here.
  EXPECT_LE(saveCounter.targetOpens, 2);
  RE3 reader;
  reader.ReadRE3(path);
  EXPECT_EQ(reader.TAGv2Title, "Saved");
}

// Where each code first appears in the bytes.
std::vector<std::size_t> positionsOf(const Bytes& bytes, const std::vector<std::string>& codes) {
  // The bytes are searched as text, so a code is found at its first occurrence anywhere, inside
  // frame data too; npos when it is absent.
  std::string text(bytes.begin(), bytes.end());
  std::vector<std::size_t> positions;
  for (const auto& code : codes) positions.push_back(text.find(code));
  return positions;
}

TEST(RE3Save, WritesTheTwelveFramesInSaveOrderAndTheRecord) {
  TempDir dir;
  std::string path = dir.file("song.mp3");
  // The old tag holds its frames in an order unlike the save order, so a save that kept the old
  // order would fail the ordering check below.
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
  // A 31-character title; the record keeps only the first 30 bytes, all 'x'.
  control.TAGv1Title = std::string(30, 'x') + "y";
  // A two-character year is stored as "20" followed by two spaces.
  control.TAGv1Created = "20";
  // The genre text's first character, 0x11 = 17, becomes the genre byte.
  control.TAGv1Genre = "\x11";
  control.SaveRE3();
  EXPECT_TRUE(log.codes.empty());

  Bytes saved = readFile(path);
  // All twelve frame codes must appear, each after the one before it.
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
  // No album was ever set, yet its frame is among the twelve written; it reads back empty.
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
  // A first save with no changes fixes the file's length; the second save must overwrite the
  // 128-byte record rather than add another.
  control.SaveRE3();
  auto lengthAfterFirstSave = std::filesystem::file_size(path);
  control.TAGv1Title = "Other";
  control.TAGv1Genre = "";
  control.SaveRE3();
  EXPECT_EQ(std::filesystem::file_size(path), lengthAfterFirstSave);
  control.ReadRE3(path);
  EXPECT_EQ(control.TAGv1Title, "Other");
  EXPECT_EQ(control.TAGv1GenreIndex, 3);  // an empty TAGv1Genre keeps the genre read
}

// Values read and saved back as they were give the stored record back, whatever the read
// cut away: NULs, spaces, the bytes after a NUL, a track number.
TEST(RE3Save, ARecordSavedBackUnchangedKeepsItsStoredBytes) {
  TempDir dir;
  const std::string path = dir.file("song.mp3");
  // The first record has a track number and genre 255; the second a lower-case marker, a leading
  // space in the title and bytes hidden after a NUL in the artist.
  const Bytes records[] = {
      trackRecord("\xC7" "a va ", std::string(27, 'c') + "\x81", 12, 255),
      concat({bytesOf("tag"), field(" T", 30), concat({bytesOf("A"), Bytes{0}, field("hidden", 28)}), field("", 30, 0),
              field("99", 4, 0), field("C", 30, 0), Bytes{3}}),
  };
  for (const Bytes& record : records) {
    writeFile(path, concat({mp3Audio(1000), record}));
    RE3 control;
    ErrorLog log(control);
    control.ReadRE3(path);
    ASSERT_TRUE(control.TAGv1Exists);
    // Only the tag changes, so the record is written back from the values read, and these must
    // reproduce its stored bytes.
    control.TAGv2Title = "New";
    control.SaveRE3();
    EXPECT_TRUE(log.codes.empty());
    const Bytes saved = readFile(path);
    EXPECT_EQ(Bytes(saved.end() - 128, saved.end()), record);
    // droppedTrack stays 0: the track number was written back, not dropped.
    EXPECT_EQ(control.saveNotes().droppedTrack, 0);
  }
}

TEST(RE3Save, TheGenreByteIsTheGenreTextsCharacterElseTheIndexOfARecordElseNone) {
  TempDir dir;
  const Bytes withRecord =
      concat({mp3Audio(1000), tagV1Record(field("T", 30), field("A", 30), field("B", 30), "1999", "C", 17)});
  struct Case {
    const char* name;
    Bytes file;
    std::string genre;
    std::optional<int16_t> index;  // as the host sets it after the read
    uint8_t byte;
    std::vector<std::string> lossy;
  };
  // The byte comes from the first character of a non-empty genre text, e.g. "\x11Rock" gives 17;
  // an empty text falls back to TAGv1GenreIndex, whether read from a record or set by the host;
  // with no record and an empty text the byte is 255 even with the index set to 17, and a
  // character the code page lacks is written as '?' and named in the notes.
  const Case cases[] = {
      {"a character", withRecord, "\x0C", std::nullopt, 12, {}},
      {"the first character", withRecord, "\x11Rock", std::nullopt, 17, {}},
      {"a character beyond ASCII", mp3Audio(1000), "\xC3\xBF", std::nullopt, 255, {}},
      {"a character the code page lacks", withRecord, "\xE2\x98\x85", std::nullopt, '?', {"TAGv1Genre"}},
      {"empty, with the record read", withRecord, "", std::nullopt, 17, {}},
      {"empty, with the index the host set", withRecord, "", 9, 9, {}},
      {"empty, without a record", mp3Audio(1000), "", 17, 255, {}},
  };
  for (const Case& c : cases) {
    const std::string path = dir.file("song.mp3");
    writeFile(path, c.file);
    RE3 control;
    ErrorLog log(control);
    control.ReadRE3(path);
    control.TAGv1Genre = c.genre;
    if (c.index) control.TAGv1GenreIndex = *c.index;
    control.SaveRE3();
    EXPECT_TRUE(log.codes.empty()) << c.name;
    EXPECT_EQ(readFile(path).back(), c.byte) << c.name;
    EXPECT_EQ(control.saveNotes().lossyProperties, c.lossy) << c.name;
    control.ReadRE3(path);
    // Reading back shows that the byte written is what a read takes as the index.
    EXPECT_EQ(control.TAGv1GenreIndex, c.byte) << c.name;
  }
}

TEST(RE3Save, ATextTheCodePageLacksIsSavedWithQuestionMarksAndNamedInTheNotes) {
  TempDir dir;
  const std::string path = dir.file("song.mp3");
  struct Case {
    std::string RE3::*property;
    const char* name;
    std::string text;
    std::string saved;  // as read back
  };
  const Case cases[] = {
      {&RE3::TAGv2Url, "TAGv2Url", "http://example.org/\xE6\x97\xA5\xE6\x9C\xAC", "http://example.org/??"},
      {&RE3::TAGv1Title, "TAGv1Title", "T\xC5\x8Dky\xC5\x8D", "T?ky?"},
      {&RE3::TAGv1Artist, "TAGv1Artist", "\xE2\x98\x85 Art", "? Art"},
      {&RE3::TAGv1Album, "TAGv1Album", "Album \xE2\x98\x85", "Album ?"},
      {&RE3::TAGv1Created, "TAGv1Created", "\xE2\x98\x85", "?"},
      {&RE3::TAGv1Comment, "TAGv1Comment", "Caf\xC3\xA9 \xE2\x98\x85", "Caf\xC3\xA9 ?"},
  };
  for (const Case& c : cases) {
    writeFile(path, mp3Audio(1000));
    RE3 control;
    ErrorLog log(control);
    control.ReadRE3(path);
    control.TAGv2Title = "\xE6\x97\xA5\xE6\x9C\xAC";  // the tag's texts are not limited to the code page
    // The comment's accented character is one the code page has, so the comment is named in the
    // notes only in the case that overwrites it with a character the code page lacks.
    control.TAGv1Comment = "Caf\xC3\xA9";
    control.*c.property = c.text;
    control.SaveRE3();
    EXPECT_TRUE(log.codes.empty()) << c.name;
    // Only the case's own property is named, so the tag's title and the comment set above must
    // save without loss.
    EXPECT_EQ(control.saveNotes().lossyProperties, std::vector<std::string>{c.name});
    RE3 reader;
    reader.ReadRE3(path);
    EXPECT_EQ(reader.*c.property, c.saved) << c.name;
  }
}

TEST(RE3Save, EveryFailureOfASaveIsReportedOnce) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("folder.mp3"));
  writeFile(dir.file("song.mp3"), mp3Audio(1000));
  writeFile(dir.file("short.mp3"), concat({tagHeader(90), Bytes(20, 0)}));
  struct Case {
    const char* name;
    std::string file;
    std::optional<platform::OpenMode> refused;
  };
  // A folder gives nothing to replace; refusing CreateNew opens stops the replacement from being
  // made; a file whose tag header claims 90 bytes over only 20 leaves neither the tag nor a record
  // writable.
  const Case cases[] = {
      {"no file to replace", dir.file("folder.mp3"), std::nullopt},
      {"no replacement can be made", dir.file("song.mp3"), platform::OpenMode::CreateNew},
      {"neither the tag nor a record can be written", dir.file("short.mp3"), std::nullopt},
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
    // Each failure raises exactly one event with code 10, however many steps of the save it
    // stopped.
    EXPECT_EQ(log.codes, std::vector<int16_t>{10}) << c.name;
  }
}

// Records the calls the library makes to the host.
class HostRecorder {
 public:
  // installHostHooks returns the hooks it replaced, which the destructor installs again, so later
  // tests run with the host hooks they had before.
  HostRecorder()
      : previous_(installHostHooks({[this](MousePointer p) { calls.push_back("pointer " + std::to_string(static_cast<int>(p))); },
                                    [this] { calls.push_back("doEvents"); }})) {}
  ~HostRecorder() { installHostHooks(previous_); }
  std::vector<std::string> calls;

 private:
  HostHooks previous_;
};

TEST(RE3Save, ShowsTheBusyPointerAndYieldsOnceWhetherTheTagWriteWorksOrFails) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), mp3Audio(1000));
  // The pointer is set to 11, the host yields once, and the pointer is set back to 0; the same
  // three calls are expected whether the save writes the file or fails.
  const std::vector<std::string> busy{"pointer 11", "doEvents", "pointer 0"};
  struct Case {
    const char* name;
    const char* file;  // read first; none: nothing read
    std::function<void(RE3&)> operation;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"a save", "song.mp3", [](RE3& c) { c.SaveRE3(); }, busy},
      {"a failing save", "missing.mp3", [](RE3& c) { c.SaveRE3(); }, busy},
      {"a save with nothing read", nullptr, [](RE3& c) { c.SaveRE3(); }, {}},
      {"a strip", "song.mp3", [](RE3& c) { c.RemoveRE3Tagv2(); }, {}},
  };
  for (const auto& c : cases) {
    RE3 control;
    if (c.file) control.ReadRE3(dir.file(c.file));
    // The recorder is installed after the read, so only the operation's own host calls are
    // recorded.
    HostRecorder host;
    c.operation(control);
    EXPECT_EQ(host.calls, c.calls) << c.name;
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
  // Stripping changes only the file: the properties still describe the tag that was read.
  EXPECT_TRUE(control.TAGv2Exists);
  EXPECT_EQ(control.TAGv2Title, "Title");
  EXPECT_EQ(readFile(path), concat({mp3Audio(1000), record}));

  std::filesystem::create_directory(dir.file("folder.mp3"));
  control.ReadRE3(dir.file("folder.mp3"));
  control.RemoveRE3Tagv2();
  // After a failed read of a folder the strip raises 10, not 8001, the code raised when nothing
  // was read at all.
  EXPECT_EQ(log.codes, std::vector<int16_t>{10});
}

TEST(RE3Event, HandlersGetTheCodeByReferenceAndCanLeave) {
  RE3 control;
  std::vector<int16_t> seen;
  int first = control.sError.connect([&](int16_t& Error) {
    seen.push_back(Error);
    // The handler changes the code through its reference, so the next handler of the same raise
    // sees 1 instead of 8001.
    Error = 1;
  });
  control.sError.connect([&](int16_t& Error) { seen.push_back(Error); });
  control.SaveRE3();
  control.sError.disconnect(first);
  control.RemoveRE3Tagv2();
  // After the first handler is disconnected, the strip's code reaches the second handler as 8001
  // again, so a handler's change lasts only for the raise it was made in.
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
  // 44100 × 2 × 16 = 1411200 bit/s; the 1764044 bytes less a 44-byte header leave 1764000, which
  // at 176400 bytes a second is 10 seconds.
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
  // 40000 seconds is 666 minutes and 40 seconds (666 × 60 + 40); minutes are not carried into
  // hours.
  EXPECT_EQ(control.WAVLenght, "666:40");
}

TEST(RE3Wav, AFileThatIsNotRiffRaisesTypeMismatchWhateverWasReadBefore) {
  TempDir dir;
  writeFile(dir.file("sound.wav"), wavFile(1764044, 2, 44100, 16));
  writeFile(dir.file("other.wav"), wavFile(2000, 1, 8000, 8, "RIFX"));
  auto readsNotRiff = [&](RE3& control, const std::string& when) {
    // The sentinel 5s show which properties the failed read overwrote and which it left alone.
    control.WAVFrequency = 5;
    control.WAVFileSizeInBytes = 5;
    control.WAVChannels = 5;
    EXPECT_EQ(errorNumberOf([&] { control.ReadWAV(dir.file("other.wav")); }), errTypeMismatch) << when;
    // The length and the bit rate come before the frequency: they take the emptied record's zeros.
    EXPECT_EQ(control.WAVLenghtInSeconds, 0) << when;
    EXPECT_EQ(control.WAVBitrate, 0) << when;
    EXPECT_EQ(control.WAVFrequency, 5) << when;
    EXPECT_EQ(control.WAVFileSizeInBytes, 5) << when;
    EXPECT_EQ(control.WAVChannels, 5) << when;
  };
  // Two controls of one thread share the record: no read of either may lend its values.
  RE3 first, second;
  for (int round = 1; round <= 2; ++round) {
    first.ReadWAV(dir.file("sound.wav"));
    ASSERT_EQ(first.WAVFrequency, 44100);
    readsNotRiff(second, "the other control, round " + std::to_string(round));
    readsNotRiff(second, "the other control again, round " + std::to_string(round));
    readsNotRiff(first, "the control that read the RIFF file, round " + std::to_string(round));
  }
  // A control on another thread must get the same zeros from the same failed read.
  std::thread([&] {
    RE3 fresh;
    readsNotRiff(fresh, "another thread");
  }).join();
}

// The same audio with other chunks put before its "fmt " chunk.
Bytes withChunksBeforeFormat(const Bytes& canonical, const Bytes& chunks) {
  // Offset 12 is just past the RIFF header (id, size and form type, 4 bytes each), where a
  // canonical file's first chunk begins.
  const auto format = canonical.begin() + 12;
  return concat({Bytes(canonical.begin(), format), chunks, Bytes(format, canonical.end())});
}

TEST(RE3Wav, ChunksBeforeTheFormatChunkChangeNothingButTheFileSize) {
  TempDir dir;
  const Bytes canonical = wavFile(1764044, 2, 44100, 16);
  const Bytes chunks = concat({riffChunk("JUNK", Bytes(1 << 20, 0)), riffChunk("bext", Bytes(603, 'b'))});
  writeFile(dir.file("sound.wav"), canonical);
  writeFile(dir.file("junk.wav"), withChunksBeforeFormat(canonical, chunks));
  RE3 expected, control;
  expected.ReadWAV(dir.file("sound.wav"));
  control.ReadWAV(dir.file("junk.wav"));
  // 1048576 bytes of JUNK plus its 8-byte header, and 603 bytes of bext padded to an even 604 plus
  // 8 = 612, are added to the canonical length.
  EXPECT_EQ(control.WAVFileSizeInBytes, 1764044 + 1048576 + 8 + 612);
  EXPECT_EQ(control.WAVFrequency, expected.WAVFrequency);
  EXPECT_EQ(control.WAVChannels, expected.WAVChannels);
  EXPECT_EQ(control.WAVBits, expected.WAVBits);
  EXPECT_EQ(control.WAVBitrate, expected.WAVBitrate);
  EXPECT_EQ(control.WAVLenghtInSeconds, 10);
  EXPECT_EQ(control.WAVLenght, "0:10");
}

TEST(RE3Wav, ARiffFileWithoutAFormatChunkRaisesTypeMismatchAsOneThatIsNotRiff) {
  TempDir dir;
  writeFile(dir.file("sound.wav"), wavFile(1764044, 2, 44100, 16));
  writeFile(dir.file("formatless.wav"), riffFile({riffChunk("JUNK", Bytes(28, 0)), riffChunk("data", Bytes(1000, 0))}));
  RE3 control;
  control.ReadWAV(dir.file("sound.wav"));
  control.WAVFrequency = 5;
  const RuntimeError error = raisedError([&] { control.ReadWAV(dir.file("formatless.wav")); });
  EXPECT_EQ(error.number(), errTypeMismatch);
  EXPECT_EQ(control.WAVLenghtInSeconds, 0);
  EXPECT_EQ(control.WAVBitrate, 0);
  EXPECT_EQ(control.WAVFrequency, 5);
  writeFile(dir.file("other.wav"), wavFile(2000, 1, 8000, 8, "RIFX"));
  // A RIFF file without a format chunk fails from the same source as a file that is not RIFF, so a
  // caller cannot tell the two apart.
  EXPECT_EQ(error.source(), raisedError([&] { control.ReadWAV(dir.file("other.wav")); }).source());
}

TEST(RE3Wav, AFrequencyOutsideThe32BitRangeOverflows) {
  TempDir dir;
  // 0x80000000 Hz is one past INT32_MAX, so storing the frequency overflows.
  writeFile(dir.file("fast.wav"), wavFile(1044, 1, 0x80000000u, 8));
  writeFile(dir.file("other.wav"), wavFile(2000, 1, 8000, 8, "RIFX"));
  RE3 control;
  EXPECT_EQ(errorNumberOf([&] { control.ReadWAV(dir.file("fast.wav")); }), errOverflow);
  control.WAVChannels = 5;
  // The rate of the RIFF file goes with the next file that is not RIFF.
  EXPECT_EQ(errorNumberOf([&] { control.ReadWAV(dir.file("other.wav")); }), errTypeMismatch);
  EXPECT_EQ(control.WAVChannels, 5);
}

TEST(RE3Wav, FailuresReachTheCaller) {
  TempDir dir;
  RE3 control;
  control.WAVFileSizeInBytes = 77;
  std::filesystem::create_directory(dir.file("folder.wav"));
  // A FIFO without a writer: the read must not wait for one.
  ASSERT_EQ(::mkfifo(dir.file("pipe.wav").c_str(), 0644), 0);
  for (const char* name : {"missing.wav", "folder.wav", "pipe.wav"}) {
    // A missing path, a folder and a FIFO all give errFileNotFound and keep the size set above.
    EXPECT_EQ(errorNumberOf([&] { control.ReadWAV(dir.file(name)); }), errFileNotFound) << name;
    EXPECT_EQ(control.WAVFileSizeInBytes, 77) << name;
  }
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"folder.wav", "pipe.wav"}));

  // 2^31 + 44 bytes overflows the 32-bit size, yet the frequency 44100 is set before the overflow
  // is raised.
  writeSparse(dir.file("huge.wav"), wavFile(44, 2, 44100, 16), (uint64_t{1} << 31) + 44);
  EXPECT_EQ(errorNumberOf([&] { control.ReadWAV(dir.file("huge.wav")); }), errOverflow);
  EXPECT_EQ(control.WAVFrequency, 44100);
  EXPECT_EQ(control.WAVFileSizeInBytes, 77);
}

TEST(RE3Wav, AFailingFileCallReachesTheCallerAndChangesNothing) {
  TempDir dir;
  writeFile(dir.file("sound.wav"), wavFile(1764044, 2, 44100, 16));
  for (int failAt = 1;; ++failAt) {
    FaultyFileSystem faulty(failAt);
    RE3 control;
    control.WAVFileSizeInBytes = 77;
    control.WAVChannels = 7;
    control.WAVLenghtInSeconds = 7;
    int32_t error = 0;
    {
      platform::ScopedFileSystem scoped(faulty);
      error = errorNumberOf([&] { control.ReadWAV(dir.file("sound.wav")); });
    }
    if (!faulty.failed()) {
      EXPECT_EQ(error, 0);
      EXPECT_EQ(control.WAVFileSizeInBytes, 1764044);
      EXPECT_EQ(control.WAVChannels, 2);
      break;
    }
    // Every failing file call reaches the caller as errDeviceIO and leaves all three sentinel
    // values, unlike ReadRE3, which keeps its faults to itself.
    EXPECT_EQ(error, errDeviceIO) << "failing call " << failAt;
    EXPECT_EQ(control.WAVFileSizeInBytes, 77) << "failing call " << failAt;
    EXPECT_EQ(control.WAVChannels, 7) << "failing call " << failAt;
    EXPECT_EQ(control.WAVLenghtInSeconds, 7) << "failing call " << failAt;
  }
}

TEST(RE3Display, ResizingSnapsBack) {
  RE3 control;
  // A resize to 5000 by 100 is undone: the display and its shape go back to 2000 by 480, and the
  // label keeps its default caption.
  control.resize(5000, 100);
  EXPECT_EQ(control.display().width, 2000);
  EXPECT_EQ(control.display().height, 480);
  EXPECT_EQ(control.display().shape.width, 2000);
  EXPECT_EQ(control.display().label("Label3").caption, "wav && mp3 info");
}

}  // namespace
}  // namespace tagdeck

namespace tagdeck {
namespace {

// "song.mp3\0/x.mp3" must not become "song.mp3": the read would show another file's tags
// and the save would write into it.
TEST(RE3Paths, APathWithANulCharacterReachesNoFile) {
  testing::TempDir dir;
  testing::writeFile(dir.file("song.mp3"), testing::mp3Audio(1000));
  // An embedded NUL: a path handed to the system as a C string would end at it and name song.mp3.
  const std::string path = dir.file("song.mp3") + std::string(1, '\0') + "/x.mp3";
  RE3 control;
  testing::ErrorLog log(control);
  control.ReadRE3(path);
  ASSERT_TRUE(control.readFailure());
  EXPECT_EQ(control.readFailure()->number(), errInvalidCall);
  // No file was reached, so the size stays at the fresh control's 0.
  EXPECT_EQ(control.Mp3FileSizeInBytes, 0);
  control.TAGv2Title = "New";
  control.SaveRE3();
  EXPECT_EQ(log.codes, std::vector<int16_t>{10});
  EXPECT_EQ(testing::readFile(dir.file("song.mp3")), testing::mp3Audio(1000));

  const std::string arguments[] = {path};
  // Called through the generic invoke path, as a host calls it, the same path raises
  // errInvalidCall to the caller instead of keeping it in readFailure.
  EXPECT_EQ(testing::errorNumberOf([&] { invoke(control, *findMethod("ReadRE3"), arguments); }), errInvalidCall);
}

}  // namespace
}  // namespace tagdeck

namespace tagdeck {
namespace {

// Controls on several threads at once, each reading and saving files of its own while the
// others do the same: every save reads back whole. Run under ThreadSanitizer in CI.
TEST(RE3Threads, ControlsOnSeveralThreadsReadAndSaveTheirOwnFiles) {
  testing::TempDir dir;
  constexpr std::size_t kThreads = 4;
  constexpr int kRounds = 10;
  // Each thread writes only its own slot; after the joins, an empty slot means every round of that
  // thread read back whole.
  std::vector<std::string> failures(kThreads);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::string path = dir.file("song" + std::to_string(t) + ".mp3");
      testing::writeFile(path, testing::mp3Audio(3000));
      for (int round = 0; round < kRounds; ++round) {
        // A new control each round, so only the file carries anything from one round to the next.
        RE3 control;
        control.ReadRE3(path);
        const std::string title = "thread " + std::to_string(t) + " round " + std::to_string(round);
        control.TAGv2Title = title;
        control.TAGv1Title = title;
        control.SaveRE3();
        RE3 reader;
        reader.ReadRE3(path);
        // A thread keeps the title of its last round that did not read back.
        if (reader.TAGv2Title != title || reader.TAGv1Title != title) failures[t] = title;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<std::string>(kThreads));
}

}  // namespace
}  // namespace tagdeck
