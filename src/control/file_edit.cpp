/*
 * Edits the tags of one file through an RE3 control held by FileEdit. The constructor reads the
 * file and snapshots every property value. Each put, record, genre or copy request runs at once
 * and is also stored as a replayable step. For non-WAV files, save locks the file, resets the
 * control to a blank one's values and reads again, then replays the steps. After that it checks
 * the listed version, diffs against the fresh snapshot and calls SaveRE3, turning its error signal
 * and save notes into an EditOutcome. WAV files are read but never written.
 */
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <functional>
#include <new>

#include "control/saved_properties.h"
#include "platform/ascii_text.h"
#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "tagdeck/edit.h"
#include "tagdeck/error.h"
#include "tagdeck/genres.h"

namespace tagdeck {
namespace {

// A whole decimal number, nothing before or after it.
std::optional<int> wholeNumber(std::string_view text) {
  // from_chars takes no leading spaces or '+'. It fails on values outside int, and the stop check
  // refuses trailing text such as "12a".
  int number = 0;
  auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || error != std::errc{} || stop != text.data() + text.size()) return std::nullopt;
  return number;
}

bool isWavFile(std::string_view file) {
  // Only the last four characters are compared, ignoring ASCII case, so "SONG.WAV" counts.
  return file.size() >= 4 && platform::equalIgnoringAsciiCase(file.substr(file.size() - 4), ".wav");
}

// Values follow the order of typeLibrary().properties; changes() depends on that order to pair
// each before value with its property by index.
std::vector<Value> allValues(const RE3& control) {
  std::vector<Value> values;
  for (const PropertyEntry& property : typeLibrary().properties) values.push_back(getProperty(control, property));
  return values;
}

// A file without an RE3v1 record reads genre code 0, and the first save writes 255 (no
// genre): a record listed before that save still says 0, which asks for nothing.
bool isNoRecordGenre(std::span<const PropertyPut> puts, const PropertyPut& put) {
  if (put.property->name != "TAGv1GenreIndex" || put.value != Value(int16_t{0})) return false;
  // The TAGv1Exists-false put must sit in the same span as the genre put.
  return std::any_of(puts.begin(), puts.end(), [](const PropertyPut& other) {
    return other.property->name == "TAGv1Exists" && other.value == Value(false);
  });
}

EditWarning warning(const std::string& file, std::string property, WarningKind kind, std::string detail) {
  return EditWarning{file, std::move(property), kind, std::move(detail)};
}

std::vector<EditWarning> saveWarnings(const std::string& file, const SaveNotes& notes) {
  std::vector<EditWarning> warnings;
  if (notes.droppedTagBytes > 0) {
    warnings.push_back(warning(file, {}, WarningKind::DroppedTagBytes,
                               std::to_string(notes.droppedTagBytes) +
                                   " bytes of the old RE3v2 tag could not be read and were dropped"));
  }
  if (notes.droppedTrack > 0) {
    warnings.push_back(warning(file, {}, WarningKind::DroppedTrack,
                               "the RE3v1 track number " + std::to_string(notes.droppedTrack) +
                                   " was dropped to make room for the comment"));
  }
  for (const std::string& name : notes.lossyProperties) {
    warnings.push_back(warning(file, name, WarningKind::CodePageLoss,
                               "a character the code page cannot hold was written as \"?\""));
  }
  // One link is the file itself; a warning is given only when others exist.
  if (notes.links > 1) {
    warnings.push_back(warning(file, {}, WarningKind::OtherLinks,
                               "has " + std::to_string(notes.links) + " links; the others keep the old content"));
  }
  return warnings;
}

// Read and save-exception failures carry an empty fourth field and false, unlike failures from the
// control's error signal in save.
EditFailure failureOf(const std::string& file, const RuntimeError& error) {
  return EditFailure{file, error.number(), error.description(), {}, false};
}

}  // namespace

std::string_view warningKindName(WarningKind kind) {
  switch (kind) {
    case WarningKind::NotWritten: return "not-written";
    case WarningKind::CodePageLoss: return "code-page-loss";
    case WarningKind::DroppedTagBytes: return "dropped-tag-bytes";
    case WarningKind::OtherLinks: return "other-links";
    case WarningKind::NoTagsInWav: return "no-tags-in-wav";
    case WarningKind::DroppedTrack: return "dropped-track";
  }
  return "";
}

