// `tagdeck scan`: MP3 and WAV files of folder trees on several threads, one record per file
// in byte order of the paths.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <sstream>
#include <string_view>
#include <thread>

#include "commands.h"
#include "file_prefetch.h"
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

// What a report prints of each file.
struct Report {
  Format format;
  FieldList fields;
};

// A listing starts with a line end, as a blank line divides listings; the first printed
// goes without it.
void addRecord(std::string& records, const std::string& file, FileKind kind, const RE3& control, const Report& report) {
  switch (report.format) {
    case Format::Json: return appendFileRecord(records, file, control, report.fields);
    case Format::Csv: records += csvRow(file, control, report.fields) + '\n'; return;
    case Format::Listing: break;
  }
  static constexpr std::array kMp3Groups{PropertyGroup::RE3v1, PropertyGroup::RE3v2, PropertyGroup::MP3};
  static constexpr std::array kWavGroups{PropertyGroup::WAV};
  std::ostringstream listing;
  listing << '\n';
  if (kind == FileKind::Wav) printListing(listing, file, control, kWavGroups, report.fields);
  else printListing(listing, file, control, kMp3Groups, report.fields);
  records += listing.str();
}

// Adds the file's record to records, or gives the error line of a file that failed.
// ReadWAV raises its errors; ReadRE3 leaves them in readFailure().
std::optional<std::string> scanFile(const std::string& file, const Report& report, std::string& records) {
  FileKind kind = kindOf(file);
  std::unique_ptr<RE3> control;
  std::optional<std::string> error = callError(file, [&] {
    control = newControl();
    if (kind == FileKind::Wav) control->ReadWAV(file);
    else control->ReadRE3(file);
  });
  if (!error && control->readFailure())
    error = errorLine(control->readFailure()->number(), control->readFailure()->description(), file);
  if (!error) addRecord(records, file, kind, *control, report);
  return error;
}

// Files are handed out in runs: threads meet once a run rather than once a file, and a
// run's records travel joined in one buffer.
constexpr std::size_t kFilesPerRun = 64;

// The records of a run of files, and the error lines among them.
struct RunResult {
  std::string records;
  std::vector<std::pair<std::size_t, std::string>> errorLines;  // where in records each comes
};

// The record buffers go from the readers to the printer and back, so that a long scan
// makes a few of them once rather than one a run.
class BufferPool {
 public:
  std::string take() {
    const std::lock_guard lock(mutex_);
    if (buffers_.empty()) return {};
    std::string buffer = std::move(buffers_.back());
    buffers_.pop_back();
    return buffer;
  }

  void giveBack(std::string&& buffer) {
    buffer.clear();
    const std::lock_guard lock(mutex_);
    buffers_.push_back(std::move(buffer));
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> buffers_;
};

RunResult scanRun(std::span<const std::string> files, const Report& report, std::string&& buffer) {
  RunResult run{std::move(buffer), {}};
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (std::optional<std::string> error = scanFile(files[i], report, run.records))
      run.errorLines.emplace_back(run.records.size(), std::move(*error));
    // Records are much alike in length: room for all after the first spares copying them over.
    if (i == 0) run.records.reserve(run.records.size() * files.size() * 5 / 4);
  }
  return run;
}

// On a terminal the progress line is redrawn this often, not for every file.
constexpr std::size_t kProgressStep = 64;

// The files are read on several threads and printed in their order; on a cold cache, the
// prefetch runs ahead of the readers.
class Scanner {
 public:
  Scanner(const std::vector<std::string>& files, const Report& report, Outcome& outcome)
      : files_(files), report_(report), outcome_(outcome),
        work_((files.size() + kFilesPerRun - 1) / kFilesPerRun,
              [this](std::size_t run) {
                prefetch_.readersReached((run + 1) * kFilesPerRun);  // the run is the reader's own
                return scanRun(runFiles(run), report_, buffers_.take());
              }),
        progress_("scanned", files.size(), kProgressStep) {}

  void run(unsigned jobs) {
    std::size_t run = 0;
    std::size_t printed = 0;
    work_.run(jobs, [&](RunResult& result) {
      print(result);
      buffers_.giveBack(std::move(result.records));
      printed += runFiles(run++).size();
      progress_.show(printed);
    });
    standardOutput().flush();
    progress_.clear();
  }

 private:
  std::span<const std::string> runFiles(std::size_t run) const {
    const std::size_t first = std::min(run * kFilesPerRun, files_.size());
    return std::span(files_).subspan(first, std::min(kFilesPerRun, files_.size() - first));
  }

  void print(const RunResult& result) {
    const std::string_view records = result.records;
    std::size_t printedTo = 0;
    for (const auto& [at, line] : result.errorLines) {
      printRecords(records.substr(printedTo, at - printedTo));
      printedTo = at;
      progress_.clear();
      printMessageLine(line);
      outcome_.fail();
    }
    printRecords(records.substr(printedTo));
  }

  void printRecords(std::string_view records) {
    if (records.empty()) return;
    if (report_.format == Format::Listing && !printedAny_) records.remove_prefix(1);
    printedAny_ = true;
    standardOutput().add(records);
  }

  const std::vector<std::string>& files_;
  const Report& report_;
  Outcome& outcome_;
  BufferPool buffers_;
  OrderedWork<RunResult> work_;
  ProgressLine progress_;
  FilePrefetch prefetch_{files_};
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
  for (const PathFailure& failure : found.failures) {
    printErrorLine(failure.number, failure.description, failure.path);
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
