// `tagdeck scan`: MP3 and WAV files of folder trees on several threads, one record per file
// in byte order of the paths.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include "commands.h"
#include "outcome.h"
#include "properties.h"
#include "tagdeck/error.h"

namespace tagdeck::cli {

namespace {

namespace fs = std::filesystem;

enum class FileKind { Mp3, Wav, Other };

// Extensions compare in any letter case of A-Z, whatever the locale.
std::string lowerAsciiName(const fs::path& path) {
  std::string name = path.filename().string();
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

FileKind kindOf(const fs::path& path) {
  const std::string name = lowerAsciiName(path);
  if (name.ends_with(".mp3")) return FileKind::Mp3;
  if (name.ends_with(".wav")) return FileKind::Wav;
  return FileKind::Other;
}

struct Found {
  std::vector<std::string> files;
  std::vector<std::string> errorLines;
};

// Links inside a tree are not followed, neither to folders nor to files.
void walkFolder(const std::string& folder, Found& found) {
  std::error_code error;
  fs::recursive_directory_iterator entries(folder, fs::directory_options::skip_permission_denied, error);
  for (; !error && entries != fs::recursive_directory_iterator(); entries.increment(error)) {
    std::error_code ignored;
    const fs::directory_entry& entry = *entries;
    if (entry.is_symlink(ignored) || !entry.is_regular_file(ignored)) continue;
    if (kindOf(entry.path()) != FileKind::Other) found.files.push_back(entry.path().string());
  }
  if (error) found.errorLines.push_back(errorLine(errPathFileAccess, standardDescription(errPathFileAccess), folder));
}

// A path given directly is followed when it is a link.
void collect(const std::string& path, Found& found) {
  std::error_code error;
  fs::file_status status = fs::status(path, error);
  if (fs::is_directory(status)) {
    walkFolder(path, found);
  } else if (fs::is_regular_file(status)) {
    if (kindOf(path) != FileKind::Other) found.files.push_back(path);
  } else {
    found.errorLines.push_back(errorLine(errFileNotFound, standardDescription(errFileNotFound), path));
  }
}

enum class Format { Listing, Json, Csv };

struct Result {
  std::string record;  // ends with a line end; empty when the file failed
  std::string errorLine;
};

std::string recordOf(const std::string& file, FileKind kind, const RE3& control, Format format) {
  switch (format) {
    case Format::Json: return jsonLine(fileRecord(file, control)) + '\n';
    case Format::Csv: return csvRow(file, control) + '\n';
    case Format::Listing: break;
  }
  static constexpr std::array kMp3Groups{PropertyGroup::RE3v1, PropertyGroup::RE3v2, PropertyGroup::MP3};
  static constexpr std::array kWavGroups{PropertyGroup::WAV};
  std::ostringstream listing;
  if (kind == FileKind::Wav) printListing(listing, file, control, kWavGroups);
  else printListing(listing, file, control, kMp3Groups);
  return listing.str();
}

// ReadWAV raises its errors; ReadRE3 leaves them in readFailure().
Result scanFile(const std::string& file, Format format) {
  FileKind kind = kindOf(file);
  std::unique_ptr<RE3> control;
  std::optional<std::string> error = callError(file, [&] {
    control = newControl();
    if (kind == FileKind::Wav) control->ReadWAV(file);
    else control->ReadRE3(file);
  });
  if (!error && control->readFailure())
    error = errorLine(control->readFailure()->number(), control->readFailure()->description(), file);
  if (error) return {"", *error};
  return {recordOf(file, kind, *control, format), ""};
}

// Workers take the files in turn; the results are printed in file order as they arrive.
class Scanner {
 public:
  Scanner(const std::vector<std::string>& files, Format format)
      : files_(files), format_(format), results_(files.size()), done_(files.size(), false) {}

  void run(unsigned jobs, Outcome& outcome) {
    std::vector<std::jthread> workers;
    for (unsigned i = 0; i < jobs; ++i) workers.emplace_back([this] { work(); });
    printInOrder(outcome);
  }

 private:
  void work() {
    for (std::size_t index = next_++; index < files_.size(); index = next_++) {
      Result result = scanFile(files_[index], format_);
      std::lock_guard lock(mutex_);
      results_[index] = std::move(result);
      done_[index] = true;
      arrived_.notify_one();
    }
  }

  void printInOrder(Outcome& outcome) {
    const bool progress = isatty(STDERR_FILENO) == 1;
    bool firstListing = true;
    for (std::size_t index = 0; index < files_.size(); ++index) {
      Result result;
      {
        std::unique_lock lock(mutex_);
        arrived_.wait(lock, [&] { return done_[index]; });
        result = std::move(results_[index]);
      }
      if (progress) std::cerr << "\r\033[K";
      if (!result.errorLine.empty()) {
        std::cerr << result.errorLine << '\n';
        outcome.fail();
      } else {
        if (format_ == Format::Listing && !firstListing) std::cout << '\n';
        firstListing = false;
        std::cout << result.record << std::flush;
      }
      if (progress) std::cerr << "scanned " << index + 1 << " of " << files_.size() << std::flush;
    }
    if (progress && !files_.empty()) std::cerr << "\r\033[K" << std::flush;
  }

  const std::vector<std::string>& files_;
  const Format format_;
  std::vector<Result> results_;
  std::vector<bool> done_;
  std::atomic<std::size_t> next_ = 0;
  std::mutex mutex_;
  std::condition_variable arrived_;
};

}  // namespace

int scanPaths(const std::vector<std::string>& paths, bool json, bool csv, std::optional<unsigned> jobs) {
  Found found;
  for (const std::string& path : paths) collect(path, found);
  std::sort(found.files.begin(), found.files.end());

  Outcome outcome;
  for (const std::string& line : found.errorLines) {
    std::cerr << line << '\n';
    outcome.fail();
  }
  Format format = json ? Format::Json : csv ? Format::Csv : Format::Listing;
  if (format == Format::Csv) std::cout << csvHeader() << '\n';

  unsigned threads = jobs.value_or(std::max(1u, std::thread::hardware_concurrency()));
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, found.files.size()));
  Scanner(found.files, format).run(threads, outcome);
  return outcome.status();
}

}  // namespace tagdeck::cli
