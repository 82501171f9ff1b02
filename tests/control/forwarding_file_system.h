/*
 * Gives a test a file system that passes every call unchanged to the platform's native one, so a
 * subclass overrides only the calls it wants to observe or change. Each method hands its arguments
 * straight through and returns the native result as it is.
 */
#pragma once

#include "platform/file_system.h"

namespace tagdeck::testing {

// Passes every call to the native file system; a test overrides the calls it wants to spoil.
class ForwardingFileSystem : public platform::FileSystem {
 public:
  int open(const std::string& path, platform::OpenMode mode, uint32_t permissions) override {
    return native().open(path, mode, permissions);
  }
  // The native count is returned as it is, so a short read reaches the caller unchanged.
  std::size_t readAt(int fd, uint64_t offset, std::span<uint8_t> out) override { return native().readAt(fd, offset, out); }
  void writeAt(int fd, uint64_t offset, std::span<const uint8_t> in) override { native().writeAt(fd, offset, in); }
  uint64_t copyRange(int from, uint64_t fromOffset, int to, uint64_t toOffset, uint64_t count) override {
    return native().copyRange(from, fromOffset, to, toOffset, count);
  }
  uint64_t length(int fd) override { return native().length(fd); }
  void truncate(int fd, uint64_t length) override { native().truncate(fd, length); }
  void flush(int fd) override { native().flush(fd); }
  void close(int fd) override { native().close(fd); }
  platform::PathInfo query(const std::string& path) override { return native().query(path); }
  void setPermissions(const std::string& path, uint32_t permissions) override {
    native().setPermissions(path, permissions);
  }
  void remove(const std::string& path) override { native().remove(path); }
  void rename(const std::string& from, const std::string& to) override { native().rename(from, to); }
  void flushFolder(const std::string& folder) override { native().flushFolder(folder); }
  std::string resolveLink(const std::string& path) override { return native().resolveLink(path); }

 protected:
  // Fetched on each call rather than stored, so the forwarder holds no file system state of its
  // own.
  static platform::FileSystem& native() { return platform::nativeFileSystem(); }
};

}  // namespace tagdeck::testing
