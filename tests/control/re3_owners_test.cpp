// Who a saved file belongs to afterwards, and what else it keeps. Changing owners takes
// root, so as anyone else these tests are skipped with a message.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/byte_builders.h"
#include "support/temp_dir.h"
#include "tagdeck/RE3.h"

namespace tagdeck {
namespace {

using namespace tagdeck::testing;

constexpr uid_t kSomeUser = 65534;
constexpr gid_t kSomeGroup = 4242;

struct FileFacts {
  uid_t owner;
  gid_t group;
  mode_t mode;
};

FileFacts factsOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return {st.st_uid, st.st_gid, static_cast<mode_t>(st.st_mode & 07777)};
}

bool operator==(const FileFacts& a, const FileFacts& b) { return a.owner == b.owner && a.group == b.group && a.mode == b.mode; }

std::ostream& operator<<(std::ostream& out, const FileFacts& facts) {
  return out << "owner " << facts.owner << " group " << facts.group << " mode " << std::oct << facts.mode << std::dec;
}

// A save of a new title; the number of sError events it raised.
int save(const std::string& path) {
  RE3 control;
  int errors = 0;
  control.sError.connect([&](int16_t&) { ++errors; });
  control.ReadRE3(path);
  control.TAGv2Title = "New";
  control.SaveRE3();
  return errors;
}

// The same, in a child process acting as the user.
int saveAs(uid_t user, const std::string& path) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0) ::_exit(99);
    ::_exit(save(path));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

class SaveOwners : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "owners can be set up only as root";
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);  // anyone may write the folder
  }

  std::string songOf(uid_t owner, gid_t group, mode_t mode) {
    writeFile(path, mp3Audio(1000));
    EXPECT_EQ(::chown(path.c_str(), owner, group), 0);
    EXPECT_EQ(::chmod(path.c_str(), mode), 0);
    return path;
  }

  TempDir dir;
  std::string path = dir.file("song.mp3");
};

TEST_F(SaveOwners, AUserReplacesOnlyOwnFilesAndNeverCarriesSetIdBits) {
  const struct {
    const char* name;
    uid_t owner;
    mode_t mode;
    int errors;
    FileFacts after;
  } cases[] = {
      // A folder anyone may write would let the user replace the file and own it.
      {"root's file, writable by all", 0, 0666, 1, {0, 0, 0666}},
      {"root's file", 0, 0644, 1, {0, 0, 0644}},
      // The owner's read-only file is saved, as its reset attribute allows.
      {"own read-only file", kSomeUser, 0444, 0, {kSomeUser, kSomeUser, 0644}},
      {"own set-user-ID file", kSomeUser, 04755, 0, {kSomeUser, kSomeUser, 0755}},
  };
  for (const auto& c : cases) {
    songOf(c.owner, c.owner == 0 ? 0 : kSomeUser, c.mode);
    const Bytes before = readFile(path);
    EXPECT_EQ(saveAs(kSomeUser, path), c.errors) << c.name;
    EXPECT_EQ(factsOf(path), c.after) << c.name;
    if (c.errors > 0) {
      EXPECT_EQ(readFile(path), before) << c.name;
    }
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"song.mp3"}) << c.name;
  }
}

TEST_F(SaveOwners, RootKeepsOwnerGroupAndAttributesAndDropsSetIdBits) {
  songOf(kSomeUser, kSomeGroup, 06755);
  const bool hasAttributes = ::setxattr(path.c_str(), "user.origin", "ripped", 6, 0) == 0;
  EXPECT_EQ(save(path), 0);
  EXPECT_EQ(factsOf(path), (FileFacts{kSomeUser, kSomeGroup, 0755}));
  if (!hasAttributes) GTEST_SKIP() << "this file system holds no extended attributes";
  char value[16] = {};
  EXPECT_EQ(::getxattr(path.c_str(), "user.origin", value, sizeof value), 6);
  EXPECT_STREQ(value, "ripped");
}

TEST(SaveLinks, AFileOfSeveralNamesIsReplacedUnderTheOneGivenAndTheSaveSaysSo) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), mp3Audio(1000));
  std::filesystem::create_hard_link(dir.file("song.mp3"), dir.file("other.mp3"));
  RE3 control;
  control.ReadRE3(dir.file("song.mp3"));
  control.TAGv2Title = "New";
  control.SaveRE3();
  EXPECT_EQ(control.saveNotes().links, 2u);
  EXPECT_EQ(readFile(dir.file("other.mp3")), mp3Audio(1000));
  EXPECT_NE(readFile(dir.file("song.mp3")), mp3Audio(1000));
}

}  // namespace
}  // namespace tagdeck
