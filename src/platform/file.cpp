/*
 * Location sends each file operation to the current FileSystem: a folder_ of -1 uses the path
 * calls resolved from the working folder, and any other value uses the Beneath calls confined to
 * that open folder. File owns a descriptor obtained through Location::open and remembers the
 * length reported at open. It passes reads, writes, copies, metadata changes and locking to
 * fileSystem() with that descriptor. Moving a File moves the descriptor and leaves -1 behind,
 * which the destructor and close() skip. The free helpers split paths at the last "/" and build on
 * Location.
 */
#include "platform/file.h"

#include <utility>

#include "tagdeck/error.h"

namespace tagdeck::platform {

// Keeps folder_ and replaces only what follows the last "/": "/music/song.mp3" with "a.tmp" gives
// "/music/a.tmp", and a bare "song.mp3" gives "a.tmp".
Location Location::sibling(const std::string& name) const { return Location(folder_, folderPart(path_) + name); }

Location Location::target() const {
  // The resolved Location is built from a path alone, so it is looked up from the working folder.
  return folder_ < 0 ? Location(fileSystem().resolveLink(path_)) : *this;
}

OpenedFile Location::open(OpenMode mode, uint32_t permissions) const {
  return folder_ < 0 ? fileSystem().open(path_, mode, permissions)
                     : fileSystem().openBeneath(folder_, path_, mode, permissions);
}

PathInfo Location::query() const {
  return folder_ < 0 ? fileSystem().query(path_) : fileSystem().queryBeneath(folder_, path_);
}

bool Location::names(int fd) const {
  return folder_ < 0 ? fileSystem().isFileAt(fd, path_) : fileSystem().isFileBeneath(fd, folder_, path_);
}

void Location::remove() const {
  folder_ < 0 ? fileSystem().remove(path_) : fileSystem().removeBeneath(folder_, path_);
}

void Location::renameTo(const Location& to) const {
  folder_ < 0 ? fileSystem().rename(path_, to.path_) : fileSystem().renameBeneath(folder_, path_, to.path_);
}

bool Location::folderKeepsEveryName() const {
  const std::string folder = folderPart(path_);
  // An empty folder part means the folder the name lies in directly, passed as ".".
  return fileSystem().keepsEveryName(folder_, folder.empty() ? std::string(".") : folder);
}

void Location::flushFolder() const {
  const std::string folder = folderPart(path_);
  // Beneath an open folder, an empty folder part stays empty, and the walk then flushes the open
  // folder itself.
  if (folder_ >= 0) return fileSystem().flushFolderBeneath(folder_, folder);
  fileSystem().flushFolder(folder.empty() ? std::string(".") : folder);
}

File::File(const std::string& path, OpenMode mode, uint32_t permissions) : File(Location(path), mode, permissions) {}

File::File(const Location& location, OpenMode mode, uint32_t permissions) {
  const OpenedFile opened = location.open(mode, permissions);
  fd_ = opened.fd;
  // lengthAtOpen() keeps this value; later writes do not update it.
  lengthAtOpen_ = opened.length;
}

File::~File() {
  if (fd_ < 0) return;
  try {
    fileSystem().close(fd_);
  } catch (...) {
    // A destructor must not throw; callers that care call close().
  }
}

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), lengthAtOpen_(other.lengthAtOpen_) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    // Moving the current file into a temporary closes it through the destructor at the end of this
    // block, so an error from that close is not reported.
    File discarded(std::move(*this));
    fd_ = std::exchange(other.fd_, -1);
    lengthAtOpen_ = other.lengthAtOpen_;
  }
  return *this;
}

std::size_t File::readAt(uint64_t offset, std::span<uint8_t> out) {
  return fileSystem().readAt(fd_, offset, out);
}

std::vector<uint8_t> File::readZeroFilled(uint64_t offset, std::size_t count) {
  std::vector<uint8_t> bytes(count, 0);
  // A short read at the end of the file leaves the tail as the zeros set above: 10 bytes asked at
  // offset 5 of a 12-byte file give 7 read bytes and 3 zeros.
  readAt(offset, bytes);
  return bytes;
}

void File::writeAt(uint64_t offset, std::span<const uint8_t> in) { fileSystem().writeAt(fd_, offset, in); }

uint64_t File::copyTo(File& target, uint64_t fromOffset, uint64_t toOffset, uint64_t count) {
  return fileSystem().copyRange(fd_, fromOffset, target.fd_, toOffset, count);
}


void File::flush() { fileSystem().flush(fd_); }

void File::setMode(uint32_t permissions) { fileSystem().setMode(fd_, permissions); }

void File::setOwner(uint32_t owner, uint32_t group) { fileSystem().setOwner(fd_, owner, group); }

void File::copyAttributesTo(File& target) { fileSystem().copyAttributes(fd_, target.fd_); }

void File::copyModificationTimeTo(File& target) const { fileSystem().copyModificationTime(fd_, target.fd_); }

bool File::isAt(const Location& location) const { return location.names(fd_); }

void File::lock() { fileSystem().lock(fd_); }

void File::close() {
  if (fd_ < 0) return;
  // fd_ becomes -1 before the close runs, so a close that throws still leaves this File closed,
  // and the destructor does not close the number again.
  fileSystem().close(std::exchange(fd_, -1));
}

uint64_t fileLength(const Location& location) {
  PathInfo info = location.query();
  // Nothing at the location, a folder or any other non-regular file all count as no file.
  if (!info.regular) throw RuntimeError(errFileNotFound, "FileLen");
  return info.size;
}

void removeFile(const Location& location) { location.remove(); }

void renameInFolder(const Location& location, const std::string& newName) { location.renameTo(location.sibling(newName)); }

std::string folderPart(const std::string& path) {
  auto slash = path.rfind('/');
  // The trailing "/" is kept so that folderPart plus a name forms a sibling path.
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string fileNamePart(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace tagdeck::platform
