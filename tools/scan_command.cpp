// `tagdeck scan`: MP3 and WAV files of folder trees on several threads, one record per file
// in byte order of the paths.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string_view>
#include <thread>

#include "commands.h"
#include "file_walk.h"
#include "ordered_work.h"
#include "outcome.h"
#include "properties.h"
#include "progress_line.h"
#include "tagdeck/error.h"

namespace tagdeck::cli {

namespace {

// Several paths may reach one file ("dir" and "dir/song.mp3"): it is reported once, under
// the name that comes first. One tree walk reaches each file once, so only then is every
// file looked at.
void keepFirstNameOfEachFile(std::vector<std::string>& files) {
  std::set<std::pair<dev_t, ino_t>> seen;
  std::erase_if(files, [&](const std::string& file) {
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0 && !seen.insert({status.st_dev, status.st_ino}).second;
  });
}

enum class Format { Listing, Json, Csv };

struct Result {
  std::string record;  // ends with a line end; empty when the file failed
  std::string errorLine;
};

// What a report prints of each file.
struct Report {
  Format format;
  FieldList fields;
};

std::string recordOf(const std::string& file, FileKind kind, const RE3& control, const Report& report) {
  switch (report.format) {
    case Format::Json: return fileRecordLine(file, control, report.fields);
    case Format::Csv: return csvRow(file, control, report.fields) + '\n';
    case Format::Listing: break;
  }
  static constexpr std::array kMp3Groups{PropertyGroup::RE3v1, PropertyGroup::RE3v2, PropertyGroup::MP3};
  static constexpr std::array kWavGroups{PropertyGroup::WAV};
  std::ostringstream listing;
  if (kind == FileKind::Wav) printListing(listing, file, control, kWavGroups, report.fields);
  else printListing(listing, file, control, kMp3Groups, report.fields);
  return listing.str();
}

// ReadWAV raises its errors; ReadRE3 leaves them in readFailure().
Result scanFile(const std::string& file, const Report& report) {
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
  return {recordOf(file, kind, *control, report), ""};
}

// On a cold cache every file waits for the disk for its inode and its data. Then the files
// next in line are announced to the kernel by several threads ahead of the workers, so the
// disk always has reads to serve; a warm cache never pays for it.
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

// On a terminal the progress line is redrawn this often, not for every file.
constexpr std::size_t kProgressStep = 64;

// The files are read on several threads and printed in their order; on a cold cache,
// announcers run ahead of the readers.
class Scanner {
 public:
  Scanner(const std::vector<std::string>& files, const Report& report, Outcome& outcome)
      : files_(files), report_(report), outcome_(outcome),
        work_(files.size(), [this](std::size_t index) { return scanFile(files_[index], report_); }),
        progress_("scanned", files.size(), kProgressStep) {}

  void run(unsigned jobs) {
    std::vector<std::jthread> announcers;
    if (!files_.empty() && isCold(files_.front())) {
      for (unsigned i = 0; i < kAnnouncers; ++i) announcers.emplace_back([this](std::stop_token stop) { announceAhead(stop); });
    }
    std::size_t printed = 0;
    work_.run(jobs, [&](Result& result) {
      print(std::move(result));
      progress_.show(++printed);
    });
    standardOutput().flush();
    progress_.clear();
  }

 private:
  void announceAhead(const std::stop_token& stop) {
    for (std::size_t index = announced_++; index < files_.size() && !stop.stop_requested(); index = announced_++) {
      while (index >= work_.nextUntaken() + kFilesAhead && !stop.stop_requested()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (index >= work_.nextUntaken()) announce(files_[index]);  // else a reader took it already
    }
  }

  void print(Result result) {
    if (!result.errorLine.empty()) {
      progress_.clear();
      printMessageLine(result.errorLine);
      outcome_.fail();
      return;
    }
    if (report_.format == Format::Listing && printedAny_) standardOutput().add("\n");
    printedAny_ = true;
    standardOutput().add(result.record);
  }

  const std::vector<std::string>& files_;
  const Report& report_;
  Outcome& outcome_;
  OrderedWork<Result> work_;
  ProgressLine progress_;
  std::atomic<std::size_t> announced_ = 0;
  bool printedAny_ = false;
};

}  // namespace

int scanPaths(const std::vector<std::string>& paths, bool json, bool csv, std::optional<unsigned> jobs,
              const FieldList& fields) {
  Found found;
  for (const std::string& path : paths) collect(path, found);
  std::sort(found.files.begin(), found.files.end());
  if (paths.size() > 1) keepFirstNameOfEachFile(found.files);

  Outcome outcome;
  for (const std::string& line : found.errorLines) {
    printMessageLine(line);
    outcome.fail();
  }
  const Report report{json ? Format::Json : csv ? Format::Csv : Format::Listing, fields};
  if (report.format == Format::Csv) standardOutput().add(csvHeader(fields) + '\n');

  unsigned threads = jobs.value_or(std::max(1u, std::thread::hardware_concurrency()));
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, found.files.size()));
  Scanner(found.files, report, outcome).run(threads);
  return outcome.status();
}

}  // namespace tagdeck::cli