std::string EditWarning::message() const {
  // "song.mp3 has 2 links": the file is the sentence's subject there.
  if (kind == WarningKind::OtherLinks) return file + " " + detail;
  // Gives "file: property: detail", or "file: detail" when the warning names no property.
  return file + ": " + (property.empty() ? std::string() : property + ": ") + detail;
}

// Pointers to string members are saved when they are the genre text, one of the record texts or a
// frame in the save order. Any other member is saved only when it is the genre index.
bool isSavedProperty(const PropertyEntry& property) {
  const PropertyMember& member = propertyMember(property);
  const auto* text = std::get_if<std::string RE3::*>(&member);
  if (!text) return member == PropertyMember(control::kGenreIndex);
  const auto saved = [text](std::string RE3::*other) { return *text == other; };
  return *text == control::kGenreText || std::ranges::any_of(control::kRecordTexts, saved) ||
         std::ranges::any_of(control::kSaveOrder, [&](const control::FrameProperty& entry) { return saved(entry.property); });
}

// A name genreCode knows wins. Otherwise the text must be a whole number in 0..255, so "300" or
// "-1" give nothing.
std::optional<int> genreFromUser(std::string_view text) {
  if (std::optional<int> code = genreCode(text)) return code;
  const std::optional<int> code = wholeNumber(text);
  if (!code || *code < 0 || *code > 255) return std::nullopt;
  return code;
}

std::optional<int> tagV2GenreCode(std::string_view text) {
  if (std::optional<int> code = genreCode(text)) return code;
  if (!text.starts_with('(')) return std::nullopt;
  const std::size_t close = text.find(')');
  if (close == std::string_view::npos) return std::nullopt;
  // For "(17)Rock" the digits between the parentheses, "17", are read and the rest is ignored.
  // "()" or "(x)" give nothing, and so does a code of kGenreCount or more.
  const std::optional<int> code = wholeNumber(text.substr(1, close - 1));
  if (!code || *code < 0 || *code >= kGenreCount) return std::nullopt;
  return code;
}

std::span<const CopiedText> copiedTexts() {
  static constexpr CopiedText kCopied[] = {{"TAGv1Title", "TAGv2Title"},
                                           {"TAGv1Artist", "TAGv2Artist"},
                                           {"TAGv1Album", "TAGv2Album"},
                                           {"TAGv1Created", "TAGv2Created"},
                                           {"TAGv1Comment", "TAGv2Comment"}};
  return kCopied;
}

// Texts are copied through the property entries of each pair, so the putProperty rules apply.
void copyTags(RE3& control, CopyDirection direction) {
  const bool toV1 = direction == CopyDirection::V2ToV1;
  for (const CopiedText& text : copiedTexts()) {
    const PropertyEntry& from = *findProperty(toV1 ? text.tagV2 : text.tagV1);
    const PropertyEntry& to = *findProperty(toV1 ? text.tagV1 : text.tagV2);
    putProperty(control, to, getProperty(control, from));
  }
  // Toward the record, the genre changes only when the RE3v2 genre text yields a code. Toward the
  // tag, it changes only when a record exists and genreName knows the index.
  if (toV1) {
    if (const std::optional<int> code = tagV2GenreCode(control.TAGv2Genre)) {
      control.TAGv1GenreIndex = static_cast<int16_t>(*code);
      control.TAGv1Genre = genreText(static_cast<uint8_t>(*code));
    }
  } else if (control.TAGv1Exists) {
    if (std::string name = genreName(control.TAGv1GenreIndex); !name.empty()) control.TAGv2Genre = name;
  }
}

namespace {

std::string versionOf(const platform::Location& file) {
  const platform::PathInfo info = file.query();
  if (!info.exists) return {};
  char nanoseconds[16];
  // With inode 42, size 1000, 5 seconds and 7 nanoseconds this gives "42-1000-5.000000007". A
  // missing file gives empty text, which never equals a listed non-empty version.
  std::snprintf(nanoseconds, sizeof nanoseconds, "%09lld", static_cast<long long>(info.modifiedNanoseconds));
  return std::to_string(info.inode) + "-" + std::to_string(info.size) + "-" + std::to_string(info.modifiedSeconds) +
         "." + nanoseconds;
}

// With a base folder the path is opened relative to its descriptor.
platform::Location locationOf(const std::string& file, const BaseFolder* beneath) {
  return beneath ? platform::Location(beneath->descriptor(), file) : platform::Location(file);
}

}  // namespace

