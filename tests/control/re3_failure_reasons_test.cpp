// Why an operation failed, as the accessors beside the published surface tell it, and the
// save that would rather fail than drop what it cannot read.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "control/error_log.h"
#include "support/byte_builders.h"
#include "support/forwarding_file_system.h"
#include "support/temp_dir.h"
#include "tagdeck/RE3.h"
#include "tagdeck/error.h"

namespace tagdeck {
namespace {

using namespace testing;

// Cases that depend on permission bits are skipped when the effective user is root, because root
// is not stopped by a mode of 0 or by a read-only folder.
bool runsAsRoot() { return ::geteuid() == 0; }

// Builds a whole 128-byte record: the three marker bytes, the title in 30 bytes, two empty 30-byte
// fields, an empty 4-byte field, an empty 30-byte field and the genre byte, so 3 + 30 + 30 + 30 +
// 4 + 30 + 1 = 128.
Bytes record(const std::string& title, uint8_t genre) {
  return concat({bytesOf("TAG"), field(title, 30), field("", 30), field("", 30), field("", 4), field("", 30), {genre}});
}

TEST(RE3ReadFailure, TellsWhyTheLastReadFoundNoFileAndNothingAfterARead) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), mp3Audio(1000));
  writeFile(dir.file("locked.mp3"), mp3Audio(1000));
  ::chmod(dir.file("locked.mp3").c_str(), 0);
  // A folder with a song's name is expected to fail with errFileNotFound, the same number as a
  // path that does not exist at all.
  std::filesystem::create_directory(dir.file("folder.mp3"));
  struct Case {
    const char* name;
    std::optional<int32_t> failure;
  };
  // The successful reads between the failing ones show that each read clears the failure the
  // previous read left, not only that a failure is recorded.
  const Case cases[] = {
      {"song.mp3", std::nullopt}, {"missing.mp3", errFileNotFound}, {"song.mp3", std::nullopt},
      {"folder.mp3", errFileNotFound}, {"locked.mp3", errPermissionDenied}, {"song.mp3", std::nullopt},
  };
  RE3 control;  // one control for all: each read replaces what the last one left
  for (const Case& c : cases) {
    if (c.failure == errPermissionDenied && runsAsRoot()) continue;  // root reads every file
    control.ReadRE3(dir.file(c.name));
    // has_value is compared first, so a missing or unexpected failure is reported by itself before
    // the numbers are compared.
    const std::optional<RuntimeError>& failure = control.readFailure();
    EXPECT_EQ(failure.has_value(), c.failure.has_value()) << c.name;
    if (failure && c.failure) {
      EXPECT_EQ(failure->number(), *c.failure) << c.name;
    }
  }
}

// Fails one kind of file-system call (opens only in one mode, when given) as the system
// would, with its errno.
class FailingCall final : public ForwardingFileSystem {
 public:
  // operation is matched against the names the forwarding layer passes to before; for "open", mode
  // limits the failure to one open mode, and no mode fails every open.
  FailingCall(std::string operation, int error, std::optional<platform::OpenMode> mode = std::nullopt)
      : operation_(std::move(operation)), error_(error), mode_(mode) {}
  // Opens are handled here rather than in before because only this override sees the mode; a
  // matching open throws before the native open is reached.
  platform::OpenedFile open(const std::string& path, platform::OpenMode mode, uint32_t permissions) override {
    if (operation_ == "open" && (!mode_ || mode == *mode_)) fail();
    return native().open(path, mode, permissions);
  }

 private:
  void before(const char* operation) override {
    // Opens are left out here so that whether an open fails is decided only by the override above,
    // with its mode check.
    if (operation_ != "open" && operation_ == operation) fail();
  }
  [[noreturn]] void fail() const {
    // The error carries the library's number for the errno, the operation name as its source, and
    // the errno as a generic-category code, whose message is the text the cases expect after the
    // path, e.g. ENOSPC ends the reason with "No space left on device".
    throw RuntimeError(platform::errorNumberFromErrno(error_), operation_, std::error_code(error_, std::generic_category()));
  }
  std::string operation_;
  int error_;
  std::optional<platform::OpenMode> mode_;
};

TEST(RE3ErrorReason, NamesTheFileAndTheSystemsReasonWhileTheEventRuns) {
  TempDir dir;
  const std::string path = dir.file("song.mp3");
  struct Case {
    const char* name;
    std::function<void(RE3&)> operation;
    std::optional<FailingCall> fileSystem;  // none: the folder is made read-only
    std::string reason;
  };
  auto save = [](RE3& c) { c.SaveRE3(); };
  auto strip = [](RE3& c) { c.RemoveRE3Tagv2(); };
  const Case cases[] = {
      {"a full disk", save, FailingCall("write", ENOSPC), "cannot replace " + path + ": No space left on device"},
      {"a failed switch", save, FailingCall("rename", EIO), "cannot replace " + path + ": Input/output error"},
      {"a failed switch of a strip", strip, FailingCall("rename", EIO),
       "cannot replace " + path + ": Input/output error"},
      {"a failed flush", save, FailingCall("flush", EIO), "cannot replace " + path + ": Input/output error"},
      {"a read-only folder", save, std::nullopt, "cannot replace " + path + ": Permission denied"},
  };
  for (const Case& c : cases) {
    if (!c.fileSystem && runsAsRoot()) continue;  // root writes into any folder
    // The file is written anew for each case, so every case starts from the same tag and audio
    // whatever the previous case left behind.
    writeFile(path, concat({tagV2({textFrame("TIT2", "Title")}), mp3Audio(1000)}));
    RE3 control;
    control.ReadRE3(path);
    control.TAGv2Title = "New";
    // The log is attached before the fault is installed, so it captures the event raised while the
    // failing operation runs.
    ErrorLog log(control);
    // A copy of the case's file system, since the const case table cannot itself be installed; the
    // copy lives until scoped is reset.
    std::optional<FailingCall> failing = c.fileSystem;
    std::optional<platform::ScopedFileSystem> scoped;
    if (failing) {
      scoped.emplace(*failing);
    } else {
      // Without a fault, the folder keeps read and search permission but loses write, so the save
      // cannot put a file into it and fails with Permission denied.
      std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    }
    c.operation(control);
    // The fault is removed and the folder made writable again before any check, so neither carries
    // over into the next case's write or into the TempDir cleanup.
    scoped.reset();
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(log.codes, std::vector<int16_t>{10}) << c.name;
    EXPECT_EQ(log.reasons, std::vector<std::string>{c.reason}) << c.name;
    // The log captured the reason while the event ran; errorReason must still give the same text
    // once the operation has returned.
    EXPECT_EQ(control.errorReason(), c.reason) << c.name;
  }
}

