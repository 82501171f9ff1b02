#include "file_prefetch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tagdeck::cli {
namespace {

// How far ahead of the readers, and on how many threads: opening a file waits for its inode,
// so many opens in flight keep the disk busy.
constexpr std::size_t kFilesAhead = 512;
constexpr unsigned kAnnouncers = 16;

// Whether the start of a file is still on the disk rather than in the page cache.
bool isCold(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  char byte = 0;
  iovec buffer{&byte, 1};
  const bool cold = ::preadv2(fd, &buffer, 1, 0, RWF_NOWAIT) < 0 && errno == EAGAIN;
  ::close(fd);
  return cold;
}

// Asks the kernel to read the parts of a file that a read takes: its start and its end.
void announce(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    ::posix_fadvise(fd, 0, 8192, POSIX_FADV_WILLNEED);
    if (st.st_size > 128) ::posix_fadvise(fd, st.st_size - 128, 128, POSIX_FADV_WILLNEED);
  }
  ::close(fd);
}

}  // namespace

FilePrefetch::FilePrefetch(std::span<const std::string> files) : files_(files) {
  if (files_.empty() || !isCold(files_.front())) return;
  for (unsigned i = 0; i < kAnnouncers; ++i) announcers_.emplace_back([this](std::stop_token stop) { announceAhead(stop); });
}

void FilePrefetch::readersReached(std::size_t index) {
  {
    const std::lock_guard lock(mutex_);
    readers_ = std::max(readers_, index);
  }
  readersMoved_.notify_all();
}

void FilePrefetch::announceAhead(const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  const auto inReach = [&] { return next_ >= files_.size() || next_ < readers_ + kFilesAhead; };
  while (!stop.stop_requested() && readersMoved_.wait(lock, stop, inReach)) {
    next_ = std::max(next_, readers_);  // what a reader took already needs no announcing
    if (next_ >= files_.size()) return;
    const std::string& file = files_[next_++];
    lock.unlock();
    announce(file);
    lock.lock();
  }
}

}  // namespace tagdeck::cli
