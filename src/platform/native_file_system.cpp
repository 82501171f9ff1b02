/*
 * Implements FileSystem on Linux system calls. Each failure becomes a RuntimeError that carries
 * the library's error number and the errno, and interruptible calls are repeated on EINTR. Path
 * calls give the path to the system as it is. The Beneath calls walk a relative path from an open
 * folder one name at a time with O_NOFOLLOW, through folderBeneath and nameBeneath, then act on
 * the last name relative to the folder that holds it. copyRange keeps holes by giving the target
 * its full length first and then copying only the data runs. fileSystem() returns a replacement
 * set by ScopedFileSystem, otherwise the single native instance.
 */
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "tagdeck/error.h"

namespace tagdeck::platform {
namespace {

// The buffer size of the fallback copy through memory: 1 MiB.
constexpr std::size_t kCopyChunk = 1 << 20;

// The default reads errno at the call, so a caller that made other calls after the failure passes
// the value it saved.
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

// A NUL would end the path early, and the call would reach another file than the one named.
const char* systemPath(const std::string& path) {
  if (path.find('\0') != std::string::npos) throw RuntimeError(errInvalidCall, "systemPath");
  return path.c_str();
}

int openFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::Read: return O_RDONLY | O_NONBLOCK;
    case OpenMode::ReadWrite: return O_RDWR | O_NONBLOCK;
    // O_EXCL fails when anything at all is at the path; EEXIST falls to the default error number.
    case OpenMode::CreateNew: return O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
  }
  // Reached only for a value outside the enum.
  return O_RDONLY;
}

// Attributes of namespaces only the system or root may set, or that the target's file
// system cannot hold, stay behind.
bool isRefusedAttribute(int error) { return error == EPERM || error == EACCES || error == ENOTSUP || error == EOPNOTSUPP; }

// The names of a file's extended attributes, each ending in NUL.
std::vector<char> attributeNames(int fd) {
  for (;;) {
    // The size is asked with a null buffer first; the list may grow before the second call, which
    // then fails with ERANGE and the loop starts over.
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0) {
      if (errno == ENOTSUP || errno == EOPNOTSUPP) return {};
      raiseErrno("copyAttributes");
    }
    std::vector<char> names(static_cast<std::size_t>(size));
    const ssize_t got = ::flistxattr(fd, names.data(), names.size());
    if (got >= 0) {
      // got can be below size when names were removed between the two calls.
      names.resize(static_cast<std::size_t>(got));
      return names;
    }
    if (errno != ERANGE) raiseErrno("copyAttributes");  // ERANGE: one was added meanwhile
  }
}

// Only grows the file: ftruncate extends it with a hole that reads as zeros, and a target already
// long enough keeps its bytes past the copy.
void reachLength(int fd, uint64_t length) {
  struct stat target {};
  if (::fstat(fd, &target) != 0) raiseErrno("copyRange");
  if (static_cast<uint64_t>(target.st_size) >= length) return;
  if (retryOnInterrupt([&] { return ::ftruncate(fd, static_cast<off_t>(length)); }) != 0) raiseErrno("copyRange");
}

// A stretch of a file that holds data, as far as the file system tells; one that cannot
// tell has no holes.
struct DataRun {
  uint64_t begin = 0;
  uint64_t end = 0;
};

// Example: data at 0..4096, a hole at 4096..8192 and data at 8192..10000, with limit 10000: from
// 4096 gives {8192, 10000}. ENXIO means no data lies after from, so the empty run {limit, limit}
// ends the copy. Any other failure treats the rest as data.
DataRun nextData(int fd, uint64_t from, uint64_t limit) {
  const off_t data = ::lseek(fd, static_cast<off_t>(from), SEEK_DATA);
  if (data < 0) return errno == ENXIO ? DataRun{limit, limit} : DataRun{from, limit};
  const off_t hole = ::lseek(fd, data, SEEK_HOLE);
  const uint64_t end = hole < 0 ? limit : std::min(static_cast<uint64_t>(hole), limit);
  return {std::min(static_cast<uint64_t>(data), limit), end};
}

