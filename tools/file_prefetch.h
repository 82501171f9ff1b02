#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <span>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace tagdeck::cli {

// On a cold cache every file waits for the disk for its inode and its data. Then threads
// announce the files next in line to the kernel ahead of the readers, so the disk always has
// reads to serve; on a warm cache no thread starts.
class FilePrefetch {
 public:
  explicit FilePrefetch(std::span<const std::string> files);
  FilePrefetch(const FilePrefetch&) = delete;
  FilePrefetch& operator=(const FilePrefetch&) = delete;

  // The readers have taken every file before `index`: the announcers may go on to index
  // plus their lead.
  void readersReached(std::size_t index);

 private:
  void announceAhead(const std::stop_token& stop);

  std::span<const std::string> files_;
  std::mutex mutex_;
  std::condition_variable_any readersMoved_;
  std::size_t next_ = 0;     // the next file to announce
  std::size_t readers_ = 0;  // the first file no reader has taken
  std::vector<std::jthread> announcers_;  // last, so they stop before the rest goes
};

}  // namespace tagdeck::cli
