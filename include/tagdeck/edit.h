#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tagdeck/RE3.h"
#include "tagdeck/base_folder.h"
#include "tagdeck/export.h"
#include "tagdeck/surface.h"

namespace tagdeck {

// The rules of editing a file's tags, one set for every front end: read, put, copy, see
// what would change, save only when something does.

enum class CopyDirection { V1ToV2, V2ToV1 };

// A property whose value the edit changed.
struct PropertyChange {
  const PropertyEntry* property;
  Value before;
  Value after;
};

enum class WarningKind {
  NotWritten,       // a record asked for a property a save does not write
  CodePageLoss,     // a character the code page lacks was written as "?"
  DroppedTagBytes,  // bytes of an old tag that could not be read were dropped
  OtherLinks,       // the file has other names, which keep the old content
  NoTagsInWav,      // a change was asked of a WAV file, which holds no tags here
  DroppedTrack,     // the RE3v1 record's track number gave its room to a longer comment
};

// "not-written", "code-page-loss", "dropped-tag-bytes", "other-links", "no-tags-in-wav",
// "dropped-track".
TAGDECK_API std::string_view warningKindName(WarningKind kind);

struct EditWarning {
  std::string file;
  std::string property;  // empty when the warning is about the whole file
  WarningKind kind;
  std::string detail;  // the warning in words, without the file and property
  // "song.mp3: TAGv2Url: a character the code page cannot hold was written as \"?\""
  TAGDECK_API std::string message() const;
};

struct EditFailure {
  std::string file;
  // The error's number, or the sError code; -1 when the edit itself cannot be used.
  int32_t number;
  std::string description;
  std::string reason;  // the cause in words ("cannot replace song.mp3: No space left on device"); may be empty
  bool event = false;  // reported as an sError event, whose code the number is
};

enum class EditResult { Changed, Unchanged, Failed };

struct EditOutcome {
  EditResult result = EditResult::Unchanged;
  std::vector<PropertyChange> changes;  // what the save wrote (a dry run: would write)
  std::vector<EditWarning> warnings;
  std::optional<EditFailure> failure;
};

// One property and the value a record or an assignment asks for.
struct PropertyPut {
  const PropertyEntry* property;
  Value value;
};

// The RE3v2 properties, the RE3v1 texts, TAGv1Genre and TAGv1GenreIndex: what a save writes.
TAGDECK_API bool isSavedProperty(const PropertyEntry& property);

// The genre code of a text a user gives: a name of the table in any letter case, or a
// code 0-255; none for anything else.
TAGDECK_API std::optional<int> genreFromUser(std::string_view text);

// The code an RE3v2 genre text names: "(N)" or "(N)Name" with N 0-147, or a name of the
// table in any letter case.
TAGDECK_API std::optional<int> tagV2GenreCode(std::string_view text);

// The texts a copy takes from one tag into the other: {RE3v1 name, RE3v2 name} pairs.
struct CopiedText {
  std::string_view tagV1;
  std::string_view tagV2;
};
TAGDECK_API std::span<const CopiedText> copiedTexts();

// Copies title, artist, album, year and comment from one tag into the other. RE3v2 -> RE3v1
// gives the code an RE3v2 genre names to the record, else leaves its byte; RE3v1 -> RE3v2
// gives the name of a record's genre code to RE3v2, else leaves its genre.
TAGDECK_API void copyTags(RE3& control, CopyDirection direction);

// A text that changes whenever the file is replaced or modified; empty when the file
// cannot be looked at.
TAGDECK_API std::string fileVersion(const std::string& path);

// One file's edit. Reading happens at once; nothing is written before save(), which reads
// the file again under its lock and puts the edit on what it finds.
class TAGDECK_API FileEdit {
 public:
  // A WAV file (by its name) is read for its facts: it holds no tags here. With a version,
  // the save fails when the file is no longer at it. With a folder, the file is looked up
  // beneath it (it must outlive the edit) and nothing outside it is read or written.
  explicit FileEdit(std::string file, std::optional<std::string> version = {}, const BaseFolder* beneath = nullptr);
  ~FileEdit();
  FileEdit(FileEdit&&) noexcept;
  FileEdit& operator=(FileEdit&&) noexcept;

  const std::string& file() const noexcept;
  const RE3& control() const noexcept;
  // Why the file could not be read; none when it was.
  const std::optional<EditFailure>& readFailure() const noexcept;

  // Puts a value (error 13 for a value of another type). TAGv1GenreIndex=N (0-255) also
  // puts the character of code N into TAGv1Genre, which the save writes ahead of the index.
  void put(const PropertyEntry& property, const Value& value);
  // A record's puts: only what differs from the file goes in; a property a save does not
  // write is left as it is, with a warning.
  void putRecord(std::span<const PropertyPut> puts);
  // The genre in both tags: the record's byte, and the code's name in RE3v2 (unless this
  // edit put TAGv2Genre, which then wins).
  void setGenre(int code);
  void copy(CopyDirection direction);

  std::vector<PropertyChange> changes() const;
  // Saves when something changed, or always with saveUnchanged (a bare save still tags an
  // untagged file). Saves of one file wait for each other: under the file's lock the edit
  // reads it again, checks the version, and puts, copies and sets the genre again in the
  // order they came, so that what another save wrote meanwhile stays. Never raises.
  EditOutcome save(const SaveOptions& options, bool saveUnchanged);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tagdeck
