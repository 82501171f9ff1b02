#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/file_system.h"
#include "tagdeck/error.h"

namespace tagdeck::platform {
namespace {

constexpr std::size_t kCopyChunk = 1 << 20;

[[noreturn]] void raiseErrno(const char* source, int error = errno) {
  throw RuntimeError(errorNumberFromErrno(error), source, std::error_code(error, std::generic_category()));
}

template <typename Call>
auto retryOnInterrupt(Call call) {
  decltype(call()) result;
  do {
    result = call();
  } while (result == -1 && errno == EINTR);
  return result;
}

int openFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::Read: return O_RDONLY | O_NONBLOCK;
    case OpenMode::ReadWrite: return O_RDWR | O_NONBLOCK;
    case OpenMode::CreateNew: return O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
  }
  return O_RDONLY;
}

class NativeFileSystem final : public FileSystem {
 public:
  OpenedFile open(const std::string& path, OpenMode mode, uint32_t permissions) override {
    // O_NONBLOCK keeps a FIFO from blocking the open; only regular files are used, and
    // their reads and writes ignore it.
    int fd = retryOnInterrupt([&] { return ::open(path.c_str(), openFlags(mode) | O_CLOEXEC, permissions); });
    if (fd < 0) raiseErrno("open");
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      throw RuntimeError(errFileNotFound, "open");
    }
    return OpenedFile{fd, static_cast<uint64_t>(st.st_size)};
  }

  std::size_t readAt(int fd, uint64_t offset, std::span<uint8_t> out) override {
    std::size_t done = 0;
    while (done < out.size()) {
      auto n = retryOnInterrupt([&] {
        return ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
      });
      if (n < 0) raiseErrno("read");
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    return done;
  }

  void writeAt(int fd, uint64_t offset, std::span<const uint8_t> in) override {
    std::size_t done = 0;
    while (done < in.size()) {
      auto n = retryOnInterrupt([&] {
        return ::pwrite(fd, in.data() + done, in.size() - done, static_cast<off_t>(offset + done));
      });
      if (n < 0) raiseErrno("write");
      if (n == 0) throw RuntimeError(errDeviceIO, "write");
      done += static_cast<std::size_t>(n);
    }
  }

  uint64_t copyRange(int from, uint64_t fromOffset, int to, uint64_t toOffset, uint64_t count) override {
    uint64_t done = 0;
    while (done < count) {
      auto inOff = static_cast<loff_t>(fromOffset + done);
      auto outOff = static_cast<loff_t>(toOffset + done);
      std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(count - done, 1u << 30));
      auto n = retryOnInterrupt([&] { return ::copy_file_range(from, &inOff, to, &outOff, want, 0); });
      if (n < 0) return done + copyInChunks(from, fromOffset + done, to, toOffset + done, count - done);
      if (n == 0) break;
      done += static_cast<uint64_t>(n);
    }
    return done;
  }

  void truncate(int fd, uint64_t length) override {
    if (retryOnInterrupt([&] { return ::ftruncate(fd, static_cast<off_t>(length)); }) != 0) raiseErrno("truncate");
  }

  void flush(int fd) override {
    if (retryOnInterrupt([&] { return ::fsync(fd); }) != 0) raiseErrno("flush");
  }

  void close(int fd) override {
    // close is not retried: the descriptor is gone whatever it reports.
    if (::close(fd) != 0 && errno != EINTR) raiseErrno("close");
  }

  void setMode(int fd, uint32_t permissions) override {
    if (::fchmod(fd, static_cast<mode_t>(permissions)) != 0) raiseErrno("setMode");
  }

  void setGroup(int fd, uint32_t group) override {
    if (::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(group)) != 0) raiseErrno("setGroup");
  }

  PathInfo query(const std::string& path) override {
    PathInfo info;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) info.link = S_ISLNK(st.st_mode);
    if (::stat(path.c_str(), &st) != 0) return info;
    info.exists = true;
    info.regular = S_ISREG(st.st_mode);
    info.permissions = static_cast<uint32_t>(st.st_mode & 07777);
    info.group = static_cast<uint32_t>(st.st_gid);
    info.size = static_cast<uint64_t>(st.st_size);
    return info;
  }

  void setPermissions(const std::string& path, uint32_t permissions) override {
    if (::chmod(path.c_str(), permissions) != 0) raiseErrno("setPermissions");
  }

  void remove(const std::string& path) override {
    if (::unlink(path.c_str()) != 0) raiseErrno("remove");
  }

  void rename(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) raiseErrno("rename");
  }

  void flushFolder(const std::string& folder) override {
    int fd = retryOnInterrupt([&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) raiseErrno("flushFolder");
    int rc = retryOnInterrupt([&] { return ::fsync(fd); });
    int error = errno;
    ::close(fd);
    if (rc != 0) raiseErrno("flushFolder", error);
  }

  std::string resolveLink(const std::string& path) override {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) raiseErrno("resolveLink");
    return resolved.get();
  }

 private:
  uint64_t copyInChunks(int from, uint64_t fromOffset, int to, uint64_t toOffset, uint64_t count) {
    std::vector<uint8_t> chunk(static_cast<std::size_t>(std::min<uint64_t>(count, kCopyChunk)));
    uint64_t done = 0;
    while (done < count) {
      std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(count - done, chunk.size()));
      std::size_t got = readAt(from, fromOffset + done, std::span(chunk.data(), want));
      writeAt(to, toOffset + done, std::span<const uint8_t>(chunk.data(), got));
      done += got;
      if (got < want) break;
    }
    return done;
  }
};

std::atomic<FileSystem*> current{nullptr};

}  // namespace

void FileSystem::truncate(int, uint64_t) { throw RuntimeError(errPathFileAccess, "truncate"); }

int32_t errorNumberFromErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG: return errFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return errPermissionDenied;
    case ENOMEM: return errOutOfMemory;
    case EIO:
    case ENOSPC:
    case EDQUOT: return errDeviceIO;
    default: return errPathFileAccess;
  }
}

FileSystem& nativeFileSystem() {
  static NativeFileSystem native;
  return native;
}

FileSystem& fileSystem() {
  FileSystem* replacement = current.load();
  return replacement ? *replacement : nativeFileSystem();
}

ScopedFileSystem::ScopedFileSystem(FileSystem& replacement) : previous_(current.exchange(&replacement)) {}

ScopedFileSystem::~ScopedFileSystem() { current.store(previous_); }

}  // namespace tagdeck::platform
