/*
 * Implements every FileSystem operation by calling before() with a short operation name and then
 * delegating to platform::nativeFileSystem(). A test subclass overrides before() to count or fail
 * calls, or overrides one operation to change its result. The Beneath variants pass the same names
 * as their plain counterparts, so a check keyed on "open" or "rename" treats both alike.
 */
#pragma once

#include <string>

#include "platform/file_system.h"

namespace tagdeck::testing {

// Passes every call to the native file system after telling before() its name; a test
// overrides before() to watch or fail calls, or a call itself to spoil it.
class ForwardingFileSystem : public platform::FileSystem {
 public:
  // before() runs first, so if it throws, the native open never happens.
  platform::OpenedFile open(const std::string& path, platform::OpenMode mode, uint32_t permissions) override {
    before("open");
    return native().open(path, mode, permissions);
  }
  std::size_t readAt(int fd, uint64_t offset, std::span<uint8_t> out) override {
    before("read");
    return native().readAt(fd, offset, out);
  }
  void writeAt(int fd, uint64_t offset, std::span<const uint8_t> in) override {
    before("write");
    native().writeAt(fd, offset, in);
  }
  // One call counts once, whatever the byte count.
  uint64_t copyRange(int from, uint64_t fromOffset, int to, uint64_t toOffset, uint64_t count) override {
    before("copy");
    return native().copyRange(from, fromOffset, to, toOffset, count);
  }
  void flush(int fd) override {
    before("flush");
    native().flush(fd);
  }
  void close(int fd) override {
    // The descriptor is released even when the close is made to fail, as a real close does.
    try {
      before("close");
    } catch (...) {
      // The descriptor is closed before the error is rethrown, so a failed close leaks no
      // descriptor.
      native().close(fd);
      throw;
    }
    native().close(fd);
  }
  void setMode(int fd, uint32_t permissions) override {
    before("setMode");
    native().setMode(fd, permissions);
  }
  void setOwner(int fd, uint32_t owner, uint32_t group) override {
    before("setOwner");
    native().setOwner(fd, owner, group);
  }
  void copyModificationTime(int from, int to) override {
    before("copyModificationTime");
    native().copyModificationTime(from, to);
  }
  void copyAttributes(int from, int to) override {
    before("copyAttributes");
    native().copyAttributes(from, to);
  }
  platform::PathInfo query(const std::string& path) override {
    before("query");
    return native().query(path);
  }
  bool isFileAt(int fd, const std::string& path) override {
    before("isFileAt");
    return native().isFileAt(fd, path);
  }
  void remove(const std::string& path) override {
    before("remove");
    native().remove(path);
  }
  void rename(const std::string& from, const std::string& to) override {
    before("rename");
    native().rename(from, to);
  }
  void flushFolder(const std::string& folder) override {
    before("flushFolder");
    native().flushFolder(folder);
  }
  std::vector<std::string> folderNames(const std::string& folder) override {
    before("folderNames");
    return native().folderNames(folder);
  }
  std::string resolveLink(const std::string& path) override {
    before("resolveLink");
    return native().resolveLink(path);
  }
  int openFolder(const std::string& path) override {
    before("openFolder");
    return native().openFolder(path);
  }
  platform::OpenedFile openBeneath(int folder, const std::string& path, platform::OpenMode mode,
                                   uint32_t permissions) override {
    // Reported as "open", like the plain open, so overrides of before() cannot tell them apart.
    before("open");
    return native().openBeneath(folder, path, mode, permissions);
  }
  platform::PathInfo queryBeneath(int folder, const std::string& path) override {
    before("query");
    return native().queryBeneath(folder, path);
  }
  bool isFileBeneath(int fd, int folder, const std::string& path) override {
    before("isFileAt");
    return native().isFileBeneath(fd, folder, path);
  }
  void removeBeneath(int folder, const std::string& path) override {
    before("remove");
    native().removeBeneath(folder, path);
  }
  void renameBeneath(int folder, const std::string& from, const std::string& to) override {
    before("rename");
    native().renameBeneath(folder, from, to);
  }
  void flushFolderBeneath(int folder, const std::string& path) override {
    before("flushFolder");
    native().flushFolderBeneath(folder, path);
  }
  void lock(int fd) override {
    before("lock");
    native().lock(fd);
  }
  bool keepsEveryName(int base, const std::string& folder) override {
    before("keepsEveryName");
    return native().keepsEveryName(base, folder);
  }

 protected:
  // Does nothing by default, so a subclass that overrides no member passes everything through
  // unchanged.
  virtual void before(const char* /*operation*/) {}
  // Static, so overriding members in subclasses can reach the real implementation directly.
  static platform::FileSystem& native() { return platform::nativeFileSystem(); }
};

}  // namespace tagdeck::testing