// Gives the same string save compares against, so a listing can pass it back as the FileEdit
// version.
std::string fileVersion(const std::string& path) { return versionOf(platform::Location(path)); }

struct FileEdit::State {
  std::string file;
  platform::Location location{std::string()};
  // With no version, save skips the changed-since-listed check.
  std::optional<std::string> version;
  std::unique_ptr<RE3> control = std::make_unique<RE3>();
  bool wav = false;
  std::optional<EditFailure> readFailure;
  // Property values right after the last read, indexed like typeLibrary().properties.
  std::vector<Value> before;
  std::vector<EditWarning> warnings;  // of the puts, ahead of the save's own
  // Set when this edit puts the RE3v2 genre, so setGenre leaves it alone; each read clears it
  // before the steps replay.
  bool tagV2GenrePut = false;
  // What the edit asked, in order, to ask again of a fresh read.
  std::vector<std::function<void()>> steps;

  void read() {
    // Warnings are cleared so a replay reports each warning once, not once per read.
    readFailure.reset();
    warnings.clear();
    tagV2GenrePut = false;
    if (wav) {
      try {
        control->ReadWAV(file);
      } catch (const RuntimeError& error) {
        readFailure = failureOf(file, error);
      }
    } else {
      control->ReadRE3(file);
      if (const auto& failure = control->readFailure()) readFailure = failureOf(file, *failure);
    }
    // Taken even after a failed read, so changes() can always index it.
    before = allValues(*control);
  }

  // A step that raises asks nothing.
  void take(std::function<void()> step) {
    // The step runs before it is stored. If it raises, the exception reaches the caller and save
    // never replays it.
    step();
    steps.push_back(std::move(step));
  }

  // A read leaves what the file lacks as it was: the edit starts again from a new control's values.
  void readAgain() {
    const RE3 blank;
    for (const PropertyEntry& property : typeLibrary().properties) putProperty(*control, property, getProperty(blank, property));
    read();
    // Replaying in order applies the edit onto whatever the file now holds, and before now
    // reflects that content.
    for (const auto& step : steps) step();
  }

  void put(const PropertyEntry& property, const Value& value);
  void putRecord(std::span<const PropertyPut> puts);
  void setGenre(int code);
};

FileEdit::FileEdit(std::string file, std::optional<std::string> version, const BaseFolder* beneath)
    : state_(std::make_unique<State>()) {
  // Runs before file is moved into the state, since locationOf still reads it.
  state_->location = locationOf(file, beneath);
  state_->file = std::move(file);
  state_->version = std::move(version);
  state_->wav = isWavFile(state_->file);
  state_->control->setBaseFolder(beneath);
  state_->read();
}

FileEdit::~FileEdit() = default;
// Steps hold the raw State pointer; a move transfers only the unique_ptr, so the State and those
// pointers stay put.
FileEdit::FileEdit(FileEdit&&) noexcept = default;
FileEdit& FileEdit::operator=(FileEdit&&) noexcept = default;

const std::string& FileEdit::file() const noexcept { return state_->file; }

const RE3& FileEdit::control() const noexcept { return *state_->control; }

const std::optional<EditFailure>& FileEdit::readFailure() const noexcept { return state_->readFailure; }

void FileEdit::State::put(const PropertyEntry& property, const Value& value) {
  putProperty(*control, property, value);
  if (property.name == "TAGv2Genre") tagV2GenrePut = true;
  if (property.name != "TAGv1GenreIndex") return;
  const auto* index = std::get_if<int16_t>(&value);
  // A genre index in 0..255 also refreshes the genre text; any other value leaves the text as it
  // was.
  if (index && *index >= 0 && *index <= 255) control->TAGv1Genre = genreText(static_cast<uint8_t>(*index));
}

void FileEdit::State::putRecord(std::span<const PropertyPut> puts) {
  for (const PropertyPut& entry : puts) {
    // A record that names the RE3v2 genre keeps it, even where it asks for no change.
    if (entry.property->name == "TAGv2Genre") tagV2GenrePut = true;
    // Puts that change nothing are skipped, so an unchanged property that a save does not write
    // raises no warning.
    if (getProperty(*control, *entry.property) == entry.value || isNoRecordGenre(puts, entry)) continue;
    if (isSavedProperty(*entry.property)) {
      put(*entry.property, entry.value);
    } else {
      warnings.push_back(warning(file, std::string(entry.property->name), WarningKind::NotWritten,
                                 "a save does not write it; the value is ignored"));
    }
  }
}