// A descriptor closed on leaving the scope.
class Descriptor {
 public:
  // A negative fd from a failed open is held too, and nothing is then closed.
  explicit Descriptor(int fd) noexcept : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    // Swapping hands the old descriptor to the source, whose destructor closes it; folderBeneath
    // relies on this to close each folder as it steps to the next.
    std::swap(fd_, other.fd_);
    return *this;
  }
  int get() const noexcept { return fd_; }

 private:
  int fd_;
};

// With O_DIRECTORY and O_NOFOLLOW, a link at a name fails the open instead of being entered.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The folder a relative path names beneath an open one, entered one name at a time, none
// of them a link: a folder swapped for a link at any moment is refused, never followed.
Descriptor folderBeneath(int base, std::string_view path, const char* source) {
  // openat ignores the folder for an absolute path, so one would escape base.
  if (path.starts_with('/')) raiseErrno(source, EACCES);
  // A fresh descriptor of base itself, so the result can be closed without closing the caller's
  // folder.
  Descriptor folder(retryOnInterrupt([&] { return ::openat(base, ".", kFolderFlags); }));
  if (folder.get() < 0) raiseErrno(source);
  for (std::size_t start = 0; start < path.size();) {
    // "a//b" yields "a", then "" (skipped), then "b"; a trailing "/" only adds an empty name.
    const std::size_t slash = std::min(path.find('/', start), path.size());
    const std::string name(path.substr(start, slash - start));
    start = slash + 1;
    if (name.empty() || name == ".") continue;
    // Refused so that the walk cannot climb above base.
    if (name == "..") raiseErrno(source, EACCES);
    Descriptor next(retryOnInterrupt([&] { return ::openat(folder.get(), systemPath(name), kFolderFlags); }));
    if (next.get() < 0) raiseErrno(source);
    folder = std::move(next);
  }
  return folder;
}

// The last name of a path beneath an open folder, and the folder that holds it, open.
struct NameBeneath {
  Descriptor folder;
  std::string name;
};

NameBeneath nameBeneath(int base, const std::string& path, const char* source) {
  const std::size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") raiseErrno(source, ENOENT);
  // "x/y/z.mp3" gives folder "x/y" and name "z.mp3"; "z.mp3" gives an empty folder part, which is
  // base itself. A trailing "/" leaves an empty name and fails above with ENOENT.
  return {folderBeneath(base, std::string_view(path).substr(0, slash == std::string::npos ? 0 : slash), source),
          std::move(name)};
}

PathInfo infoOf(const struct stat& st) {
  PathInfo info;
  info.exists = true;
  info.link = S_ISLNK(st.st_mode);
  info.regular = S_ISREG(st.st_mode);
  // 07777 keeps the permission bits with the set-user, set-group and sticky bits.
  info.permissions = static_cast<uint32_t>(st.st_mode & 07777);
  info.owner = static_cast<uint32_t>(st.st_uid);
  info.group = static_cast<uint32_t>(st.st_gid);
  info.links = static_cast<uint64_t>(st.st_nlink);
  info.size = static_cast<uint64_t>(st.st_size);
  info.inode = static_cast<uint64_t>(st.st_ino);
  info.modifiedSeconds = static_cast<int64_t>(st.st_mtim.tv_sec);
  info.modifiedNanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
  return info;
}

// Only regular files are used: anything else just opened is closed again, as if none were there.
OpenedFile regularFile(int fd) {
  // Takes the raw result of the open, so a -1 raises with the errno that the open just left.
  if (fd < 0) raiseErrno("open");
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw RuntimeError(errFileNotFound, "open");
  }
  return OpenedFile{fd, static_cast<uint64_t>(st.st_size)};
}

