#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine_contents.h"
#include "platform/file_system.h"
#include "support/byte_builders.h"
#include "support/faulty_file_system.h"
#include "support/forwarding_file_system.h"
#include "tagv2/tag_engine.h"

namespace tagdeck::tagv2 {
namespace {

using namespace tagdeck::testing;

using Operation = std::function<std::optional<RuntimeError>(TagEngine&, const std::string&)>;

const Bytes kOldFile = concat({tag(concat({frame("TIT2", textBody("Old")), frame("APIC", Bytes(50, 9)), zeros(40)})), audioPart()});

struct Outcome {
  Bytes content;
  std::optional<RuntimeError> failure;
  std::vector<std::string> entries;
};

// Notes the name of every file-system call, in order.
class CallRecorder final : public ForwardingFileSystem {
 public:
  std::vector<std::string> calls;

 private:
  void before(const char* operation) override { calls.emplace_back(operation); }
};

Outcome run(const Operation& operation, platform::FileSystem& fileSystem) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), kOldFile);
  TagEngine engine;
  engine.setValue(FrameId::Title, "New");
  std::optional<RuntimeError> failure;
  {
    platform::ScopedFileSystem scoped(fileSystem);
    failure = operation(engine, dir.file("song.mp3"));
  }
  return {readFile(dir.file("song.mp3")), failure, dir.entries()};
}

// Fails each file operation in turn: the path names either the whole old file or the whole
// new one, the returned failure tells which, and no temporary file is left behind.
void failEveryStep(const Operation& operation) {
  CallRecorder recorder;
  const Outcome clean = run(operation, recorder);
  ASSERT_TRUE(succeeded(clean.failure));
  ASSERT_NE(clean.content, kOldFile);
  const int calls = static_cast<int>(recorder.calls.size());
  ASSERT_GT(calls, 5);
  for (int k = 1; k <= calls; ++k) {
    FaultyFileSystem faulty(k);
    const Outcome outcome = run(operation, faulty);
    const std::string& failed = recorder.calls[static_cast<std::size_t>(k - 1)];
    EXPECT_EQ(outcome.entries, (std::vector<std::string>{"song.mp3"})) << "failing call " << k << " " << failed;
    if (outcome.failure) {
      EXPECT_EQ(outcome.content, kOldFile) << "failing call " << k << " " << failed;
    } else {
      EXPECT_EQ(outcome.content, clean.content) << "failing call " << k << " " << failed;
      // Only the close and the folder flush come after the switch.
      EXPECT_TRUE((failed == "close" && k == calls - 1) || (failed == "flushFolder" && k == calls))
          << "failing call " << k << " " << failed;
    }
  }
}

TEST(FaultInjection, WriteLeavesTheOldOrTheNewFile) {
  failEveryStep([](TagEngine& engine, const std::string& path) { return engine.write(path, false); });
}

TEST(FaultInjection, StripLeavesTheOldOrTheNewFile) {
  failEveryStep([](TagEngine& engine, const std::string& path) { return engine.strip(path, false); });
}

// The file start a caller hands over may stop anywhere.
TEST(FaultInjection, ReadNeverRaisesOnAFileCutAnywhere) {
  for (std::size_t length = 0; length <= kOldFile.size(); ++length) {
    TagEngine engine;
    EXPECT_NO_THROW(engine.read(std::span(kOldFile).first(length))) << length;
  }
}

}  // namespace
}  // namespace tagdeck::tagv2
