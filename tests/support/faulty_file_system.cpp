#include "faulty_file_system.h"

#include "tagdeck/error.h"

namespace tagdeck::testing {

namespace {
platform::FileSystem& native() { return platform::nativeFileSystem(); }
}  // namespace

void FaultyFileSystem::step(const char* operation) {
  if (++calls_ == failAt_) throw RuntimeError(errDeviceIO, operation);
}

int FaultyFileSystem::open(const std::string& path, platform::OpenMode mode, uint32_t permissions) {
  step("open");
  return native().open(path, mode, permissions);
}

std::size_t FaultyFileSystem::readAt(int fd, uint64_t offset, std::span<uint8_t> out) {
  step("read");
  return native().readAt(fd, offset, out);
}

void FaultyFileSystem::writeAt(int fd, uint64_t offset, std::span<const uint8_t> in) {
  step("write");
  native().writeAt(fd, offset, in);
}

uint64_t FaultyFileSystem::copyRange(int from, uint64_t fromOffset, int to, uint64_t toOffset, uint64_t count) {
  step("copy");
  return native().copyRange(from, fromOffset, to, toOffset, count);
}

uint64_t FaultyFileSystem::length(int fd) {
  step("length");
  return native().length(fd);
}

void FaultyFileSystem::truncate(int fd, uint64_t length) {
  step("truncate");
  native().truncate(fd, length);
}

void FaultyFileSystem::flush(int fd) {
  step("flush");
  native().flush(fd);
}

void FaultyFileSystem::close(int fd) {
  // The descriptor is released even when the close is made to fail, as a real close does.
  try {
    step("close");
  } catch (...) {
    native().close(fd);
    throw;
  }
  native().close(fd);
}

platform::PathInfo FaultyFileSystem::query(const std::string& path) {
  step("query");
  return native().query(path);
}

void FaultyFileSystem::setPermissions(const std::string& path, uint32_t permissions) {
  step("setPermissions");
  native().setPermissions(path, permissions);
}

void FaultyFileSystem::remove(const std::string& path) {
  step("remove");
  native().remove(path);
}

void FaultyFileSystem::rename(const std::string& from, const std::string& to) {
  step("rename");
  native().rename(from, to);
}

void FaultyFileSystem::flushFolder(const std::string& folder) {
  step("flushFolder");
  native().flushFolder(folder);
}

std::string FaultyFileSystem::resolveLink(const std::string& path) {
  step("resolveLink");
  return native().resolveLink(path);
}

}  // namespace tagdeck::testing
