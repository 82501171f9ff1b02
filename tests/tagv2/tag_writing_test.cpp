#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine_contents.h"
#include "platform/file_system.h"
#include "support/byte_builders.h"
#include "support/forwarding_file_system.h"
#include "tagv2/tag_engine.h"
#include "written_tags.h"

namespace tagdeck::tagv2 {
namespace {

using namespace tagdeck::testing;
namespace fs = std::filesystem;

uint32_t modeOf(const std::string& path) { return static_cast<uint32_t>(fs::status(path).permissions()) & 07777; }

void setMode(const std::string& path, uint32_t mode) { fs::permissions(path, static_cast<fs::perms>(mode)); }

// A text frame as the engine writes one set to the text: encoding 0, text, NUL.
Bytes writtenText(const std::string& code, const std::string& text) { return frame(code, concat({textBody(text), {0}})); }

struct PaddingCase {
  std::size_t titleLength;  // frame total = titleLength + 12
  Bytes frameSize;
  std::size_t pad;
  Bytes tagSize;
};

class Padding : public ::testing::TestWithParam<PaddingCase> {};

TEST_P(Padding, BringsTheTagToAMultipleOf257) {
  const PaddingCase& c = GetParam();
  TempDir dir;
  writeFile(dir.file("song.mp3"), audioPart());
  TagEngine engine;
  const std::string title(c.titleLength, 'x');
  engine.setValue(FrameId::Title, title);
  ASSERT_TRUE(succeeded(engine.write(dir.file("song.mp3"), false)));
  EXPECT_TRUE(engine.hasTag());
  Bytes expected = concat({bytesOf("RE3"), {3, 0, 0}, c.tagSize, bytesOf("TIT2"), c.frameSize, {0, 0},
                           textBody(title), {0}, zeros(c.pad), audioPart()});
  EXPECT_EQ(readFile(dir.file("song.mp3")), expected);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"song.mp3"}));
}

INSTANTIATE_TEST_SUITE_P(
    Totals, Padding,
    ::testing::Values(PaddingCase{48, {0, 0, 0, 0x32}, 197, {0, 0, 2, 1}},      // 60 -> 257
                      PaddingCase{245, {0, 0, 1, 0x77}, 0, {0, 0, 2, 1}},       // 257 -> 257
                      PaddingCase{246, {0, 0, 1, 0x78}, 256, {0, 0, 4, 2}},     // 258 -> 514
                      PaddingCase{198, {0, 0, 1, 0x48}, 47, {0, 0, 2, 1}}));    // a 200-byte body

TEST(Write, EmptyListWritesTheHeaderAlone) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), audioPart());
  TagEngine engine;
  EXPECT_TRUE(succeeded(engine.write(dir.file("song.mp3"), false)));
  EXPECT_EQ(readFile(dir.file("song.mp3")), concat({{0x52, 0x45, 0x33, 0x03, 0, 0, 0, 0, 0, 0}, audioPart()}));
}

TEST(Write, ReplacesTheOldTagAndKeepsExactlyWhatFollowedIt) {
  TempDir dir;
  // Old header flags 0x80, and old frames that no frame of the new list stands for: they
  // are carried after the new ones, as stored.
  writeFile(dir.file("song.mp3"), concat({tag(concat({writtenText("TIT2", "Old"), writtenText("TALB", "Album"), zeros(300)}), 3, 0x80), audioPart()}));
  TagEngine engine;
  engine.setValue(FrameId::Artist, "New");
  ASSERT_TRUE(succeeded(engine.write(dir.file("song.mp3"), false)));
  Bytes body = concat({writtenText("TPE1", "New"), writtenText("TIT2", "Old"), writtenText("TALB", "Album")});
  EXPECT_EQ(readFile(dir.file("song.mp3")), concat({tag(concat({body, zeros(257 - body.size())})), audioPart()}));
}

