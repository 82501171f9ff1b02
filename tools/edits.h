#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tagdeck/edit.h"

namespace tagdeck::cli {

// How `save` and `apply` go about their files.
struct EditOptions {
  SaveOptions save;
  std::optional<unsigned> jobs;
};

// What one file's edit did, and its lines to print in the order of the files.
struct EditReport {
  EditOutcome outcome;
  std::string output;                 // standard output: the changes of a dry run
  std::vector<std::string> messages;  // standard error: warnings, then the failure
};

// One file's edit: what to put between the read and the save.
struct Edit {
  std::string file;
  // The puts. Empty for a record that could not be read.
  std::function<void(FileEdit&)> change;
  // A bare `save` still tags an untagged file; `apply` saves only what differs.
  bool saveWithoutChanges = true;
  std::optional<std::string> version;  // the file must still be at this version
  // A record that cannot be used: what is wrong with it ("line 3: TAGv2Tite: unknown
  // property"), and the error number for it (-1: none of the library's).
  std::string problem;
  int problemNumber = -1;
};

// Runs one edit; with a folder, on a file beneath it only.
EditReport runEdit(const Edit& edit, const SaveOptions& options, const BaseFolder* beneath = nullptr);

// Runs the edits (on several threads with --jobs), prints each file's messages in their
// order and the summary line "N changed, M unchanged, K failed"; the exit status.
int runEdits(const std::vector<Edit>& edits, const EditOptions& options);

}  // namespace tagdeck::cli
