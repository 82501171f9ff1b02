#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "support/faulty_file_system.h"
#include "support/temp_dir.h"
#include "tag_bytes.h"
#include "tagv2/clsTv2.h"

namespace tagdeck::tagtest {
namespace {

using testing::FaultyFileSystem;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

using Operation = std::function<void(clsTv2&, const std::string&)>;

const Bytes kOldFile = concat({tag(concat({frame("TIT2", textBody("Old")), frame("APIC", Bytes(50, 9)), zeros(40)})), audioPart()});

struct Outcome {
  Bytes content;
  int16_t ierror;
  std::vector<std::string> entries;
};

Outcome run(const Operation& operation, int failAt, int* calls = nullptr) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), kOldFile);
  clsTv2 engine;
  engine.setframevalue(fidTitle, "New");
  {
    FaultyFileSystem faulty(failAt);
    platform::ScopedFileSystem scoped(faulty);
    operation(engine, dir.file("song.mp3"));
    if (calls) *calls = faulty.calls();
  }
  return {readFile(dir.file("song.mp3")), engine.IError, dir.entries()};
}

// Fails each file operation in turn: the path names either the whole old file or the whole
// new one, IError tells which, and no temporary file is left behind.
void failEveryStep(const Operation& operation) {
  int calls = 0;
  const Outcome clean = run(operation, 0, &calls);
  ASSERT_EQ(clean.ierror, 0);
  ASSERT_NE(clean.content, kOldFile);
  ASSERT_GT(calls, 5);
  for (int k = 1; k <= calls; ++k) {
    const Outcome outcome = run(operation, k);
    EXPECT_EQ(outcome.entries, (std::vector<std::string>{"song.mp3"})) << "failing call " << k;
    if (outcome.ierror == 10) {
      EXPECT_EQ(outcome.content, kOldFile) << "failing call " << k;
    } else {
      EXPECT_EQ(outcome.ierror, 0) << "failing call " << k;
      EXPECT_EQ(outcome.content, clean.content) << "failing call " << k;
      // Only the folder flush comes after the switch.
      EXPECT_EQ(k, calls) << "failing call " << k;
    }
  }
}

TEST(FaultInjection, WriteTagLeavesTheOldOrTheNewFile) {
  failEveryStep([](clsTv2& engine, const std::string& path) { engine.writetag(path, false); });
}

TEST(FaultInjection, RemoveTagLeavesTheOldOrTheNewFile) {
  failEveryStep([](clsTv2& engine, const std::string& path) { engine.removetag(path, false); });
}

TEST(FaultInjection, ReadTagNeverRaises) {
  int calls = 0;
  {
    TempDir dir;
    writeFile(dir.file("song.mp3"), kOldFile);
    FaultyFileSystem counting;
    platform::ScopedFileSystem scoped(counting);
    clsTv2 engine;
    engine.readtag(dir.file("song.mp3"));
    calls = counting.calls();
  }
  for (int k = 1; k <= calls; ++k) {
    TempDir dir;
    writeFile(dir.file("song.mp3"), kOldFile);
    FaultyFileSystem faulty(k);
    platform::ScopedFileSystem scoped(faulty);
    clsTv2 engine;
    EXPECT_NO_THROW(engine.readtag(dir.file("song.mp3"))) << k;
    EXPECT_EQ(engine.IError, 0);
  }
}

}  // namespace
}  // namespace tagdeck::tagtest
