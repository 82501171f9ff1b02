#pragma once

#include <string>

#include "platform/file_system.h"

namespace tagdeck::testing {

// Passes every call to the native file system and fails the N-th one (1-based) with a
// device I/O error; 0 never fails. Counting every call lets a test fail each step in turn.
class FaultyFileSystem final : public platform::FileSystem {
 public:
  explicit FaultyFileSystem(int failAt = 0) : failAt_(failAt) {}

  int calls() const { return calls_; }
  bool failed() const { return failAt_ != 0 && calls_ >= failAt_; }

  int open(const std::string& path, platform::OpenMode mode, uint32_t permissions) override;
  std::size_t readAt(int fd, uint64_t offset, std::span<uint8_t> out) override;
  void writeAt(int fd, uint64_t offset, std::span<const uint8_t> in) override;
  uint64_t copyRange(int from, uint64_t fromOffset, int to, uint64_t toOffset, uint64_t count) override;
  uint64_t length(int fd) override;
  void truncate(int fd, uint64_t length) override;
  void flush(int fd) override;
  void close(int fd) override;
  platform::PathInfo query(const std::string& path) override;
  void setPermissions(const std::string& path, uint32_t permissions) override;
  void remove(const std::string& path) override;
  void rename(const std::string& from, const std::string& to) override;
  void flushFolder(const std::string& folder) override;
  std::string resolveLink(const std::string& path) override;

 private:
  void step(const char* operation);

  int failAt_;
  int calls_ = 0;
};

}  // namespace tagdeck::testing
