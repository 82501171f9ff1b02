// A stop among many saves at once: every temporary file made before it is removed, and
// none is made after it.
#include "platform/temporary_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/safe_replace.h"
#include "support/forwarding_file_system.h"
#include "support/temp_dir.h"
#include "tagdeck/error.h"
#include "tagdeck/host_hooks.h"

namespace tagdeck::platform {
namespace {

using tagdeck::testing::Bytes;
using tagdeck::testing::TempDir;

// Stops the process, as the command's signal handler does but without exiting, right after
// the N-th temporary file of any thread is made: the handler runs on that very thread.
class StopAtCreation final : public tagdeck::testing::ForwardingFileSystem {
 public:
  explicit StopAtCreation(int creation) : creation_(creation) {}

  OpenedFile open(const std::string& path, OpenMode mode, uint32_t permissions) override {
    OpenedFile opened = native().open(path, mode, permissions);
    if (mode == OpenMode::CreateNew && ++creations_ == creation_) discardTemporaryFiles();
    return opened;
  }

 private:
  void before(const char*) override {}

  const int creation_;
  std::atomic<int> creations_ = 0;
};

constexpr int kWorkers = 8;
constexpr int kFilesEach = 6;

// Each worker replaces its files one after the other; a replacement may fail once stopped.
void replaceOnWorkers(const TempDir& dir) {
  std::vector<std::jthread> workers;
  for (int worker = 0; worker < kWorkers; ++worker) {
    workers.emplace_back([&dir, worker] {
      const Bytes prefix = {9, 9};
      const std::span<const uint8_t> pieces[] = {prefix};
      for (int file = 0; file < kFilesEach; ++file) {
        try {
          RewriteSource source = openForRewrite(dir.file(std::to_string(worker * kFilesEach + file)), false);
          replaceContent(source, {pieces, 0, source.length + prefix.size(), {}});
        } catch (const RuntimeError&) {
        }
      }
    });
  }
}

class StopAmongWorkers : public ::testing::TestWithParam<int> {};

TEST_P(StopAmongWorkers, LeavesNoTemporaryFileAndMakesNoneAfter) {
  TempDir dir;
  std::vector<std::string> names;
  for (int i = 0; i < kWorkers * kFilesEach; ++i) {
    names.push_back(std::to_string(i));
    tagdeck::testing::writeFile(dir.file(names.back()), {1, 2, 3});
  }
  std::sort(names.begin(), names.end());
  StopAtCreation stopper(GetParam());
  {
    ScopedFileSystem scoped(stopper);
    replaceOnWorkers(dir);
  }
  EXPECT_EQ(dir.entries(), names);
  for (const std::string& name : names) {
    const Bytes content = tagdeck::testing::readFile(dir.file(name));
    EXPECT_TRUE(content == (Bytes{1, 2, 3}) || content == (Bytes{9, 9, 1, 2, 3})) << name;
  }
  // Stopped, the process makes no temporary file any more.
  RewriteSource source = openForRewrite(dir.file(names.front()), false);
  EXPECT_THROW(replaceContent(source, {{}, 0, source.length, {}}), RuntimeError);
  EXPECT_EQ(dir.entries(), names);
}

INSTANTIATE_TEST_SUITE_P(Creations, StopAmongWorkers, ::testing::Values(1, 2, 5, 8, 13, 21, 34));

}  // namespace
}  // namespace tagdeck::platform
