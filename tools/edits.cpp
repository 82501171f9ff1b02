#include "edits.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <iostream>
#include <thread>

#include "file_walk.h"
#include "ordered_work.h"
#include "outcome.h"
#include "progress_line.h"
#include "properties.h"
#include "tagdeck/error.h"
#include "tagdeck/genres.h"

namespace tagdeck::cli {
namespace {

constexpr std::string_view kSavedTagV1Texts[] = {"TAGv1Title", "TAGv1Artist", "TAGv1Album", "TAGv1Created",
                                                 "TAGv1Comment", "TAGv1Genre", "TAGv1GenreIndex"};

bool isWav(const std::string& file) { return kindOf(file) == FileKind::Wav; }

// "old" -> "new" as a dry run shows a change: texts quoted as JSON strings, numbers bare.
std::string shownValue(const Value& value) { return jsonLine(valueToJson(value)); }

// Every property whose value the edit changed, one dry-run line each.
std::string changeLines(const std::string& file, const std::vector<Value>& before, const RE3& control) {
  std::string lines;
  const auto& properties = typeLibrary().properties;
  for (std::size_t i = 0; i < properties.size(); ++i) {
    const Value after = getProperty(control, properties[i]);
    if (after == before[i]) continue;
    lines += file + ": " + std::string(properties[i].name) + ": " + shownValue(before[i]) + " -> " + shownValue(after) + '\n';
  }
  return lines;
}

std::vector<Value> allValues(const RE3& control) {
  std::vector<Value> values;
  for (const PropertyEntry& property : typeLibrary().properties) values.push_back(getProperty(control, property));
  return values;
}

// Runs one call into the library; an error it raises becomes the report's message.
bool reportedCall(EditReport& report, const std::string& file, const std::function<void()>& call) {
  try {
    call();
    return true;
  } catch (const RuntimeError& error) {
    report.fail(error.number(), error.description(), errorLine(error.number(), error.description(), file));
  } catch (const std::bad_alloc&) {
    const std::string_view description = standardDescription(errOutOfMemory);
    report.fail(errOutOfMemory, std::string(description), errorLine(errOutOfMemory, description, file));
  }
  return false;
}

void warnAboutSave(EditReport& report, const std::string& file, const SaveNotes& notes) {
  if (notes.droppedTagBytes > 0) {
    report.warn(file + ": " + std::to_string(notes.droppedTagBytes) +
                " bytes of the old RE3v2 tag could not be read and were dropped");
  }
  for (const std::string& name : notes.lossyProperties) {
    report.warn(file + ": " + name + ": a character the code page cannot hold was written as \"?\"");
  }
  if (notes.links > 1) {
    report.warn(file + " has " + std::to_string(notes.links) + " links; the others keep the old content");
  }
}

// A WAV file holds no tags here: its edit changes nothing, and says so when it asked for a change.
EditReport editWav(const Edit& edit) {
  EditReport report;
  auto control = newControl();
  if (!reportedCall(report, edit.file, [&] { control->ReadWAV(edit.file); })) return report;
  const std::vector<Value> before = allValues(*control);
  if (!reportedCall(report, edit.file, [&] { edit.change(*control, report); })) return report;
  if (allValues(*control) != before) {
    report.warn(edit.file + ": a WAV file holds no tags here; nothing changed");
  }
  return report;
}

EditReport editMp3(const Edit& edit, const EditOptions& options) {
  EditReport report;
  auto control = newControl();
  control->sError.connect([&](int16_t& code) {
    report.fail(code, control->errorReason(), sErrorLine(code, *control));
  });
  control->setSaveOptions({options.replaceTag, options.dryRun, options.keepTime});
  // A file that cannot be read cannot be saved either: SaveRE3 says so, as for one file.
  if (!reportedCall(report, edit.file, [&] { control->ReadRE3(edit.file); })) return report;
  const std::vector<Value> before = allValues(*control);
  if (!reportedCall(report, edit.file, [&] { edit.change(*control, report); })) return report;
  if (!edit.saveWithoutChanges && allValues(*control) == before) return report;
  if (!reportedCall(report, edit.file, [&] { control->SaveRE3(); })) return report;
  if (report.result == EditReport::Result::Failed) return report;
  if (options.dryRun) report.output = changeLines(edit.file, before, *control);
  warnAboutSave(report, edit.file, control->saveNotes());
  report.result = control->saveNotes().changed ? EditReport::Result::Changed : EditReport::Result::Unchanged;
  return report;
}

}  // namespace

void EditReport::fail(int number, std::string description, std::string line) {
  if (!failure) failure = Failure{number, std::move(description)};
  messages.push_back(std::move(line));
  result = Result::Failed;
}

std::vector<std::string> EditReport::warnings() const {
  std::vector<std::string> texts;
  for (const std::string& message : messages) {
    if (message.starts_with("warning: ")) texts.push_back(message.substr(9));
  }
  return texts;
}

EditReport runEdit(const Edit& edit, const EditOptions& options) {
  EditReport report;
  if (!edit.problem.empty()) {
    if (edit.problemNumber < 0) {
      report.fail(-1, edit.problem, "error: " + edit.problem);
    } else {
      const std::string_view description = standardDescription(edit.problemNumber);
      report.fail(edit.problemNumber, std::string(description), errorLine(edit.problemNumber, description, edit.problem));
    }
  } else if (edit.version && fileVersion(edit.file) != *edit.version) {
    report.fail(-1, "changed since it was listed", "error: " + edit.file + ": changed since it was listed");
  } else {
    report = isWav(edit.file) ? editWav(edit) : editMp3(edit, options);
  }
  return report;
}

bool isSavedProperty(const PropertyEntry& property) {
  if (property.name.starts_with("TAGv2")) return property.name != "TAGv2Exists";
  return std::find(std::begin(kSavedTagV1Texts), std::end(kSavedTagV1Texts), property.name) != std::end(kSavedTagV1Texts);
}

void putEdited(RE3& control, const PropertyEntry& property, const Value& value) {
  putProperty(control, property, value);
  if (property.name != "TAGv1GenreIndex") return;
  const auto* index = std::get_if<int16_t>(&value);
  if (index && *index >= 0 && *index <= 255) control.TAGv1Genre = genreText(static_cast<uint8_t>(*index));
}

std::string fileVersion(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return {};
  char nanoseconds[16];
  std::snprintf(nanoseconds, sizeof nanoseconds, "%09ld", static_cast<long>(status.st_mtim.tv_nsec));
  return std::to_string(status.st_ino) + "-" + std::to_string(status.st_size) + "-" +
         std::to_string(status.st_mtim.tv_sec) + "." + nanoseconds;
}

int runEdits(const std::vector<Edit>& edits, const EditOptions& options) {
  OrderedWork<EditReport> work(edits.size(), [&](std::size_t index) { return runEdit(edits[index], options); });
  const unsigned jobs = static_cast<unsigned>(
      std::min<std::size_t>(options.jobs.value_or(std::max(1u, std::thread::hardware_concurrency())), edits.size()));
  std::array<std::size_t, 3> counts{};  // by result
  ProgressLine progress("edited", edits.size(), 1);
  work.run(jobs, [&](const EditReport& report) {
    progress.clear();
    standardOutput().add(report.output);
    for (const std::string& message : report.messages) printMessageLine(message);
    ++counts[static_cast<std::size_t>(report.result)];
    progress.show(counts[0] + counts[1] + counts[2]);
  });
  standardOutput().flush();
  progress.clear();
  const std::size_t failed = counts[static_cast<std::size_t>(EditReport::Result::Failed)];
  std::cerr << counts[static_cast<std::size_t>(EditReport::Result::Changed)]
            << (options.dryRun ? " would change, " : " changed, ")
            << counts[static_cast<std::size_t>(EditReport::Result::Unchanged)] << " unchanged, " << failed
            << " failed\n";
  return failed > 0 ? kFailure : kSuccess;
}

}  // namespace tagdeck::cli
