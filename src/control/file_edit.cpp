#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <new>

#include "control/saved_properties.h"
#include "platform/ascii_text.h"
#include "platform/file_system.h"
#include "tagdeck/edit.h"
#include "tagdeck/error.h"
#include "tagdeck/genres.h"

namespace tagdeck {
namespace {

// A whole decimal number, nothing before or after it.
std::optional<int> wholeNumber(std::string_view text) {
  int number = 0;
  auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || error != std::errc{} || stop != text.data() + text.size()) return std::nullopt;
  return number;
}

bool isWavFile(std::string_view file) {
  return file.size() >= 4 && platform::equalIgnoringAsciiCase(file.substr(file.size() - 4), ".wav");
}

std::vector<Value> allValues(const RE3& control) {
  std::vector<Value> values;
  for (const PropertyEntry& property : typeLibrary().properties) values.push_back(getProperty(control, property));
  return values;
}

// A file without an RE3v1 record reads genre code 0, and the first save writes 255 (no
// genre): a record listed before that save still says 0, which asks for nothing.
bool isNoRecordGenre(std::span<const PropertyPut> puts, const PropertyPut& put) {
  if (put.property->name != "TAGv1GenreIndex" || put.value != Value(int16_t{0})) return false;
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
  for (const std::string& name : notes.lossyProperties) {
    warnings.push_back(warning(file, name, WarningKind::CodePageLoss,
                               "a character the code page cannot hold was written as \"?\""));
  }
  if (notes.links > 1) {
    warnings.push_back(warning(file, {}, WarningKind::OtherLinks,
                               "has " + std::to_string(notes.links) + " links; the others keep the old content"));
  }
  return warnings;
}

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
  }
  return "";
}

std::string EditWarning::message() const {
  // "song.mp3 has 2 links": the file is the sentence's subject there.
  if (kind == WarningKind::OtherLinks) return file + " " + detail;
  return file + ": " + (property.empty() ? std::string() : property + ": ") + detail;
}

bool isSavedProperty(const PropertyEntry& property) {
  const PropertyMember& member = propertyMember(property);
  const auto* text = std::get_if<std::string RE3::*>(&member);
  if (!text) return member == PropertyMember(control::kGenreIndex);
  const auto saved = [text](std::string RE3::*other) { return *text == other; };
  return *text == control::kGenreText || std::ranges::any_of(control::kRecordTexts, saved) ||
         std::ranges::any_of(control::kSaveOrder, [&](const control::FrameProperty& entry) { return saved(entry.property); });
}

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

void copyTags(RE3& control, CopyDirection direction) {
  const bool toV1 = direction == CopyDirection::V2ToV1;
  for (const CopiedText& text : copiedTexts()) {
    const PropertyEntry& from = *findProperty(toV1 ? text.tagV2 : text.tagV1);
    const PropertyEntry& to = *findProperty(toV1 ? text.tagV1 : text.tagV2);
    putProperty(control, to, getProperty(control, from));
  }
  if (toV1) {
    if (const std::optional<int> code = tagV2GenreCode(control.TAGv2Genre)) {
      control.TAGv1GenreIndex = static_cast<int16_t>(*code);
      control.TAGv1Genre = genreText(static_cast<uint8_t>(*code));
    }
  } else if (control.TAGv1Exists) {
    if (std::string name = genreName(control.TAGv1GenreIndex); !name.empty()) control.TAGv2Genre = name;
  }
}

std::string fileVersion(const std::string& path) {
  const platform::PathInfo info = platform::fileSystem().query(path);
  if (!info.exists) return {};
  char nanoseconds[16];
  std::snprintf(nanoseconds, sizeof nanoseconds, "%09lld", static_cast<long long>(info.modifiedNanoseconds));
  return std::to_string(info.inode) + "-" + std::to_string(info.size) + "-" + std::to_string(info.modifiedSeconds) +
         "." + nanoseconds;
}

struct FileEdit::State {
  std::string file;
  std::optional<std::string> version;
  std::unique_ptr<RE3> control = std::make_unique<RE3>();
  bool wav = false;
  std::optional<EditFailure> readFailure;
  std::vector<Value> before;
  std::vector<EditWarning> warnings;  // of the puts, ahead of the save's own
  bool tagV2GenrePut = false;
};

