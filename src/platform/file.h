#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace tagdeck::platform {

// Where a file is looked up: a path from the working folder, as the system resolves it; or
// a relative path beneath an open folder, looked up at each use one name at a time with no
// link followed (FileSystem::openBeneath), so that it never leads outside the folder.
class Location {
 public:
  Location(std::string path) : path_(std::move(path)) {}  // a path names its file: implicit
  Location(int folder, std::string path) : folder_(folder), path_(std::move(path)) {}

  const std::string& path() const noexcept { return path_; }
  bool operator==(const Location&) const = default;

  // Another name in the same folder.
  Location sibling(const std::string& name) const;
  // The file itself: from the working folder, what a symbolic link finally names; beneath a
  // folder, where no link is followed, the location as it is.
  Location target() const;

  OpenedFile open(OpenMode mode, uint32_t permissions) const;
  PathInfo query() const;
  // Whether the location (a link not followed) names the file open as fd.
  bool names(int fd) const;
  void remove() const;
  void renameTo(const Location& to) const;
  void flushFolder() const;
  // Whether the folder holding the location keeps every name (FileSystem::keepsEveryName).
  bool folderKeepsEveryName() const;

 private:
  int folder_ = -1;  // none: the working folder
  std::string path_;
};

// An open file of the current file system. The destructor closes it and never throws;
// close() reports the error of closing.
class File {
 public:
  File() noexcept = default;  // no file open
  File(const std::string& path, OpenMode mode, uint32_t permissions = 0666);
  File(const Location& location, OpenMode mode, uint32_t permissions = 0666);
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  std::size_t readAt(uint64_t offset, std::span<uint8_t> out);
  // count bytes from offset on; bytes past the end of the file read as zero.
  std::vector<uint8_t> readZeroFilled(uint64_t offset, std::size_t count);
  void writeAt(uint64_t offset, std::span<const uint8_t> in);
  uint64_t copyTo(File& target, uint64_t fromOffset, uint64_t toOffset, uint64_t count);
  uint64_t lengthAtOpen() const noexcept { return lengthAtOpen_; }
  void flush();
  void setMode(uint32_t permissions);
  void setOwner(uint32_t owner, uint32_t group);
  void copyAttributesTo(File& target);
  void copyModificationTimeTo(File& target) const;
  // Whether the location (a link not followed) names this very file.
  bool isAt(const Location& location) const;
  // Waits until no other TagDeck process or thread holds the file; closing it lets go.
  void lock();
  void close();

 private:
  int fd_ = -1;
  uint64_t lengthAtOpen_ = 0;
};

// The file-system helpers the library takes from the platform. Paths use "/" between folders.
uint64_t fileLength(const Location& location);  // error 53 when no regular file is there
// Deletes read-only files too: unlinking needs write permission on the folder only.
void removeFile(const Location& location);
void renameInFolder(const Location& location, const std::string& newName);

// "/music/song.mp3" -> "/music/" and "song.mp3"; a path without "/" has an empty folder.
std::string folderPart(const std::string& path);
std::string fileNamePart(const std::string& path);

}  // namespace tagdeck::platform
