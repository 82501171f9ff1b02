#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fcntl.h>

#include <array>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "control/file_snapshot.h"
#include "control/save_file.h"
#include "platform/file_system.h"
#include "support/byte_builders.h"
#include "support/faulty_file_system.h"
#include "support/forwarding_file_system.h"
#include "support/temp_dir.h"
#include "tagdeck/host_hooks.h"

namespace tagdeck::control {
namespace {

using namespace tagdeck::testing;
using tagv2::FrameId;

Bytes audio(std::size_t size) {
  Bytes bytes(size, 0x55);
  bytes[0] = 0xFF, bytes[1] = 0xFB, bytes[2] = 0x90, bytes[3] = 0x64;
  return bytes;
}

struct stat statusOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0);
  return status;
}

Bytes oldRecord(const std::string& marker) { return concat({bytesOf(marker), Bytes(125, 'o')}); }

class SaveFile : public ::testing::Test {
 protected:
  Bytes newRecord() const { return tagv1::recordBytes(fields); }
  // What a save makes of a file that holds no tag: the new tag, the file, the record.
  Bytes savedFrom(const Bytes& audioWithoutRecord) const {
    return concat({newTag(), audioWithoutRecord, newRecord()});
  }
  Bytes newTag() const {
    TempDir scratch;
    writeFile(scratch.file("x.mp3"), Bytes(200, 0));
    EXPECT_FALSE(saveFile(scratch.file("x.mp3"), values, fields, {}).failure);
    const Bytes saved = readFile(scratch.file("x.mp3"));
    return Bytes(saved.begin(), saved.end() - 200 - 128);
  }

  TempDir dir;
  std::string path = dir.file("song.mp3");
  std::vector<tagv2::FrameValue> values{{FrameId::Title, "New"}};
  tagv1::TagV1Fields fields = tagv1::makeTagV1Fields("New title", "New artist", "New album", "2024", "New comment", 17);
};

TEST_F(SaveFile, PutsTheRecordOverTheOldOneOrAfterTheEnd) {
  const struct {
    const char* name;
    Bytes file;
    Bytes audio;
  } cases[] = {
      {"no record", audio(500), audio(500)},
      {"record", concat({audio(500), oldRecord("TAG")}), audio(500)},
      {"record in small letters", concat({audio(500), oldRecord("tag")}), audio(500)},
      {"a marker that is not ours", concat({audio(500), oldRecord("XYZ")}), concat({audio(500), oldRecord("XYZ")})},
  };
  for (const auto& c : cases) {
    writeFile(path, c.file);
    const SaveResult result = saveFile(path, values, fields, {});
    EXPECT_FALSE(result.failure) << c.name;
    EXPECT_EQ(readFile(path), savedFrom(c.audio)) << c.name;
  }
}

// The tag and the record go out in one replacement: a tag that cannot be made leaves the
// file as it was, without the record it would have got, under the same inode.
TEST_F(SaveFile, ATagThatCannotBeMadeLeavesTheFileAsItWas) {
  const Bytes unreadable = tag(concat({textFrame("TIT2", "Old"), zeros(20), textFrame("QXYZ", "junk")}));
  const struct {
    const char* name;
    Bytes file;
    int32_t number;
  } cases[] = {
      {"an old tag past the end", concat({tagHeader(5000), audio(300)}), errOverflow},
      {"an old tag past the end, and a record", concat({tagHeader(5000), audio(300), oldRecord("TAG")}), errOverflow},
      {"an old tag that cannot be read to its end", concat({unreadable, audio(300)}), errPathFileAccess},
      {"the same, and a record", concat({unreadable, audio(300), oldRecord("TAG")}), errPathFileAccess},
      {"too short for a record", concat({tagHeader(90), audio(20)}), errOverflow},
  };
  for (const auto& c : cases) {
    writeFile(path, c.file);
    const ino_t inode = statusOf(path).st_ino;
    const SaveResult result = saveFile(path, values, fields, {});
    ASSERT_TRUE(result.failure) << c.name;
    EXPECT_EQ(result.failure->step, SaveStep::Tag) << c.name;
    EXPECT_EQ(result.failure->error.number(), c.number) << c.name;
    EXPECT_FALSE(result.changed) << c.name;
    EXPECT_EQ(readFile(path), c.file) << c.name;
    EXPECT_EQ(statusOf(path).st_ino, inode) << c.name;
  }
}

