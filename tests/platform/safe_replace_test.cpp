#include "platform/safe_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/errors.h"
#include "support/test_clock.h"
#include "support/temp_dir.h"

namespace tagdeck::platform {
namespace {

using tagdeck::testing::Bytes;
using tagdeck::testing::TempDir;
using tagdeck::testing::TestClock;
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
  rewriteWithPrefix(source, prefix, 2);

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

  RewriteSource source = openForRewrite(path, true);
  EXPECT_EQ(source.permissions, 0644u);
  EXPECT_EQ(statOf(path).st_mode & 07777, 0644u);
  EXPECT_EQ(tagdeck::testing::raisedError([&] { openForRewrite(dir.file("missing"), true); }).number(),
            errFileNotFound);
}

// The name of the replacement a rewrite of path would create now.
std::string replacementName(const std::string& path) {
  RewriteSource source = openForRewrite(path, false);
  return TempReplacement(source).path();
}

TEST(TempName, NamesAFreePathInTheSameFolder) {
  TempDir dir;
  TestClock clock(false);
  writeFile(dir.file("song.mp3"), {1});
  EXPECT_EQ(replacementName(dir.file("song.mp3")), dir.file("song.mp3.new"));
  {
    // A path without a folder gets a name without one.
    const auto home = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    EXPECT_EQ(replacementName("song.mp3"), "song.mp3.new");
    std::filesystem::current_path(home);
  }
  writeFile(dir.file("song.mp3.new"), {});
  EXPECT_EQ(replacementName(dir.file("song.mp3")), dir.file("142305-song.mp3"));
}

}  // namespace
}  // namespace tagdeck::platform