TEST(Write, EmptyValuesAreWrittenInTheOrderOfTheList) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), {});
  TagEngine engine;
  engine.setValue(FrameId::Comment, "");
  engine.setValue(FrameId::Url, "");
  engine.setValue(FrameId::Title, "");
  ASSERT_TRUE(succeeded(engine.write(dir.file("song.mp3"), false)));
  Bytes body = concat({frame("COMM", zeros(6)), frame("WXXX", zeros(3)), frame("TIT2", zeros(2))});
  // Nothing followed the old file's tag: the new file is the tag alone.
  EXPECT_EQ(readFile(dir.file("song.mp3")), tag(concat({body, zeros(257 - body.size())})));
}

TEST(Write, CarriesUnmodelledFramesOverAfterTheModelsFrames) {
  TempDir dir;
  Bytes picture = frame("APIC", concat({{0}, bytesOf("image/png"), {0, 3, 0}, Bytes(400, 0x89)}), {0x00, 0x01});
  Bytes band = frame("TPE2", textBody("Band"));
  writeFile(dir.file("song.mp3"), concat({tag(concat({writtenText("TIT2", "Old"), picture, band, zeros(30)})), audioPart()}));
  TagEngine engine;
  engine.read(readFile(dir.file("song.mp3")));
  engine.setValue(FrameId::Title, "New");
  ASSERT_TRUE(succeeded(engine.write(dir.file("song.mp3"), false)));
  Bytes body = concat({writtenText("TIT2", "New"), picture, band});
  EXPECT_EQ(readFile(dir.file("song.mp3")), concat({tag(concat({body, zeros(514 - body.size())})), audioPart()}));

  TagEngine again;
  again.read(readFile(dir.file("song.mp3")));
  EXPECT_EQ(again.value(FrameId::Title), "New");
}

TEST(Write, CarriedFramesKeepTheirOwnSizeBytes) {
  TempDir dir;
  // Size bytes with bit 7 set read as 128 and 256; they are carried as stored, not re-coded.
  Bytes picture = concat({frameHeader("APIC", {0x00, 0x00, 0x00, 0x80}, {0x20, 0x40}), Bytes(128, 0x89)});
  Bytes privateData = concat({frameHeader("PRIV", {0x00, 0x00, 0x01, 0x80}), Bytes(256, 0x11)});
  writeFile(dir.file("song.mp3"), concat({tag(concat({picture, privateData})), audioPart()}));
  TagEngine engine;
  ASSERT_TRUE(succeeded(engine.write(dir.file("song.mp3"), false)));
  Bytes body = concat({picture, privateData});
  EXPECT_EQ(readFile(dir.file("song.mp3")), concat({tag(concat({body, zeros(514 - body.size())})), audioPart()}));
}

// Two comments of one text, told apart by language and description: each unchanged frame
// goes out as its own stored counterpart, not as the first of its code.
// Only the first frame of a code is the engine's; the others go along as they are stored.
TEST(Write, AnUnchangedFrameKeepsItsBytesAndLaterOnesOfItsCodeAreCarried) {
  TempDir dir;
  const Bytes english = frame("COMM", concat({{0}, bytesOf("eng"), bytesOf("one"), {0}, bytesOf("x")}), {0x00, 0x20});
  const Bytes german = frame("COMM", concat({{0}, bytesOf("deu"), bytesOf("two"), {0}, bytesOf("x")}));
  writeFile(dir.file("song.mp3"), concat({tag(concat({english, german})), audioPart()}));
  TagEngine engine;
  engine.read(readFile(dir.file("song.mp3")));
  engine.setValue(FrameId::Title, "New");
  ASSERT_TRUE(succeeded(engine.write(dir.file("song.mp3"), false)));
  EXPECT_EQ(readFile(dir.file("song.mp3")),
            concat({paddedTag(concat({english, writtenText("TIT2", "New"), german})), audioPart()}));
}