// A record written by another program with NUL padding and a track number.
class SaveOverTrack : public SaveFile {
 protected:
  Bytes stored = trackRecord("Title", "Note", 7);
  Bytes withTrack(Bytes record) const {
    record[125] = 0;
    record[126] = 7;
    return record;
  }
  Bytes recordAfterSave() const {
    const Bytes saved = readFile(path);
    return Bytes(saved.end() - 128, saved.end());
  }
};

TEST_F(SaveOverTrack, AnRE3v2ChangeKeepsTheStoredRecordByteForByte) {
  writeFile(path, concat({audio(500), stored}));
  fields = tagv1::makeTagV1Fields("Title", "Artist", "Album", "1999", "Note", 17);
  const SaveResult result = saveFile(path, values, fields, {});
  ASSERT_FALSE(result.failure);
  EXPECT_TRUE(result.changed);
  EXPECT_EQ(readFile(path), concat({newTag(), audio(500), stored}));
  const ino_t inode = statusOf(path).st_ino;
  EXPECT_FALSE(saveFile(path, values, fields, {}).changed);
  EXPECT_EQ(statusOf(path).st_ino, inode);
}

TEST_F(SaveOverTrack, AChangedRecordKeepsTheTrackUnlessTheCommentTakesItsRoom) {
  writeFile(path, concat({audio(500), stored}));
  fields = tagv1::makeTagV1Fields("Other", "Artist", "Album", "1999", std::string(28, 'c'), 17);
  SaveResult result = saveFile(path, values, fields, {});
  ASSERT_FALSE(result.failure);
  EXPECT_EQ(result.droppedTrack, 0);
  EXPECT_EQ(recordAfterSave(), withTrack(newRecord()));

  fields = tagv1::makeTagV1Fields("Other", "Artist", "Album", "1999", std::string(29, 'c'), 17);
  result = saveFile(path, values, fields, {});
  ASSERT_FALSE(result.failure);
  EXPECT_EQ(result.droppedTrack, 7);
  EXPECT_EQ(recordAfterSave(), newRecord());
  EXPECT_EQ(readFile(path).size(), newTag().size() + 500 + 128);
}

// A save that would write the bytes the file holds leaves it alone; a dry run works out
// whether it would change the file and writes nothing; --keep-time's option keeps the
// modification time of a file it replaces.
TEST_F(SaveFile, ChangesOnlyWhatDiffersAndOnlyWhenAskedTo) {
  writeFile(path, concat({audio(500), oldRecord("TAG")}));
  ::utimensat(AT_FDCWD, path.c_str(), std::array<timespec, 2>{{{0, UTIME_OMIT}, {1000000000, 5}}}.data(), 0);

  SaveResult dry = saveFile(path, values, fields, {.dryRun = true});
  EXPECT_TRUE(dry.changed);
  EXPECT_EQ(readFile(path), concat({audio(500), oldRecord("TAG")}));
  EXPECT_EQ(statusOf(path).st_mtim.tv_sec, 1000000000);

  EXPECT_TRUE(saveFile(path, values, fields, {.keepModificationTime = true}).changed);
  const struct stat saved = statusOf(path);
  EXPECT_EQ(saved.st_mtim.tv_sec, 1000000000);
  EXPECT_EQ(saved.st_mtim.tv_nsec, 5);

  const SaveResult again = saveFile(path, values, fields, {});
  EXPECT_FALSE(again.changed || again.failure);
  const struct stat unchanged = statusOf(path);
  EXPECT_EQ(unchanged.st_ino, saved.st_ino);
  EXPECT_EQ(unchanged.st_mtim.tv_nsec, 5);

  fields = tagv1::makeTagV1Fields("Other title", "", "", "", "", 17);
  EXPECT_TRUE(saveFile(path, values, fields, {}).changed);
}

TEST_F(SaveFile, KeepsThePermissionBits) {
  for (uint32_t mode : {0600u, 0666u, 0640u, 0755u}) {
    writeFile(path, audio(500));
    ::chmod(path.c_str(), mode);
    EXPECT_FALSE(saveFile(path, values, fields, {}).failure) << std::oct << mode;
    struct stat status {};
    ::stat(path.c_str(), &status);
    EXPECT_EQ(status.st_mode & 07777, mode) << std::oct << mode;
  }
}

