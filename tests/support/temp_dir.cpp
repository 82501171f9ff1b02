/*
 * Provides a scratch folder for one test, plus helpers that move bytes between files and build
 * byte sequences. The constructor names the folder under the system temp path by process id and a
 * process-wide counter, and removes any leftover of that name before creating it. The destructor
 * gives the owner full access again and deletes the tree, ignoring every error. readFile and
 * writeFile handle whole files in binary and throw runtime_error on failure.
 */
#include "temp_dir.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <unistd.h>

namespace tagdeck::testing {

TempDir::TempDir() {
  // Static and atomic, so each TempDir made in this process gets its own number, even across
  // threads.
  static std::atomic<int> counter{0};
  auto base = std::filesystem::temp_directory_path() / "tagdeck-tests";
  std::filesystem::create_directories(base);
  path_ = base / (std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Owner permissions are added back before removal, so a folder whose permissions were narrowed
  // can still be emptied; the error_code overloads keep the destructor from throwing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace tagdeck::testing
