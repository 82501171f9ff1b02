#include "platform/safe_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/errors.h"
#include "support/faulty_file_system.h"
#include "support/forwarding_file_system.h"
#include "support/temp_dir.h"

namespace tagdeck::platform {
namespace {

using tagdeck::testing::Bytes;
using tagdeck::testing::TempDir;
using tagdeck::testing::writeFile;

struct stat statOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

// Root may give the file any group; others only their own.
gid_t someOtherGroup() { return ::geteuid() == 0 ? 4242 : ::getegid(); }

TEST(SafeReplace, TheNewFileKeepsModeAndGroupButNoSetIdBits) {
  TempDir dir;
  const std::string path = dir.file("song.mp3");
  tagdeck::testing::writeFile(path, {1, 2, 3, 4});
  ASSERT_EQ(::chown(path.c_str(), static_cast<uid_t>(-1), someOtherGroup()), 0);
  ASSERT_EQ(::chmod(path.c_str(), 06754), 0);

  RewriteSource source = openForRewrite(path, false);
  const Bytes prefix = {9};
  const std::span<const uint8_t> pieces[] = {prefix};
  replaceContent(source, {pieces, 2, 3, {}});

  EXPECT_EQ(tagdeck::testing::readFile(path), (Bytes{9, 3, 4}));
  const struct stat st = statOf(path);
  EXPECT_EQ(st.st_mode & 07777, 0754u);
  EXPECT_EQ(st.st_gid, someOtherGroup());
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"song.mp3"});
}

TEST(SafeReplace, AReadOnlyFileIsRefusedUnlessTheRuleIsIgnored) {
  TempDir dir;
  const std::string path = dir.file("song.mp3");
  tagdeck::testing::writeFile(path, {1});
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  EXPECT_EQ(tagdeck::testing::raisedError([&] { openForRewrite(path, false); }).number(), errPermissionDenied);
  EXPECT_EQ(statOf(path).st_mode & 07777, 0444u);

  // The replacement gets the write bit; the file itself changes only when it is replaced.
  RewriteSource source = openForRewrite(path, true);
  EXPECT_EQ(source.permissions, 0644u);
  EXPECT_EQ(statOf(path).st_mode & 07777, 0444u);
  EXPECT_EQ(tagdeck::testing::raisedError([&] { openForRewrite(dir.file("missing"), true); }).number(),
            errFileNotFound);
}

// The name of the replacement a rewrite of path would create now.
std::string replacementName(const std::string& path) {
  RewriteSource source = openForRewrite(path, false);
  return TempReplacement(source).path();
}

TEST(TempName, IsAHiddenFreshNameInTheSameFolder) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), {1});
  const std::string first = replacementName(dir.file("song.mp3"));
  EXPECT_TRUE(first.starts_with(dir.file(".song.mp3.tagdeck-"))) << first;
  EXPECT_NE(replacementName(dir.file("song.mp3")), first);
  // A path without a folder gets a name without one.
  const auto home = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  EXPECT_TRUE(replacementName("song.mp3").starts_with(".song.mp3.tagdeck-"));
  std::filesystem::current_path(home);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"song.mp3"});
}

// Every name it tries is taken, as when someone fills the folder with them.
class EveryNameTaken final : public tagdeck::testing::ForwardingFileSystem {
 public:
  int tries = 0;
  OpenedFile open(const std::string& path, OpenMode mode, uint32_t permissions) override {
    if (mode != OpenMode::CreateNew) return native().open(path, mode, permissions);
    ++tries;
    throw RuntimeError(errPathFileAccess, "open", std::make_error_code(std::errc::file_exists));
  }

 private:
  void before(const char*) override {}
};

TEST(TempName, GivesUpAfterABoundedNumberOfTakenNames) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), {1});
  EveryNameTaken taken;
  ScopedFileSystem scoped(taken);
  EXPECT_EQ(tagdeck::testing::raisedError([&] { replacementName(dir.file("song.mp3")); }).number(), errPathFileAccess);
  EXPECT_EQ(taken.tries, 100);
}

// The system's reason reaches the caller: a folder that may not be searched is no missing
// file, nor is a device that fails.
TEST(SafeReplace, TellsWhyTheFileCouldNotBeLookedAt) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("closed"));
  const std::string path = dir.file("closed/song.mp3");
  writeFile(path, {1});
  ASSERT_EQ(::chmod(dir.file("closed").c_str(), 0600), 0);
  {
    // Root searches every folder; as another user it may not.
    const uid_t user = ::geteuid();
    ASSERT_TRUE(user != 0 || ::seteuid(65534) == 0);
    const RuntimeError error = tagdeck::testing::raisedError([&] { openForRewrite(path, false); });
    ASSERT_TRUE(user != 0 || ::seteuid(0) == 0);
    EXPECT_EQ(error.number(), errPermissionDenied);
    EXPECT_EQ(error.systemError(), std::errc::permission_denied);
  }
  ASSERT_EQ(::chmod(dir.file("closed").c_str(), 0700), 0);

  tagdeck::testing::FaultyFileSystem failing(2);  // resolveLink, then the query
  ScopedFileSystem scoped(failing);
  EXPECT_EQ(tagdeck::testing::errorNumberOf([&] { openForRewrite(path, false); }), errDeviceIO);
}

// A folder that keeps every name it was given (chattr +a): the new file can be made, but
// neither take the target's name nor be removed.
class NamesKept final : public tagdeck::testing::ForwardingFileSystem {
 public:
  void rename(const std::string&, const std::string&) override { refuse("rename"); }
  void remove(const std::string&) override { refuse("remove"); }

 private:
  void before(const char*) override {}
  [[noreturn]] static void refuse(const char* operation) {
    throw RuntimeError(errPermissionDenied, operation, std::make_error_code(std::errc::operation_not_permitted));
  }
};

TEST(SafeReplace, AReplacementThatCannotBeRemovedIsNamedInTheError) {
  TempDir dir;
  const std::string path = dir.file("song.mp3");
  writeFile(path, {1, 2});
  NamesKept kept;
  RuntimeError error(0);
  {
    ScopedFileSystem scoped(kept);
    RewriteSource source = openForRewrite(path, false);
    error = tagdeck::testing::raisedError([&] { replaceContent(source, {{}, 0, 1, {}}); });
  }
  const std::vector<std::string> entries = dir.entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(error.number(), errPermissionDenied);
  EXPECT_EQ(error.description(), "Operation not permitted; the temporary file " + dir.file(entries[0]) +
                                     " is left: Operation not permitted");
}

// The same folder, as the system tells its flags: nothing is made in it.
class NamesKeptAndSaid final : public tagdeck::testing::ForwardingFileSystem {
 public:
  bool keepsEveryName(int, const std::string&) override { return true; }

 private:
  void before(const char*) override {}
};

TEST(SafeReplace, AFolderThatKeepsEveryNameGetsNoTemporary) {
  TempDir dir;
  const std::string path = dir.file("song.mp3");
  writeFile(path, {1, 2});
  NamesKeptAndSaid kept;
  RuntimeError error(0);
  {
    ScopedFileSystem scoped(kept);
    RewriteSource source = openForRewrite(path, false);
    error = tagdeck::testing::raisedError([&] { replaceContent(source, {{}, 0, 1, {}}); });
  }
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"song.mp3"});
  EXPECT_EQ(error.number(), errPermissionDenied);
  EXPECT_EQ(error.systemError().message(), "Operation not permitted");
  EXPECT_EQ(tagdeck::testing::readFile(path), (Bytes{1, 2}));
}

}  // namespace
}  // namespace tagdeck::platform