TEST_F(SaveFile, ASymbolicLinkRewritesItsTargetAndStaysALink) {
  std::filesystem::create_directory(dir.path() / "real");
  writeFile(dir.file("real/song.mp3"), audio(500));
  std::filesystem::create_symlink("real/song.mp3", path);
  EXPECT_FALSE(saveFile(path, values, fields, {}).failure);
  EXPECT_EQ(std::filesystem::read_symlink(path), "real/song.mp3");
  EXPECT_EQ(readFile(dir.file("real/song.mp3")), savedFrom(audio(500)));
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"real", "song.mp3"}));
}

TEST_F(SaveFile, AMissingPathFailsAndCreatesNothing) {
  const SaveResult result = saveFile(path, values, fields, {});
  ASSERT_TRUE(result.failure);
  EXPECT_EQ(result.failure->step, SaveStep::Replace);
  EXPECT_TRUE(dir.entries().empty());
}

// Notes the name of every file-system call, in order.
class CallRecorder final : public ForwardingFileSystem {
 public:
  std::vector<std::string> calls;
  std::vector<std::string> created;

  platform::OpenedFile open(const std::string& path, platform::OpenMode mode, uint32_t permissions) override {
    if (mode == platform::OpenMode::CreateNew) created.push_back(path);
    return ForwardingFileSystem::open(path, mode, permissions);
  }

 private:
  void before(const char* operation) override { calls.emplace_back(operation); }
};

// Fails each call of a save in turn, the ones after the rename included: the file is the
// whole old one, with its mode, when the save says it failed, and the whole new one when
// it says it succeeded; no temporary file is left either way.
TEST_F(SaveFile, AFailureAtAnyCallLeavesTheOldFileOrTheNewOne) {
  const Bytes original = concat({tag(concat({textFrame("TIT2", "Old"), frame("XYZ1", Bytes(40, 7))})), audio(700),
                                 oldRecord("TAG")});
  auto run = [&](platform::FileSystem& fileSystem) {
    writeFile(path, original);
    ::chmod(path.c_str(), 0444);
    platform::ScopedFileSystem scoped(fileSystem);
    return saveFile(path, values, fields, {});
  };
  CallRecorder recorder;
  ASSERT_FALSE(run(recorder).failure);
  const Bytes saved = readFile(path);
  const int calls = static_cast<int>(recorder.calls.size());
  for (int k = 1; k <= calls; ++k) {
    FaultyFileSystem faulty(k);
    const SaveResult result = run(faulty);
    const std::string call = std::to_string(k) + " " + recorder.calls[static_cast<std::size_t>(k - 1)];
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"song.mp3"}) << call;
    struct stat status {};
    ::stat(path.c_str(), &status);
    if (result.failure) {
      EXPECT_EQ(readFile(path), original) << call;
      EXPECT_EQ(status.st_mode & 07777, 0444u) << call;
    } else {
      EXPECT_EQ(readFile(path), saved) << call;
      EXPECT_EQ(status.st_mode & 07777, 0644u) << call;
    }
  }
}

// Fails each call of a strip in turn: the file is the whole old one when the strip says it
// failed, and the whole new one when it says it succeeded; no temporary file is left.
TEST_F(SaveFile, AStripFailingAtAnyCallLeavesTheOldFileOrTheNewOne) {
  const Bytes original = concat({tag(concat({textFrame("TIT2", "Old"), zeros(40)})), audio(700)});
  auto run = [&](platform::FileSystem& fileSystem) {
    writeFile(path, original);
    platform::ScopedFileSystem scoped(fileSystem);
    return stripTag(path);
  };
  CallRecorder recorder;
  ASSERT_FALSE(run(recorder));
  ASSERT_EQ(readFile(path), audio(700));
  const int calls = static_cast<int>(recorder.calls.size());
  for (int k = 1; k <= calls; ++k) {
    FaultyFileSystem faulty(k);
    const std::optional<RuntimeError> failure = run(faulty);
    const std::string call = std::to_string(k) + " " + recorder.calls[static_cast<std::size_t>(k - 1)];
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"song.mp3"}) << call;
    EXPECT_EQ(readFile(path), failure ? original : audio(700)) << call;
  }
}