void FileEdit::State::setGenre(int code) {
  control->TAGv1GenreIndex = static_cast<int16_t>(code);
  control->TAGv1Genre = genreText(static_cast<uint8_t>(code));
  // An RE3v2 genre put by this edit wins over the one derived from the code.
  if (tagV2GenrePut) return;
  if (std::string name = genreName(code); !name.empty()) control->TAGv2Genre = std::move(name);
}

void FileEdit::put(const PropertyEntry& property, const Value& value) {
  state_->take([state = state_.get(), &property, value] { state->put(property, value); });
}

void FileEdit::putRecord(std::span<const PropertyPut> puts) {
  // The puts are copied because the closure runs again during save, after the caller's span may be
  // gone.
  state_->take([state = state_.get(), puts = std::vector<PropertyPut>(puts.begin(), puts.end())] { state->putRecord(puts); });
}

void FileEdit::setGenre(int code) {
  state_->take([state = state_.get(), code] { state->setGenre(code); });
}

void FileEdit::copy(CopyDirection direction) {
  // Copy steps work on the control alone and do not mark the RE3v2 genre as put.
  state_->take([control = state_->control.get(), direction] { copyTags(*control, direction); });
}

// Only properties whose value differs from the last read's are listed, each with its before and
// after value.
std::vector<PropertyChange> FileEdit::changes() const {
  std::vector<PropertyChange> changes;
  const auto& properties = typeLibrary().properties;
  for (std::size_t i = 0; i < properties.size(); ++i) {
    Value after = getProperty(*state_->control, properties[i]);
    if (after != state_->before[i]) changes.push_back({&properties[i], state_->before[i], std::move(after)});
  }
  return changes;
}

EditOutcome FileEdit::save(const SaveOptions& options, bool saveUnchanged) {
  EditOutcome outcome;
  const auto fail = [&](EditFailure failure) {
    outcome.result = EditResult::Failed;
    outcome.failure = std::move(failure);
    return outcome;
  };
  try {
    // Held until the file is replaced: a save of the file that comes meanwhile waits, then
    // finds this one's result.
    std::optional<platform::FileLock> lock;
    // The lock is taken before the fresh read, so the replay sees the content this save will
    // overwrite.
    if (!state_->wav) {
      lock.emplace(state_->location);
      state_->readAgain();
    }
    outcome.warnings = state_->warnings;
    // Checked after the lock and fresh read; a mismatch fails with code -1 and nothing is written.
    if (state_->version && versionOf(state_->location) != *state_->version) {
      return fail(EditFailure{state_->file, -1, "changed since it was listed", {}, false});
    }
    outcome.changes = changes();
    // WAV files skip the lock and fresh read, so changes compare against the construction-time
    // read.
    if (state_->wav) {
      if (state_->readFailure) return fail(*state_->readFailure);
      if (!outcome.changes.empty()) {
        outcome.warnings.push_back(warning(state_->file, {}, WarningKind::NoTagsInWav,
                                           "a WAV file holds no tags here; nothing changed"));
      }
      outcome.changes.clear();
      return outcome;
    }
    // With nothing changed and saveUnchanged false, the file is left untouched and no save notes
    // are added.
    if (!saveUnchanged && outcome.changes.empty()) return outcome;
    RE3& control = *state_->control;
    std::optional<EditFailure> event;
    const int connection = control.sError.connect([&](int16_t& code) {
      // Only the first error the signal reports during SaveRE3 is kept.
      if (!event) event = EditFailure{state_->file, code, control.errorReason(), control.errorReason(), true};
    });
    control.setSaveOptions(options);
    control.SaveRE3();
    control.sError.disconnect(connection);
    if (event) return fail(std::move(*event));
    for (EditWarning& saved : saveWarnings(state_->file, control.saveNotes())) outcome.warnings.push_back(std::move(saved));
    // Changed or Unchanged follows the save notes, not the changes list, so a forced save of
    // unchanged values can still report Changed.
    outcome.result = control.saveNotes().changed ? EditResult::Changed : EditResult::Unchanged;
  } catch (const RuntimeError& error) {
    return fail(failureOf(state_->file, error));
  } catch (const std::bad_alloc&) {
    // Allocation failure becomes an ordinary failed outcome with the standard out-of-memory number
    // and text.
    return fail(EditFailure{state_->file, errOutOfMemory, std::string(standardDescription(errOutOfMemory)), {}, false});
  }
  return outcome;
}

}  // namespace tagdeck