TEST(Write, TwelveValuesReadBackAfterAWrite) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), audioPart());
  TagEngine writer;
  for (int32_t id = 1; id <= 12; ++id) writer.setValue(static_cast<FrameId>(id), "value " + std::to_string(id * 1000));
  ASSERT_TRUE(succeeded(writer.write(dir.file("song.mp3"), false)));
  TagEngine reader;
  reader.read(readFile(dir.file("song.mp3")));
  EXPECT_TRUE(reader.hasTag());
  for (int32_t id = 1; id <= 12; ++id) {
    EXPECT_EQ(reader.value(static_cast<FrameId>(id)), "value " + std::to_string(id * 1000)) << id;
  }
}

struct WrittenValue {
  const char* name;
  FrameId id;
  std::string value;  // UTF-8
  Bytes frame;
  std::string readBack;
};

class ValueWritten : public ::testing::TestWithParam<WrittenValue> {};

TEST_P(ValueWritten, InTheCodePageWhenItHoldsTheTextElseInUtf16) {
  const WrittenValue& c = GetParam();
  TempDir dir;
  writeFile(dir.file("song.mp3"), audioPart());
  TagEngine engine;
  engine.setValue(c.id, c.value);
  ASSERT_TRUE(succeeded(engine.write(dir.file("song.mp3"), false)));
  const Bytes saved = readFile(dir.file("song.mp3"));
  EXPECT_EQ(saved, concat({paddedTag(c.frame), audioPart()}));
  TagEngine reader;
  reader.read(saved);
  EXPECT_EQ(reader.value(c.id), c.readBack);
}

const std::string kJapanese = "\u65E5\u672C\u8A9E";
const Bytes kJapaneseUnits = {0xE5, 0x65, 0x2C, 0x67, 0x9E, 0x8A};

INSTANTIATE_TEST_SUITE_P(
    Values, ValueWritten,
    ::testing::Values(
        WrittenValue{"Utf16Text", FrameId::Title, kJapanese, frame("TIT2", concat({{1, 0xFF, 0xFE}, kJapaneseUnits, {0, 0}})),
                     kJapanese},
        WrittenValue{"Utf16TextBeyondTheBasicPlane", FrameId::Title, "\U0001F3B5",
                     frame("TIT2", {1, 0xFF, 0xFE, 0x3C, 0xD8, 0xB5, 0xDF, 0, 0}), "\U0001F3B5"},
        WrittenValue{"Utf16Comment", FrameId::Comment, kJapanese,
                     frame("COMM", concat({{1, 0, 0, 0, 0xFF, 0xFE, 0, 0, 0xFF, 0xFE}, kJapaneseUnits, {0, 0}})), kJapanese},
        WrittenValue{"CodePageText", FrameId::Artist, "Bj\u00F6rk", frame("TPE1", {0, 'B', 'j', 0xF6, 'r', 'k', 0}),
                     "Bj\u00F6rk"},
        WrittenValue{"CodePageComment", FrameId::Comment, "Bj\u00F6rk",
                     frame("COMM", {0, 0, 0, 0, 0, 'B', 'j', 0xF6, 'r', 'k', 0}), "Bj\u00F6rk"},
        // A URL is always in the code page.
        WrittenValue{"UrlLosesWhatTheCodePageLacks", FrameId::Url, "http://\u4F8B.jp",
                     frame("WXXX", concat({{0, 0}, bytesOf("http://?.jp"), {0}})), "http://?.jp"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Write, FileWithoutTagKeepsAllOfItsBytes) {
  TempDir dir;
  Bytes old = concat({bytesOf("RE"), audioPart()});
  writeFile(dir.file("song.mp3"), old);
  TagEngine engine;
  ASSERT_TRUE(succeeded(engine.write(dir.file("song.mp3"), false)));
  EXPECT_EQ(readFile(dir.file("song.mp3")), concat({tagHeader(0), old}));
}

struct RefusedFile {
  const char* name;
  Bytes content;
};

class RefusedOldTag : public ::testing::TestWithParam<RefusedFile> {};

TEST_P(RefusedOldTag, FailsBeforeWritingAnything) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), GetParam().content);
  TagEngine engine;
  engine.setValue(FrameId::Title, "t");
  EXPECT_TRUE(engine.write(dir.file("song.mp3"), false).has_value());
  EXPECT_FALSE(engine.hasTag());
  TagEngine stripper;
  EXPECT_TRUE(stripper.strip(dir.file("song.mp3"), false).has_value());
  EXPECT_EQ(readFile(dir.file("song.mp3")), GetParam().content);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"song.mp3"}));
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedOldTag,
                         ::testing::Values(RefusedFile{"SizePastTheEnd", concat({tagHeader(5000), audioPart()})},
                                           RefusedFile{"OneBytePastTheEnd", concat({tagHeader(12), Bytes(11, 1)})},
                                           RefusedFile{"HeaderCutShort", bytesOf("RE3\x03")}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Write, SymbolicLinkRewritesItsTargetAndStaysALink) {
  TempDir dir;
  fs::create_directory(dir.path() / "real");
  writeFile(dir.file("real/song.mp3"), audioPart());
  fs::create_symlink("real/song.mp3", dir.file("link.mp3"));
  TagEngine engine;
  ASSERT_TRUE(succeeded(engine.write(dir.file("link.mp3"), false)));
  EXPECT_TRUE(fs::is_symlink(dir.file("link.mp3")));
  EXPECT_EQ(fs::read_symlink(dir.file("link.mp3")), "real/song.mp3");
  EXPECT_EQ(readFile(dir.file("real/song.mp3")), concat({tagHeader(0), audioPart()}));
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"link.mp3", "real"}));
}