FileEdit::FileEdit(std::string file, std::optional<std::string> version) : state_(std::make_unique<State>()) {
  state_->file = std::move(file);
  state_->version = std::move(version);
  state_->wav = isWavFile(state_->file);
  if (state_->wav) {
    try {
      state_->control->ReadWAV(state_->file);
    } catch (const RuntimeError& error) {
      state_->readFailure = failureOf(state_->file, error);
    }
  } else {
    state_->control->ReadRE3(state_->file);
    if (const auto& failure = state_->control->readFailure()) state_->readFailure = failureOf(state_->file, *failure);
  }
  state_->before = allValues(*state_->control);
}

FileEdit::~FileEdit() = default;
FileEdit::FileEdit(FileEdit&&) noexcept = default;
FileEdit& FileEdit::operator=(FileEdit&&) noexcept = default;

const std::string& FileEdit::file() const noexcept { return state_->file; }

const RE3& FileEdit::control() const noexcept { return *state_->control; }

const std::optional<EditFailure>& FileEdit::readFailure() const noexcept { return state_->readFailure; }

void FileEdit::put(const PropertyEntry& property, const Value& value) {
  RE3& control = *state_->control;
  putProperty(control, property, value);
  if (property.name == "TAGv2Genre") state_->tagV2GenrePut = true;
  if (property.name != "TAGv1GenreIndex") return;
  const auto* index = std::get_if<int16_t>(&value);
  if (index && *index >= 0 && *index <= 255) control.TAGv1Genre = genreText(static_cast<uint8_t>(*index));
}

void FileEdit::putRecord(std::span<const PropertyPut> puts) {
  for (const PropertyPut& put : puts) {
    // A record that names the RE3v2 genre keeps it, even where it asks for no change.
    if (put.property->name == "TAGv2Genre") state_->tagV2GenrePut = true;
    if (getProperty(*state_->control, *put.property) == put.value || isNoRecordGenre(puts, put)) continue;
    if (isSavedProperty(*put.property)) {
      this->put(*put.property, put.value);
    } else {
      state_->warnings.push_back(warning(state_->file, std::string(put.property->name), WarningKind::NotWritten,
                                         "a save does not write it; the value is ignored"));
    }
  }
}

void FileEdit::setGenre(int code) {
  RE3& control = *state_->control;
  control.TAGv1GenreIndex = static_cast<int16_t>(code);
  control.TAGv1Genre = genreText(static_cast<uint8_t>(code));
  if (state_->tagV2GenrePut) return;
  if (std::string name = genreName(code); !name.empty()) control.TAGv2Genre = std::move(name);
}

void FileEdit::copy(CopyDirection direction) {
  copyTags(*state_->control, direction);
}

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
  outcome.warnings = state_->warnings;
  const auto fail = [&](EditFailure failure) {
    outcome.result = EditResult::Failed;
    outcome.failure = std::move(failure);
    return outcome;
  };
  try {
    if (state_->version && fileVersion(state_->file) != *state_->version) {
      return fail(EditFailure{state_->file, -1, "changed since it was listed", {}, false});
    }
    outcome.changes = changes();
    if (state_->wav) {
      if (state_->readFailure) return fail(*state_->readFailure);
      if (!outcome.changes.empty()) {
        outcome.warnings.push_back(warning(state_->file, {}, WarningKind::NoTagsInWav,
                                           "a WAV file holds no tags here; nothing changed"));
      }
      outcome.changes.clear();
      return outcome;
    }
    if (!saveUnchanged && outcome.changes.empty()) return outcome;
    RE3& control = *state_->control;
    std::optional<EditFailure> event;
    const int connection = control.sError.connect([&](int16_t& code) {
      if (!event) event = EditFailure{state_->file, code, control.errorReason(), control.errorReason(), true};
    });
    control.setSaveOptions(options);
    control.SaveRE3();
    control.sError.disconnect(connection);
    if (event) return fail(std::move(*event));
    for (EditWarning& saved : saveWarnings(state_->file, control.saveNotes())) outcome.warnings.push_back(std::move(saved));
    outcome.result = control.saveNotes().changed ? EditResult::Changed : EditResult::Unchanged;
  } catch (const std::bad_alloc&) {
    return fail(EditFailure{state_->file, errOutOfMemory, std::string(standardDescription(errOutOfMemory)), {}, false});
  }
  return outcome;
}

}  // namespace tagdeck