bool isSameFile(int fd, const struct stat& named) {
  struct stat open {};
  if (::fstat(fd, &open) != 0) raiseErrno("isFileAt");
  // The same device and inode is the same file, whichever name reaches it.
  return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

class NativeFileSystem final : public FileSystem {
 public:
  OpenedFile open(const std::string& path, OpenMode mode, uint32_t permissions) override {
    // O_NONBLOCK keeps a FIFO from blocking the open; only regular files are used, and
    // their reads and writes ignore it.
    return regularFile(retryOnInterrupt([&] { return ::open(systemPath(path), openFlags(mode) | O_CLOEXEC, permissions); }));
  }

  std::size_t readAt(int fd, uint64_t offset, std::span<uint8_t> out) override {
    std::size_t done = 0;
    // pread may return fewer bytes than asked, so the loop goes on until out is full or a read
    // returns 0 at the end of the file.
    while (done < out.size()) {
      auto n = retryOnInterrupt([&] {
        return ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
      });
      if (n < 0) raiseErrno("readAt");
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
      if (n < 0) raiseErrno("writeAt");
      // A write of zero bytes with bytes left would repeat forever, so it counts as a device
      // error.
      if (n == 0) throw RuntimeError(errDeviceIO, "writeAt");
      done += static_cast<std::size_t>(n);
    }
  }

  uint64_t copyRange(int from, uint64_t fromOffset, int to, uint64_t toOffset, uint64_t count) override {
    struct stat source {};
    if (::fstat(from, &source) != 0) raiseErrno("copyRange");
    // Example: fromOffset 100, count 1000 and a source of 600 bytes give sourceEnd 600, so 500
    // bytes are copied. A negative st_size counts as 0.
    const uint64_t sourceEnd = std::min(fromOffset + count, static_cast<uint64_t>(std::max<off_t>(source.st_size, 0)));
    // An offset at or past the end copies nothing and leaves the target untouched.
    if (sourceEnd <= fromOffset) return 0;
    // The target reaches its full length first, so the holes skipped below stay holes.
    reachLength(to, toOffset + (sourceEnd - fromOffset));
    for (uint64_t position = fromOffset; position < sourceEnd;) {
      const DataRun run = nextData(from, position, sourceEnd);
      // No data lies before sourceEnd; what remains is a hole that reachLength has already given
      // the target.
      if (run.begin >= run.end) break;
      const uint64_t copied = copyData(from, run.begin, to, toOffset + (run.begin - fromOffset), run.end - run.begin);
      if (copied < run.end - run.begin) return run.begin - fromOffset + copied;  // the source shrank
      position = run.end;
    }
    // The count includes holes, which reachLength has already covered.
    return sourceEnd - fromOffset;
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

  void setOwner(int fd, uint32_t owner, uint32_t group) override {
    if (::fchown(fd, static_cast<uid_t>(owner), static_cast<gid_t>(group)) != 0) raiseErrno("setOwner");
  }

  void copyModificationTime(int from, int to) override {
    struct stat source {};
    if (::fstat(from, &source) != 0) raiseErrno("copyModificationTime");
    // UTIME_OMIT leaves the access time; only the modification time is set, down to the
    // nanosecond.
    const struct timespec times[2] = {{0, UTIME_OMIT}, source.st_mtim};
    if (::futimens(to, times) != 0) raiseErrno("copyModificationTime");
  }

  void copyAttributes(int from, int to) override {
    const std::vector<char> names = attributeNames(from);
    // The list packs NUL-ended names one after another; each step moves past a name and its NUL.
    for (std::size_t at = 0; at < names.size(); at += std::strlen(&names[at]) + 1) {
      const char* name = &names[at];
      const ssize_t size = ::fgetxattr(from, name, nullptr, 0);
      if (size < 0) continue;  // gone meanwhile
      std::vector<char> value(static_cast<std::size_t>(size));
      const ssize_t got = ::fgetxattr(from, name, value.data(), value.size());
      if (got < 0) continue;
      // Attributes the target refuses are skipped; any other failure raises.
      if (::fsetxattr(to, name, value.data(), static_cast<std::size_t>(got), 0) != 0 && !isRefusedAttribute(errno)) {
        raiseErrno("copyAttributes");
      }
    }
  }

  PathInfo query(const std::string& path) override {
    struct stat st {};
    // lstat tells whether the name itself is a link, while stat follows links, so the other fields
    // describe the target. A dangling link gives exists false with link true.
    const bool link = ::lstat(systemPath(path), &st) == 0 && S_ISLNK(st.st_mode);
    PathInfo info;
    if (::stat(systemPath(path), &st) == 0) {
      info = infoOf(st);
    } else if (errno != ENOENT && errno != ENOTDIR) {
      // Only nothing at the path is an answer; a folder that may not be searched or a
      // failing device is the system's own reason.
      raiseErrno("query");
    }
    // infoOf never sees a link after stat follows it, so the lstat answer is put back here.
    info.link = link;
    return info;
  }

  bool isFileAt(int fd, const std::string& path) override {
    struct stat named {};
    // lstat compares the link itself, not its target, so a link to the open file answers false, as
    // does a failing lstat.
    return ::lstat(systemPath(path), &named) == 0 && isSameFile(fd, named);
  }

  void remove(const std::string& path) override {
    if (::unlink(systemPath(path)) != 0) raiseErrno("remove");
  }

  void rename(const std::string& from, const std::string& to) override {
    if (::rename(systemPath(from), systemPath(to)) != 0) raiseErrno("rename");
  }

  void flushFolder(const std::string& folder) override {
    int fd = retryOnInterrupt([&] { return ::open(systemPath(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) raiseErrno("flushFolder");
    int rc = retryOnInterrupt([&] { return ::fsync(fd); });
    // Saved because close may overwrite errno.
    int error = errno;
    ::close(fd);
    if (rc != 0) raiseErrno("flushFolder", error);
  }

  std::vector<std::string> folderNames(const std::string& folder) override {
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(systemPath(folder)), ::closedir);
    if (!listing) raiseErrno("folderNames");
    std::vector<std::string> names;
    // Cleared so that a null readdir at the end of the folder can be told apart from a failure.
    errno = 0;
    while (const dirent* entry = ::readdir(listing.get())) {
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") names.emplace_back(name);
    }
    if (errno != 0) raiseErrno("folderNames");
    return names;
  }

  std::string resolveLink(const std::string& path) override {
    struct stat st {};
    // A path that is not a link, or that lstat cannot reach, is returned unchanged.
    if (::lstat(systemPath(path), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    // realpath resolves every link along the path into an absolute path in malloc'd memory, which
    // free releases.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(systemPath(path), nullptr), &std::free);
    if (!resolved) raiseErrno("resolveLink");
    return resolved.get();
  }

  int openFolder(const std::string& path) override {
    const int fd = retryOnInterrupt([&] { return ::open(systemPath(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) raiseErrno("openFolder");
    return fd;
  }

  OpenedFile openBeneath(int folder, const std::string& path, OpenMode mode, uint32_t permissions) override {
    const NameBeneath at = nameBeneath(folder, path, "open");
    return regularFile(retryOnInterrupt([&] {
      // O_NOFOLLOW makes a link as the last name fail instead of being opened.
      return ::openat(at.folder.get(), systemPath(at.name), openFlags(mode) | O_NOFOLLOW | O_CLOEXEC, permissions);
    }));
  }

  PathInfo queryBeneath(int folder, const std::string& path) override {
    struct stat st {};
    try {
      const NameBeneath at = nameBeneath(folder, path, "query");
      // AT_SYMLINK_NOFOLLOW describes a link at the name as a link with regular false, unlike
      // query; a failing fstatat falls through to the empty answer.
      if (::fstatat(at.folder.get(), systemPath(at.name), &st, AT_SYMLINK_NOFOLLOW) == 0) return infoOf(st);
    } catch (const RuntimeError&) {
      // No folder to hold it: nothing is there, as for query.
    }
    return {};
  }

  bool isFileBeneath(int fd, int folder, const std::string& path) override {
    const NameBeneath at = nameBeneath(folder, path, "isFileAt");
    struct stat named {};
    return ::fstatat(at.folder.get(), systemPath(at.name), &named, AT_SYMLINK_NOFOLLOW) == 0 && isSameFile(fd, named);
  }

  void removeBeneath(int folder, const std::string& path) override {
    const NameBeneath at = nameBeneath(folder, path, "remove");
    // Flags 0 removes only names that are not folders.
    if (::unlinkat(at.folder.get(), systemPath(at.name), 0) != 0) raiseErrno("remove");
  }

  void renameBeneath(int folder, const std::string& from, const std::string& to) override {
    const NameBeneath source = nameBeneath(folder, from, "rename");
    // Each name is walked on its own, so source and target may lie in different subfolders of
    // base.
    const NameBeneath target = nameBeneath(folder, to, "rename");
    if (::renameat(source.folder.get(), systemPath(source.name), target.folder.get(), systemPath(target.name)) != 0) {
      raiseErrno("rename");
    }
  }

  void flushFolderBeneath(int folder, const std::string& path) override {
    const Descriptor flushed = folderBeneath(folder, path, "flushFolder");
    if (retryOnInterrupt([&] { return ::fsync(flushed.get()); }) != 0) raiseErrno("flushFolder");
  }

  void lock(int fd) override {
    if (retryOnInterrupt([&] { return ::flock(fd, LOCK_EX); }) != 0) raiseErrno("lock");
  }

  bool keepsEveryName(int base, const std::string& folder) override {
    const Descriptor held = base < 0 ? Descriptor(retryOnInterrupt([&] {
      return ::open(systemPath(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }))
                                     : folderBeneath(base, folder, "keepsEveryName");
    int flags = 0;
    // A folder that cannot be opened here, or a file system without the flags: the
    // replacement itself says why it fails, if it does.
    if (held.get() < 0 || ::ioctl(held.get(), FS_IOC_GETFLAGS, &flags) != 0) return false;
    return (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
  }

 private:
  // The kernel copies when it can; a file system that cannot gets the bytes through memory.
  uint64_t copyData(int from, uint64_t fromOffset, int to, uint64_t toOffset, uint64_t count) {
    uint64_t done = 0;
    while (done < count) {
      auto inOff = static_cast<loff_t>(fromOffset + done);
      auto outOff = static_cast<loff_t>(toOffset + done);
      // Each request is capped at 1 GiB.
      std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(count - done, 1u << 30));
      auto n = retryOnInterrupt([&] { return ::copy_file_range(from, &inOff, to, &outOff, want, 0); });
      // A failure on any round, such as copying between file systems, hands the rest to
      // copyInChunks from where the kernel stopped.
      if (n < 0) return done + copyInChunks(from, fromOffset + done, to, toOffset + done, count - done);
      // 0 means the source has ended.
      if (n == 0) break;
      done += static_cast<uint64_t>(n);
    }
    return done;
  }

  uint64_t copyInChunks(int from, uint64_t fromOffset, int to, uint64_t toOffset, uint64_t count) {
    // At most kCopyChunk, and smaller for short copies: 3000 bytes get a 3000-byte buffer.
    std::vector<uint8_t> chunk(static_cast<std::size_t>(std::min<uint64_t>(count, kCopyChunk)));
    uint64_t done = 0;
    while (done < count) {
      std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(count - done, chunk.size()));
      std::size_t got = readAt(from, fromOffset + done, std::span(chunk.data(), want));
      writeAt(to, toOffset + done, std::span<const uint8_t>(chunk.data(), got));
      done += got;
      // A short read means the source ended before count.
      if (got < want) break;
    }
    return done;
  }
};

// Null selects the native file system.
std::atomic<FileSystem*> current{nullptr};

}  // namespace

uint32_t effectiveUser() { return static_cast<uint32_t>(::geteuid()); }

// Example: ENOSPC gives errDeviceIO, and EEXIST, which is not listed, gives errPathFileAccess.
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
  // Built on first use; later calls return the same instance.
  static NativeFileSystem native;
  return native;
}

FileSystem& fileSystem() {
  FileSystem* replacement = current.load();
  // Loaded on each call, so a replacement set meanwhile takes effect at once.
  return replacement ? *replacement : nativeFileSystem();
}

// The previous file system is kept and put back by the destructor, so nested scopes unwind in
// reverse order.
ScopedFileSystem::ScopedFileSystem(FileSystem& replacement) : previous_(current.exchange(&replacement)) {}

ScopedFileSystem::~ScopedFileSystem() { current.store(previous_); }

}  // namespace tagdeck::platform
