#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tagdeck::platform {

enum class OpenMode {
  Read,       // an existing regular file, for reading
  ReadWrite,  // an existing regular file, for reading and writing
  CreateNew,  // a new file that must not exist yet; a link at the path is never followed
};

struct PathInfo {
  bool exists = false;   // something is at the path (links followed)
  bool regular = false;  // ... and it is a regular file
  bool link = false;     // the path itself is a symbolic link
  uint32_t permissions = 0;
  uint32_t owner = 0;
  uint32_t group = 0;
  uint64_t links = 0;  // names the file has
  uint64_t size = 0;
  uint64_t inode = 0;
  int64_t modifiedSeconds = 0;
  int64_t modifiedNanoseconds = 0;
};

// A file just opened, and its length at that moment.
struct OpenedFile {
  int fd = -1;
  uint64_t length = 0;
};

// Every system call the library makes goes through this seam, so a test can put a
// file system in its place that fails on the N-th call.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Only regular files open: anything else at the path is error 53, as if none were there.
  virtual OpenedFile open(const std::string& path, OpenMode mode, uint32_t permissions) = 0;
  // Reads up to out.size() bytes; fewer only at the end of the file.
  virtual std::size_t readAt(int fd, uint64_t offset, std::span<uint8_t> out) = 0;
  virtual void writeAt(int fd, uint64_t offset, std::span<const uint8_t> in) = 0;
  // Copies count bytes between two open files without holding them in memory; returns
  // the number copied, fewer only when the source ends first. Holes of a sparse source
  // stay holes.
  virtual uint64_t copyRange(int from, uint64_t fromOffset, int to, uint64_t toOffset, uint64_t count) = 0;
  virtual void flush(int fd) = 0;
  virtual void close(int fd) = 0;
  // The permission bits (0777 and the set-id bits) of an open file, whatever the umask was.
  virtual void setMode(int fd, uint32_t permissions) = 0;
  virtual void setOwner(int fd, uint32_t owner, uint32_t group) = 0;
  // Copies the extended attributes (access lists included) that the system lets this
  // process set; a file system without them has nothing to copy.
  virtual void copyAttributes(int from, int to) = 0;
  virtual void copyModificationTime(int from, int to) = 0;

  // Nothing at the path is an answer (exists false); any other failure raises.
  virtual PathInfo query(const std::string& path) = 0;
  // Whether the path itself (a link is not followed) names the file open as fd.
  virtual bool isFileAt(int fd, const std::string& path) = 0;
  virtual void remove(const std::string& path) = 0;
  virtual void rename(const std::string& from, const std::string& to) = 0;
  virtual void flushFolder(const std::string& folder) = 0;
  // The names in a folder but "." and "..".
  virtual std::vector<std::string> folderNames(const std::string& folder) = 0;
  // The path of the file that a symbolic link finally names; any other path unchanged.
  virtual std::string resolveLink(const std::string& path) = 0;

  // A folder, open for the calls below to look paths up in.
  virtual int openFolder(const std::string& path) = 0;
  // open, query, isFileAt, remove, rename and flushFolder for a relative path looked up
  // beneath an open folder, at the moment of the call: one name at a time, no symbolic link
  // followed (the last name's neither) and no "..", so nothing outside the folder is reached
  // whatever is swapped for what meanwhile. A link on the way fails the call (ELOOP, ENOTDIR).
  virtual OpenedFile openBeneath(int folder, const std::string& path, OpenMode mode, uint32_t permissions) = 0;
  virtual PathInfo queryBeneath(int folder, const std::string& path) = 0;
  virtual bool isFileBeneath(int fd, int folder, const std::string& path) = 0;
  virtual void removeBeneath(int folder, const std::string& path) = 0;
  virtual void renameBeneath(int folder, const std::string& from, const std::string& to) = 0;
  virtual void flushFolderBeneath(int folder, const std::string& path) = 0;
  // Waits for the exclusive advisory lock of an open file; closing the file releases it.
  virtual void lock(int fd) = 0;
  // Whether a folder keeps every name it holds (append-only or immutable), so that no file
  // in it can be replaced or removed: beneath an open folder, or from the working folder
  // when base is -1. False where the file system keeps no such flags.
  virtual bool keepsEveryName(int base, const std::string& folder) = 0;
};

FileSystem& nativeFileSystem();

// The file system in use; the native one unless a test has put another in its place.
FileSystem& fileSystem();

class ScopedFileSystem {
 public:
  explicit ScopedFileSystem(FileSystem& replacement);
  ~ScopedFileSystem();
  ScopedFileSystem(const ScopedFileSystem&) = delete;
  ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

 private:
  FileSystem* previous_;
};

// The user the process acts as.
uint32_t effectiveUser();

// The library's error number for an errno value.
int32_t errorNumberFromErrno(int error);

}  // namespace tagdeck::platform