TEST_F(SaveFile, TheTemporaryFileIsHiddenFitsTheNameLimitAndNeverLooksLikeAudio) {
  for (const std::string& name : {std::string("song.mp3"), std::string(NAME_MAX - 4, 'x') + ".mp3",
                                 std::string(NAME_MAX - 6, 'x') + "\xC3\xA9.mp3"}) {
    const std::string target = dir.file(name);
    writeFile(target, audio(300));
    CallRecorder recorder;
    {
      platform::ScopedFileSystem scoped(recorder);
      EXPECT_FALSE(saveFile(target, values, fields, {}).failure) << name.size();
    }
    ASSERT_EQ(recorder.created.size(), 1u);
    const std::string temp = std::filesystem::path(recorder.created[0]).filename().string();
    EXPECT_EQ(temp.front(), '.') << temp;
    EXPECT_LE(temp.size(), static_cast<std::size_t>(NAME_MAX)) << temp;
    EXPECT_EQ(temp.find(".mp3", temp.size() - 4), std::string::npos) << temp;
    EXPECT_NE(temp.find(".tagdeck-"), std::string::npos) << temp;
    std::filesystem::remove(target);
  }
}

// Swaps another file in under the temporary name just before the switch, as someone who
// may write the folder could.
class NameThief final : public ForwardingFileSystem {
 public:
  std::string stolen;

  platform::OpenedFile open(const std::string& path, platform::OpenMode mode, uint32_t permissions) override {
    if (mode == platform::OpenMode::CreateNew) stolen = path;
    return ForwardingFileSystem::open(path, mode, permissions);
  }
  void flush(int fd) override {
    ForwardingFileSystem::flush(fd);
    writeFile(stolen + ".other", bytesOf("not the song"));
    std::rename((stolen + ".other").c_str(), stolen.c_str());
  }

 private:
  void before(const char*) override {}
};

TEST_F(SaveFile, ANameThatNoLongerHoldsTheNewFileIsNotRenamedOverTheTarget) {
  writeFile(path, audio(300));
  NameThief thief;
  SaveResult result;
  {
    platform::ScopedFileSystem scoped(thief);
    result = saveFile(path, values, fields, {});
  }
  ASSERT_TRUE(result.failure);
  EXPECT_EQ(result.failure->error.number(), errPathFileAccess);
  EXPECT_EQ(readFile(path), audio(300));
}

// What a host's signal handler does at one moment of a save: just before the named call.
class Interrupter final : public ForwardingFileSystem {
 public:
  Interrupter(std::string moment, std::string folder) : moment_(std::move(moment)), folder_(std::move(folder)) {}
  bool sawTemporary = false;

 private:
  void before(const char* operation) override {
    if (operation != moment_) return;
    sawTemporary = std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator()) == 2;
    discardTemporaryFiles();
  }

  std::string moment_;
  std::string folder_;
};

class StoppedSave : public SaveFile, public ::testing::WithParamInterface<const char*> {};

// Up to the rename the temporary file is noted, so a stop finds it; the save then fails
// and the file stays as it was.
TEST_P(StoppedSave, LeavesNoTemporaryFileBehind) {
  writeFile(path, audio(300));
  Interrupter interrupter(GetParam(), dir.path().string());
  SaveResult result;
  {
    platform::ScopedFileSystem scoped(interrupter);
    result = saveFile(path, values, fields, {});
  }
  EXPECT_TRUE(interrupter.sawTemporary);
  EXPECT_TRUE(result.failure);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"song.mp3"});
  EXPECT_EQ(readFile(path), audio(300));
}

INSTANTIATE_TEST_SUITE_P(Moments, StoppedSave, ::testing::Values("copy", "rename"));

// Rewriting a file of 2 GiB and more with holes takes neither the time nor the disk space
// of its length.
TEST_F(SaveFile, LargeSparseFilesStaySparseAndGetTheirRecordAtTheEnd) {
  writeFile(path, audio(16));
  const uint64_t length = (uint64_t{1} << 31) + 5;
  std::filesystem::resize_file(path, length);
  const SaveResult result = saveFile(path, values, fields, {});
  ASSERT_FALSE(result.failure);
  EXPECT_EQ(std::filesystem::file_size(path), newTag().size() + length + tagv1::kTagV1Length);
  EXPECT_EQ(readMp3Snapshot(path).end, newRecord());
  struct stat status {};
  ::stat(path.c_str(), &status);
  EXPECT_LT(status.st_blocks * 512, 16 << 20);
}

}  // namespace
}  // namespace tagdeck::control