// Old tags that a save cannot read to their end, and the bytes it would lose.
struct UnreadableTag {
  const char* name;
  Bytes tag;
  // How many tag bytes a save would lose; both the count in the failure reason and droppedTagBytes
  // are checked against it.
  uint64_t unreadable;
};

std::vector<UnreadableTag> unreadableTags() {
  const Bytes title = textFrame("TIT2", "Old");
  // Twenty zero bytes end the readable frames as padding would, so the frame after them cannot be
  // read; the loss is everything after the title frame: the 20 zeros plus the whole junk frame.
  const Bytes afterPadding = concat({title, zeros(20), textFrame("QXYZ", "junk")});
  // The frame header claims 5000 bytes while only 100 follow, so this frame is unreadable and its
  // bytes after the title frame count as lost.
  const Bytes pastTheEnd = concat({title, frameHeader("QPIC", coded(5000)), Bytes(100, 'p')});
  // The loss runs from the first unreadable frame to the end of the tag, so the readable album
  // frame after the refused comment is counted as lost too.
  const Bytes refused = concat({title, frame("COMM", {0, 'e'}), textFrame("TALB", "Album")});
  const Bytes otherVersion = concat({title, zeros(30)});
  // For the two tags of other versions, nothing can be read, so the whole body, title frame
  // included, counts as lost.
  return {
      {"bytes after the padding", tag(afterPadding), afterPadding.size() - title.size()},
      {"a frame that runs past the tag", tag(pastTheEnd), pastTheEnd.size() - title.size()},
      {"a frame its kind refuses", tag(refused), refused.size() - title.size()},
      {"a compressed tag of version 2", tag(otherVersion, 2, 0x40), otherVersion.size()},
      {"a tag of version 5", tag(otherVersion, 5), otherVersion.size()},
  };
}

TEST(RE3NeverDropping, ASaveFailsAndLeavesTheFileWhoseTagItCannotReadToItsEnd) {
  TempDir dir;
  const std::string path = dir.file("song.mp3");
  for (const UnreadableTag& c : unreadableTags()) {
    const Bytes original = concat({c.tag, mp3Audio(1000), record("Old", 17)});
    writeFile(path, original);
    RE3 control;
    ErrorLog log(control);
    control.ReadRE3(path);
    // Both the tag and the record are changed, so an unchanged file shows that neither was
    // written.
    control.TAGv2Title = "New";
    control.TAGv1Title = "New";
    control.SaveRE3();
    EXPECT_EQ(log.codes, std::vector<int16_t>{10}) << c.name;
    EXPECT_EQ(log.reasons, std::vector<std::string>{"cannot replace " + path +
                                                    ": its RE3v2 tag cannot be read to its end (" +
                                                    std::to_string(c.unreadable) + " bytes would be lost)"})
        << c.name;
    // Nor is the record: the tag and the record go out together.
    EXPECT_EQ(readFile(path), original) << c.name;
  }
}

TEST(RE3NeverDropping, ASaveToldToReplaceTheTagDropsWhatItCannotRead) {
  TempDir dir;
  const std::string path = dir.file("song.mp3");
  for (const UnreadableTag& c : unreadableTags()) {
    writeFile(path, concat({c.tag, mp3Audio(1000), record("Old", 17)}));
    RE3 control;
    ErrorLog log(control);
    control.ReadRE3(path);
    // With replaceUnreadableTag set, the save writes a new tag instead of failing and reports in
    // saveNotes how many old tag bytes it left out.
    control.setSaveOptions({.replaceUnreadableTag = true});
    control.TAGv2Title = "New";
    control.SaveRE3();
    EXPECT_TRUE(log.codes.empty()) << c.name;
    EXPECT_EQ(control.saveNotes().droppedTagBytes, c.unreadable) << c.name;
    const Bytes saved = readFile(path);
    // The last 1128 bytes are the 1000 bytes of audio and the 128-byte record, which must come
    // through unchanged behind the new tag.
    EXPECT_EQ(Bytes(saved.end() - 1128, saved.end()), concat({mp3Audio(1000), record("Old", 17)})) << c.name;
    RE3 reader;
    reader.ReadRE3(path);
    EXPECT_EQ(reader.TAGv2Title, "New") << c.name;

    // The next save has nothing left to drop.
    control.SaveRE3();
    // The first save wrote only what it could read, so the count returns to zero: saveNotes
    // describe the latest save, not a running total.
    EXPECT_EQ(control.saveNotes().droppedTagBytes, 0u) << c.name;
  }
}

}  // namespace
}  // namespace tagdeck
