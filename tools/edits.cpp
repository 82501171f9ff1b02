/*
 * Runs the edits of `save` and `apply`, one file per Edit. runEdits first removes stale temporary
 * files from the folders to be written (not in a dry run), then has OrderedWork call runEdit for
 * each edit on up to `jobs` threads. Each EditReport goes to the callback, which prints its output
 * and messages, counts its result and moves the progress line, and the summary and exit status
 * come from those counts. runEdit turns a record problem, a RuntimeError or an out-of-memory error
 * into a Failed report carrying one message line, so one bad file never stops the rest.
 */
#include "edits.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <set>
#include <thread>

#include "ordered_work.h"
#include "outcome.h"
#include "progress_line.h"
#include "properties.h"
#include "tagdeck/error.h"
#include "tagdeck/host_hooks.h"

namespace tagdeck::cli {
namespace {

// "old" -> "new" as a dry run shows a change: texts quoted as JSON strings, numbers bare.
std::string shownValue(const Value& value) { return jsonLine(valueToJson(value)); }

// One line per change, as "FILE: NAME: before -> after", written to standard output only in a dry
// run.
std::string changeLines(const std::string& file, const std::vector<PropertyChange>& changes) {
  std::string lines;
  for (const PropertyChange& change : changes) {
    lines += file + ": " + std::string(change.property->name) + ": " + shownValue(change.before) + " -> " +
             shownValue(change.after) + '\n';
  }
  return lines;
}

// Three forms: an event failure as "sError N" with its reason, a failure with no library number
// (below zero) as "error: FILE: description", and any other through errorLine.
std::string failureLine(const EditFailure& failure) {
  if (failure.event) return "sError " + std::to_string(failure.number) + (failure.reason.empty() ? "" : ": " + failure.reason);
  if (failure.number < 0) return "error: " + failure.file + ": " + failure.description;
  return errorLine(failure.number, failure.description, failure.file);
}

// A Failed outcome with one message and no output, so runEdits counts it as failed and prints just
// that line.
EditReport failedReport(EditFailure failure, std::string line) {
  EditReport report;
  report.outcome.result = EditResult::Failed;
  report.outcome.failure = std::move(failure);
  report.messages.push_back(std::move(line));
  return report;
}

EditReport recordProblem(const Edit& edit) {
  if (edit.problemNumber < 0) return failedReport({edit.file, -1, edit.problem, {}, false}, "error: " + edit.problem);
  const std::string description(standardDescription(edit.problemNumber));
  return failedReport({edit.file, edit.problemNumber, description, {}, false},
                      errorLine(edit.problemNumber, description, edit.problem));
}

}  // namespace

EditReport runEdit(const Edit& edit, const SaveOptions& options, const BaseFolder* beneath) {
  // A record that could not be read never opens its file.
  if (!edit.problem.empty()) return recordProblem(edit);
  try {
    // Both the read here and the change below may throw; the catches turn that into this file's
    // failure only.
    FileEdit fileEdit(edit.file, edit.version, beneath);
    edit.change(fileEdit);
    EditReport report{fileEdit.save(options, edit.saveWithoutChanges), {}, {}};
    for (const EditWarning& warning : report.outcome.warnings) report.messages.push_back("warning: " + warning.message());
    if (const auto& failure = report.outcome.failure) report.messages.push_back(failureLine(*failure));
    // A failed save changed nothing, so it shows no change lines.
    if (options.dryRun && report.outcome.result != EditResult::Failed) report.output = changeLines(edit.file, report.outcome.changes);
    return report;
  } catch (const RuntimeError& error) {
    return failedReport({edit.file, error.number(), error.description(), {}, false},
                        errorLine(error.number(), error.description(), edit.file));
  } catch (const std::bad_alloc&) {
    const std::string description(standardDescription(errOutOfMemory));
    return failedReport({edit.file, errOutOfMemory, description, {}, false}, errorLine(errOutOfMemory, description, edit.file));
  }
}

namespace {

// Temporary files that stopped saves left in the folders the edits write, a day old or more.
void removeLeftovers(const std::vector<Edit>& edits) {
  std::set<std::string> folders;
  for (const Edit& edit : edits) {
    const auto slash = edit.file.rfind('/');
    // The key keeps its slash: "music/a.mp3" gives "music/", a bare "a.mp3" gives "."; the set
    // scans each folder once.
    folders.insert(slash == std::string::npos ? "." : edit.file.substr(0, slash + 1));
  }
  for (const std::string& folder : folders) {
    if (const std::size_t removed = removeLeftoverTemporaryFiles(folder)) {
      printMessageLine("note: removed " + std::to_string(removed) + " leftover temporary file" + (removed == 1 ? "" : "s") +
                       " in " + folder);
    }
  }
}

}  // namespace

int runEdits(const std::vector<Edit>& edits, const EditOptions& options) {
  // A dry run writes nothing, so it also leaves the folders as they are.
  if (!options.save.dryRun) removeLeftovers(edits);
  OrderedWork<EditReport> work(edits.size(), [&](std::size_t index) { return runEdit(edits[index], options.save); });
  // The requested jobs, else the core count (at least 1 if it is unknown), but never more than the
  // edits: 8 cores and 3 edits give 3.
  const unsigned jobs = static_cast<unsigned>(
      std::min<std::size_t>(options.jobs.value_or(std::max(1u, std::thread::hardware_concurrency())), edits.size()));
  // Indexed by the numeric value of EditResult; the progress line shows the sum of all three.
  std::array<std::size_t, 3> counts{};  // by result
  ProgressLine progress("edited", edits.size(), 1);
  work.run(jobs, [&](const EditReport& report) {
    // Cleared first so printed lines never land inside the progress line.
    progress.clear();
    standardOutput().add(report.output);
    for (const std::string& message : report.messages) printMessageLine(message);
    ++counts[static_cast<std::size_t>(report.outcome.result)];
    progress.show(counts[0] + counts[1] + counts[2]);
  });
  standardOutput().flush();
  progress.clear();
  const std::size_t failed = counts[static_cast<std::size_t>(EditResult::Failed)];
  // For example "2 changed, 1 unchanged, 0 failed", or "would change" in a dry run.
  std::cerr << counts[static_cast<std::size_t>(EditResult::Changed)]
            << (options.save.dryRun ? " would change, " : " changed, ")
            << counts[static_cast<std::size_t>(EditResult::Unchanged)] << " unchanged, " << failed << " failed\n";
  return failed > 0 ? kFailure : kSuccess;
}

}  // namespace tagdeck::cli
