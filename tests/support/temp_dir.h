#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tagdeck::testing {

using Bytes = std::vector<uint8_t>;

// A fresh folder for one test, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  // Names of the entries in the folder, sorted.
  std::vector<std::string> entries() const;

 private:
  std::filesystem::path path_;
};

Bytes readFile(const std::string& path);
void writeFile(const std::string& path, const Bytes& bytes);
Bytes bytesOf(const std::string& text);
Bytes concat(std::initializer_list<Bytes> parts);

}  // namespace tagdeck::testing
