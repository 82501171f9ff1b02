#include "file_walk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <system_error>

#include "tagdeck/error.h"

namespace tagdeck::cli {
namespace {

// Extensions compare in any letter case of A-Z, whatever the locale.
bool hasExtension(std::string_view name, std::string_view extension) {
  if (name.size() < extension.size()) return false;
  const std::string_view tail = name.substr(name.size() - extension.size());
  return std::equal(tail.begin(), tail.end(), extension.begin(), [](char c, char lower) {
    return (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == lower;
  });
}

}  // namespace

FileKind kindOf(std::string_view path) {
  if (hasExtension(path, ".mp3")) return FileKind::Mp3;
  if (hasExtension(path, ".wav")) return FileKind::Wav;
  return FileKind::Other;
}

namespace {

std::string joined(const std::string& folder, const char* name) {
  return folder.ends_with('/') ? folder + name : folder + '/' + name;
}

// Links inside a tree are not followed, neither to folders nor to files; a folder that
// cannot be opened is noted with its reason, and the rest of the tree is walked. The entry
// types come from the folder listing itself, so a tree of many files costs no query per file.
void walkFolder(const std::string& top, Found& found) {
  const std::size_t failuresBefore = found.failures.size();
  std::vector<std::string> folders{top};
  while (!folders.empty()) {
    const std::string folder = std::move(folders.back());
    folders.pop_back();
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
    if (!listing) {
      const int32_t number = errno == EACCES ? errPermissionDenied : errPathFileAccess;
      found.failures.push_back({folder, number, std::generic_category().message(errno)});
      continue;
    }
    while (const dirent* entry = ::readdir(listing.get())) {
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      unsigned char type = entry->d_type;
      std::string path = joined(folder, entry->d_name);
      if (type == DT_UNKNOWN) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0) continue;
        type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISREG(status.st_mode) ? DT_REG : DT_UNKNOWN;
      }
      if (type == DT_DIR) folders.push_back(std::move(path));
      else if (type == DT_REG && kindOf(name) != FileKind::Other) found.files.push_back(std::move(path));
    }
  }
  // In the order of their paths, as the files are reported, whatever order the listings had.
  std::sort(found.failures.begin() + static_cast<std::ptrdiff_t>(failuresBefore), found.failures.end(),
            [](const PathFailure& a, const PathFailure& b) { return a.path < b.path; });
}

}  // namespace

void collect(const std::string& path, Found& found) {
  struct stat status {};
  const bool exists = ::stat(path.c_str(), &status) == 0;
  if (exists && S_ISDIR(status.st_mode)) {
    walkFolder(path, found);
  } else if (exists && S_ISREG(status.st_mode)) {
    if (kindOf(path) != FileKind::Other) found.files.push_back(path);
  } else {
    found.failures.push_back({path, errFileNotFound, std::string(standardDescription(errFileNotFound))});
  }
}

}  // namespace tagdeck::cli
