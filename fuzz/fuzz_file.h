#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// The fuzz input as a file of its own, removed again afterwards. The library reads files by
// path, so a target that drives it whole hands it one.
class FuzzFile {
 public:
  FuzzFile(const char* target, const uint8_t* data, std::size_t size)
      : path_(folder() + "/" + target + "-" + std::to_string(::getpid()) + ".mp3") {
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) std::abort();
  }
  ~FuzzFile() { std::remove(path_.c_str()); }
  FuzzFile(const FuzzFile&) = delete;
  FuzzFile& operator=(const FuzzFile&) = delete;

  const std::string& path() const { return path_; }

 private:
  static std::string folder() {
    const char* shared = std::getenv("TMPDIR");
    return shared != nullptr ? shared : "/tmp";
  }
  std::string path_;
};
