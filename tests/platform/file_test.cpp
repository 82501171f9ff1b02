/*
 * Tests File and the path helpers against real files in a fresh TempDir. They cover zero-filled
 * reads past the end, how open failures map to error numbers while keeping the system reason,
 * refusing to create a file through a link, ranged copies, and mode and owner changes made on the
 * descriptor. The last test installs a FaultyFileSystem with ScopedFileSystem, so that File's
 * calls pass through it and one chosen call fails.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/faulty_file_system.h"
#include "platform/file.h"
#include "tagdeck/error.h"
#include "support/temp_dir.h"
#include "support/errors.h"

namespace tagdeck::platform {
namespace {

using tagdeck::testing::errorNumberOf;

using tagdeck::testing::Bytes;
using tagdeck::testing::TempDir;


TEST(File, ReadsPastTheEndAsZero) {
  TempDir dir;
  tagdeck::testing::writeFile(dir.file("a"), {1, 2, 3});
  File file(dir.file("a"), OpenMode::Read);
  // Offsets 1 and 2 hold 2 and 3, and offsets 3 and 4 lie past the 3-byte end, so they read as 0
  // instead of shortening the result.
  EXPECT_EQ(file.readZeroFilled(1, 4), (Bytes{2, 3, 0, 0}));
  EXPECT_EQ(file.lengthAtOpen(), 3u);
}

TEST(File, OpenErrorsCarryTheirNumbers) {
  TempDir dir;
  EXPECT_EQ(errorNumberOf([&] { File f(dir.file("missing"), OpenMode::Read); }), errFileNotFound);
  // Anything but a regular file counts as no file.
  EXPECT_EQ(errorNumberOf([&] { File f(dir.path().string(), OpenMode::Read); }), errFileNotFound);
  // A FIFO is another kind of non-regular file, so it must report errFileNotFound just as the
  // folder does.
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  EXPECT_EQ(errorNumberOf([&] { File f(dir.file("fifo"), OpenMode::Read); }), errFileNotFound);
  tagdeck::testing::writeFile(dir.file("taken"), {});
  // CreateNew on an existing name fails with errPathFileAccess, not errFileNotFound, so callers
  // can tell a taken name from a missing one.
  EXPECT_EQ(errorNumberOf([&] { File f(dir.file("taken"), OpenMode::CreateNew); }), errPathFileAccess);
}

TEST(File, CreateNewNeverFollowsALink) {
  TempDir dir;
  // The link points at a name that does not exist yet, so following it would create the target.
  std::filesystem::create_symlink(dir.file("target"), dir.file("link"));
  EXPECT_NE(errorNumberOf([&] { File f(dir.file("link"), OpenMode::CreateNew); }), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("target")));
}

TEST(File, CopiesBetweenFiles) {
  TempDir dir;
  // 3 MiB of bytes i*7, truncated to 8 bits, so a shifted offset shows up as a mismatch.
  Bytes big(3 << 20);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
  tagdeck::testing::writeFile(dir.file("src"), big);
  File from(dir.file("src"), OpenMode::Read);
  File to(dir.file("dst"), OpenMode::CreateNew, 0644);
  // The count asked for runs past the source's end, and the result is what was really copied:
  // 3145728 - 5 = 3145723. Written at offset 2, that leaves the target 2 + 3145723 = 3145725 bytes
  // long.
  EXPECT_EQ(from.copyTo(to, 5, 2, big.size()), big.size() - 5);
  to.close();
  Bytes copied = tagdeck::testing::readFile(dir.file("dst"));
  ASSERT_EQ(copied.size(), big.size() - 3);
  // Only bytes from offset 2 on are compared; the first two bytes of the target are not checked.
  EXPECT_TRUE(std::equal(big.begin() + 5, big.end(), copied.begin() + 2));
}

TEST(File, SystemErrorsKeepTheirReason) {
  TempDir dir;
  RuntimeError missing = tagdeck::testing::raisedError([&] { File f(dir.file("missing"), OpenMode::Read); });
  EXPECT_EQ(missing.number(), errFileNotFound);
  EXPECT_EQ(missing.systemError(), std::errc::no_such_file_or_directory);
  tagdeck::testing::writeFile(dir.file("taken"), {});
  RuntimeError taken = tagdeck::testing::raisedError([&] { File f(dir.file("taken"), OpenMode::CreateNew); });
  EXPECT_EQ(taken.number(), errPathFileAccess);
  EXPECT_EQ(taken.systemError(), std::errc::file_exists);
  // withSource replaces the source, but the system error code stays with the error.
  EXPECT_EQ(taken.withSource("elsewhere").systemError(), std::errc::file_exists);
}

TEST(File, SetsModeOwnerAndGroupOnTheDescriptor) {
  TempDir dir;
  File file(dir.file("new"), OpenMode::CreateNew, 0600);
  file.setMode(0754);
  // Giving the file to the caller's own effective user and group is allowed without root, so this
  // runs unprivileged.
  file.setOwner(::geteuid(), ::getegid());
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("new").c_str(), &st), 0);
  // The mask keeps the permission and set-id bits, so 0754 must have replaced the 0600 given at
  // creation.
  EXPECT_EQ(st.st_mode & 07777, 0754u);
  EXPECT_EQ(st.st_uid, ::geteuid());
  EXPECT_EQ(st.st_gid, ::getegid());
}

TEST(FileHelpers, LengthRenameAndRemoval) {
  TempDir dir;
  tagdeck::testing::writeFile(dir.file("a.new"), {9, 9});
  EXPECT_EQ(fileLength(dir.file("a.new")), 2u);
  // A folder counts as no file here too, the same as for File's open.
  EXPECT_EQ(errorNumberOf([&] { fileLength(dir.path().string()); }), errFileNotFound);
  EXPECT_EQ(errorNumberOf([&] { fileLength(dir.file("none")); }), errFileNotFound);
  // The second argument is a bare name; the file stays in its folder, so only "a" is left.
  renameInFolder(dir.file("a.new"), "a");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"a"});
  ::chmod(dir.file("a").c_str(), 0444);
  // The file is read-only, yet removing it still works, since removal depends on the folder's
  // permissions.
  removeFile(dir.file("a"));
  EXPECT_TRUE(dir.entries().empty());
}

TEST(FileHelpers, SplitsPathsAtTheLastSlash) {
  EXPECT_EQ(folderPart("/music/song.mp3"), "/music/");
  EXPECT_EQ(fileNamePart("/music/song.mp3"), "song.mp3");
  EXPECT_EQ(folderPart("song.mp3"), "");
  EXPECT_EQ(fileNamePart("song.mp3"), "song.mp3");
}

TEST(FaultyFileSystem, FailsTheChosenCallOnly) {
  TempDir dir;
  tagdeck::testing::writeFile(dir.file("a"), {1});
  // The open is call 1, so call 2, the first readAt, fails. The second readAt is call 3 and reads
  // the byte.
  tagdeck::testing::FaultyFileSystem faulty(2);
  ScopedFileSystem scope(faulty);
  File file(dir.file("a"), OpenMode::Read);
  Bytes byte(1);
  EXPECT_EQ(errorNumberOf([&] { file.readAt(0, byte); }), errDeviceIO);
  EXPECT_EQ(file.readAt(0, byte), 1u);
  EXPECT_EQ(faulty.calls(), 3);
}

}  // namespace
}  // namespace tagdeck::platform
