// Edits of one file that meet: saves that wait for each other, and a folder swapped for a
// link while an edit beneath a base folder is saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "platform/file_system.h"
#include "support/byte_builders.h"
#include "support/forwarding_file_system.h"
#include "support/temp_dir.h"
#include "tagdeck/edit.h"

namespace tagdeck {
namespace {

using namespace testing;
namespace fs = std::filesystem;

const Bytes kSong = mp3Audio(4000);

EditOutcome savedEdit(const std::string& path, std::optional<std::string> version, std::string_view property,
                      const std::string& value) {
  FileEdit edit(path, std::move(version));
  edit.put(*findProperty(property), Value(value));
  return edit.save({}, false);
}

// Runs both at once and waits for both.
template <typename First, typename Second>
void together(First first, Second second) {
  std::thread other(second);
  first();
  other.join();
}

TEST(EditRaces, OfTwoEditsOfOneVersionOneSavesAndTheOtherFindsTheFileChanged) {
  TempDir folder;
  const std::string path = folder.file("song.mp3");
  for (int round = 0; round < 50; ++round) {
    writeFile(path, kSong);
    const std::string version = fileVersion(path);
    EditOutcome first;
    EditOutcome second;
    together([&] { first = savedEdit(path, version, "TAGv2Title", "A"); },
             [&] { second = savedEdit(path, version, "TAGv2Title", "B"); });
    const EditOutcome& failed = first.failure ? first : second;
    EXPECT_EQ(first.result == EditResult::Changed, second.result == EditResult::Failed) << "round " << round;
    ASSERT_TRUE(failed.failure) << "round " << round;
    EXPECT_EQ(failed.failure->description, "changed since it was listed");
  }
}

TEST(EditRaces, TwoSavesOfOtherFieldsBothLand) {
  TempDir folder;
  const std::string path = folder.file("song.mp3");
  for (int round = 0; round < 50; ++round) {
    writeFile(path, kSong);
    together([&] { savedEdit(path, {}, "TAGv2Title", "Title " + std::to_string(round)); },
             [&] { savedEdit(path, {}, "TAGv2Artist", "Artist " + std::to_string(round)); });
    const FileEdit saved(path);
    EXPECT_EQ(saved.control().TAGv2Title, "Title " + std::to_string(round));
    EXPECT_EQ(saved.control().TAGv2Artist, "Artist " + std::to_string(round));
  }
}

// Just before the first call of one kind, swaps a folder for a link to another.
class FolderSwapper final : public ForwardingFileSystem {
 public:
  FolderSwapper(std::string moment, fs::path folder, fs::path elsewhere)
      : moment_(std::move(moment)), folder_(std::move(folder)), elsewhere_(std::move(elsewhere)) {}

 private:
  void before(const char* operation) override {
    if (swapped_ || operation != moment_) return;
    swapped_ = true;
    fs::rename(folder_, folder_.string() + ".aside");
    fs::create_directory_symlink(elsewhere_, folder_);
  }

  std::string moment_;
  fs::path folder_;
  fs::path elsewhere_;
  bool swapped_ = false;
};

class SwappedFolder : public ::testing::TestWithParam<const char*> {};

// An edit beneath a folder looks its path up at each call: a folder inside swapped for a link
// to one outside, at any moment of the save, leads the save nowhere outside.
TEST_P(SwappedFolder, LeavesEverythingOutsideAsItWas) {
  TempDir root;
  const fs::path music = root.path() / "music";
  const fs::path outside = root.path() / "outside";
  fs::create_directories(music / "sub");
  fs::create_directories(outside);
  writeFile((music / "sub" / "song.mp3").string(), kSong);
  writeFile((outside / "song.mp3").string(), kSong);
  const BaseFolder base(music.string());
  FileEdit edit("sub/song.mp3", {}, &base);
  edit.put(*findProperty("TAGv2Title"), Value(std::string("Escaped")));
  FolderSwapper swapper(GetParam(), music / "sub", outside);
  EditOutcome outcome;
  {
    platform::ScopedFileSystem scoped(swapper);
    outcome = edit.save({}, false);
  }
  EXPECT_EQ(outcome.result, EditResult::Failed);
  EXPECT_EQ(readFile((outside / "song.mp3").string()), kSong);
  EXPECT_EQ(fs::directory_iterator(outside)->path().filename(), "song.mp3");
  EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(Moments, SwappedFolder, ::testing::Values("open", "lock", "query", "isFileAt", "rename"));

}  // namespace
}  // namespace tagdeck
