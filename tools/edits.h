#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tagdeck/RE3.h"
#include "tagdeck/surface.h"

namespace tagdeck::cli {

// How `save` and `apply` go about their files.
struct EditOptions {
  bool dryRun = false;
  bool keepTime = false;
  bool replaceTag = false;
  std::optional<unsigned> jobs;
};

// What one file's edit said, to be printed in the order of the files.
struct EditReport {
  enum class Result { Changed, Unchanged, Failed };
  struct Failure {
    int number;  // the error's, or the sError's code; -1 for a record that cannot be used
    std::string description;
  };
  Result result = Result::Unchanged;
  std::string output;                 // standard output: the changes of a dry run
  std::vector<std::string> messages;  // standard error: errors and warnings, in order
  std::optional<Failure> failure;     // the first thing that went wrong

  // Notes a failure and its message line.
  void fail(int number, std::string description, std::string line);
  void warn(std::string line) { messages.push_back("warning: " + std::move(line)); }
  // The warnings without their "warning: " mark.
  std::vector<std::string> warnings() const;
};

// One file's edit: what to put between ReadRE3 and SaveRE3.
struct Edit {
  std::string file;
  // The puts; warnings go into the report. Empty for a record that could not be read.
  std::function<void(RE3&, EditReport&)> change;
  // A bare `save` still tags an untagged file; `apply` saves only what differs.
  bool saveWithoutChanges = true;
  std::optional<std::string> version;  // the file must still be at this version
  // A record that cannot be used: what is wrong with it ("line 3: TAGv2Tite: unknown
  // property"), and the error number for it (-1: none of the library's).
  std::string problem;
  int problemNumber = -1;
};

// Runs one edit.
EditReport runEdit(const Edit& edit, const EditOptions& options);

// Runs the edits (on several threads with --jobs), prints each file's messages in their
// order and the summary line "N changed, M unchanged, K failed"; the exit status.
int runEdits(const std::vector<Edit>& edits, const EditOptions& options);

// The properties a save writes: the twelve RE3v2 texts, the five RE3v1 texts, TAGv1Genre
// and TAGv1GenreIndex.
bool isSavedProperty(const PropertyEntry& property);

// Puts a value; TAGv1GenreIndex=N (0-255) also puts the character of code N into
// TAGv1Genre, which the save writes ahead of the index.
void putEdited(RE3& control, const PropertyEntry& property, const Value& value);

// A text that changes whenever the file is replaced or modified: its inode, size and
// modification time. Empty when the file cannot be looked at.
std::string fileVersion(const std::string& path);

}  // namespace tagdeck::cli