TEST(Write, PermissionBitsAreKept) {
  for (uint32_t mode : {0600u, 0666u, 0640u, 0755u}) {
    TempDir dir;
    writeFile(dir.file("song.mp3"), audioPart());
    setMode(dir.file("song.mp3"), mode);
    TagEngine engine;
    ASSERT_TRUE(succeeded(engine.write(dir.file("song.mp3"), false)));
    EXPECT_EQ(modeOf(dir.file("song.mp3")), mode) << std::oct << mode;
  }
}

TEST(Write, ReadOnlyFileIsLeftAloneUnlessToldToIgnoreIt) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), audioPart());
  setMode(dir.file("song.mp3"), 0444);
  TagEngine engine;
  EXPECT_TRUE(engine.write(dir.file("song.mp3"), false).has_value());
  EXPECT_EQ(modeOf(dir.file("song.mp3")), 0444u);
  EXPECT_EQ(readFile(dir.file("song.mp3")), audioPart());

  TagEngine ignoring;
  EXPECT_TRUE(succeeded(ignoring.write(dir.file("song.mp3"), true)));
  EXPECT_EQ(modeOf(dir.file("song.mp3")), 0644u);
  EXPECT_EQ(readFile(dir.file("song.mp3")), concat({tagHeader(0), audioPart()}));
}

TEST(Write, MissingPathFailsAndCreatesNothing) {
  TempDir dir;
  TagEngine engine;
  EXPECT_TRUE(engine.write(dir.file("missing.mp3"), true).has_value());
  EXPECT_TRUE(dir.entries().empty());
  fs::create_symlink(dir.file("nowhere.mp3"), dir.file("dangling.mp3"));
  EXPECT_TRUE(engine.write(dir.file("dangling.mp3"), true).has_value());
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"dangling.mp3"}));
}

TEST(Write, SuccessReportsNoFailureAndLeavesATag) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), audioPart());
  TagEngine engine;
  EXPECT_TRUE(succeeded(engine.write(dir.file("song.mp3"), false)));
  EXPECT_TRUE(engine.hasTag());
}

}  // namespace
}  // namespace tagdeck::tagv2
