#include "platform/safe_replace.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <random>
#include <system_error>

#include "platform/failure.h"
#include "tagdeck/host_hooks.h"
#include "tagdeck/error.h"

namespace tagdeck::platform {
namespace {

// Set-user-ID, set-group-ID and sticky bits are never passed on to a new file.
constexpr uint32_t kCarriedPermissions = 0777;
// Until it gets the target's bits, nobody but the owner may open the new file.
constexpr uint32_t kCreationPermissions = 0600;

// Hidden, and never ending in an audio extension, so a folder scan passes it over.
constexpr std::string_view kTempPrefix = ".";
constexpr std::string_view kTempMark = ".tagdeck-";
constexpr std::size_t kRandomLetters = 6;
constexpr int kNameTries = 100;

constexpr uint32_t kRoot = 0;

std::string randomLetters(std::size_t count) {
  static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 generator{std::random_device{}() ^
                                         static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  std::string letters(count, ' ');
  for (char& letter : letters) letter = kLetters[pick(generator)];
  return letters;
}

// The name cut to at most `length` bytes, never inside a UTF-8 character.
std::string_view shortened(std::string_view name, std::size_t length) {
  if (name.size() <= length) return name;
  while (length > 0 && (static_cast<uint8_t>(name[length]) & 0xC0) == 0x80) --length;
  return name.substr(0, length);
}

Location tempNameFor(const Location& target) {
  const std::size_t room = NAME_MAX - kTempPrefix.size() - kTempMark.size() - kRandomLetters;
  return target.sibling(std::string(kTempPrefix) + std::string(shortened(fileNamePart(target.path()), room)) +
                        std::string(kTempMark) + randomLetters(kRandomLetters));
}

// The names tempNameFor gives: ".", a name, ".tagdeck-" and the random letters.
bool isTempName(std::string_view name) {
  if (name.size() <= kTempPrefix.size() + kTempMark.size() + kRandomLetters || !name.starts_with(kTempPrefix)) return false;
  const std::string_view letters = name.substr(name.size() - kRandomLetters);
  return name.substr(name.size() - kRandomLetters - kTempMark.size()).starts_with(kTempMark) &&
         std::ranges::all_of(letters, [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// Old enough that no save still running can own it.
constexpr std::chrono::hours kLeftoverAge{24};

bool isLeftover(const PathInfo& info, std::chrono::system_clock::time_point now) {
  const auto changed = std::chrono::system_clock::time_point(std::chrono::seconds(info.modifiedSeconds));
  return !info.link && info.regular && info.owner == effectiveUser() && now - changed > kLeftoverAge;
}

bool isNameTaken(const RuntimeError& error) { return error.systemError() == std::errc::file_exists; }

}  // namespace

TempReplacement::CreatedFile TempReplacement::createBeside(const Location& target) {
  // Such a folder takes the temporary but would keep it for good, as it keeps the file.
  if (target.folderKeepsEveryName()) {
    throw RuntimeError(errPermissionDenied, "createBeside", std::make_error_code(std::errc::operation_not_permitted));
  }
  for (int tries = 0; tries < kNameTries; ++tries) {
    Location candidate = tempNameFor(target);
    // Noted before it exists, so a stop at any moment after finds it. A name found taken
    // is let go at once.
    TemporaryFileNote note(candidate.path());
    try {
      File file = note.create([&] { return File(candidate, OpenMode::CreateNew, kCreationPermissions); });
      return {std::move(candidate), std::move(file), std::move(note)};
    } catch (const RuntimeError& error) {
      if (!isNameTaken(error)) throw;
    }
  }
  throw RuntimeError(errPathFileAccess, "createBeside", std::make_error_code(std::errc::file_exists));
}

namespace {

template <typename Step>
void afterTheSwitch(Step step) noexcept {
  try {
    step();
  } catch (...) {
    // The switch is done: the path names the whole new file either way.
  }
}

}  // namespace

RewriteSource openForRewrite(const Location& location, bool ignoreReadOnly) {
  Location target = location.target();
  FileLock lock(target);
  PathInfo info = target.query();
  if (!info.regular) raise(errFileNotFound, "openForRewrite");
  if (const uint32_t user = effectiveUser(); user != kRoot && user != info.owner) {
    throw RuntimeError(errPermissionDenied, "openForRewrite", std::make_error_code(std::errc::operation_not_permitted));
  }
  if ((info.permissions & S_IWUSR) == 0) {
    if (!ignoreReadOnly) raise(errPermissionDenied, "openForRewrite");
    info.permissions |= S_IWUSR;
  }
  File file(target, OpenMode::Read);
  const uint64_t length = file.lengthAtOpen();
  return RewriteSource{std::move(target), info.permissions, info.owner,    info.group,
                       info.links,        std::move(lock),  std::move(file), length};
}

TempReplacement::TempReplacement(RewriteSource& target) : TempReplacement(target, createBeside(target.location)) {}

TempReplacement::TempReplacement(RewriteSource& target, CreatedFile created)
    : target_(target.location), location_(std::move(created.location)), file_(std::move(created.file)),
      note_(std::move(created.note)) {
  try {
    keepOwner(target.owner, target.group);
    target.file.copyAttributesTo(file_);
    // The creation mode passed through the umask; the replacement carries the bits as they were.
    file_.setMode(target.permissions & kCarriedPermissions);
  } catch (...) {
    giveUp();
  }
}

void TempReplacement::keepOwner(uint32_t owner, uint32_t group) {
  try {
    file_.setOwner(owner, group);
  } catch (const RuntimeError& error) {
    // Only a member of the group may give a file to it; the new file keeps the user's group.
    if (error.number() != errPermissionDenied) throw;
  }
}

std::optional<RuntimeError> TempReplacement::discard() noexcept {
  finished_ = true;
  try {
    file_.close();
  } catch (...) {
  }
  // The target is untouched either way.
  std::optional<RuntimeError> failure = failureOf([&] { removeFile(location_); });
  note_.release();
  return failure;
}

void TempReplacement::giveUp() {
  const std::optional<RuntimeError> left = discard();
  if (!left) throw;
  try {
    throw;
  } catch (const RuntimeError& error) {
    throw RuntimeError(error.number(), error.source(),
                       causeOf(error) + "; the temporary file " + location_.path() + " is left: " + causeOf(*left));
  }
}

TempReplacement::~TempReplacement() {
  if (!finished_) discard();
}

void TempReplacement::keepModificationTime(const File& target) { target.copyModificationTimeTo(file_); }

void TempReplacement::switchOver() {
  file_.flush();
  // In a folder others may write, the name could have been given to another file since.
  if (!file_.isAt(location_)) raise(errPathFileAccess, "switchOver");
  renameInFolder(location_, fileNamePart(target_.path()));
  note_.release();
  finished_ = true;
  afterTheSwitch([&] { file_.close(); });
  afterTheSwitch([&] { target_.flushFolder(); });
}

uint64_t joinedLength(const RewriteSource& source, uint64_t prefixLength, uint64_t keepFrom) {
  if (keepFrom > source.length) raise(errOverflow, "joinedLength");
  return prefixLength + (source.length - keepFrom);
}

namespace {

// Compares bytes with the source's from offset on, reading it in bounded pieces.
bool sourceHolds(RewriteSource& source, uint64_t offset, std::span<const uint8_t> bytes) {
  constexpr std::size_t kPiece = 1 << 20;
  for (std::size_t done = 0; done < bytes.size(); done += kPiece) {
    const auto part = bytes.subspan(done, std::min(kPiece, bytes.size() - done));
    if (!std::ranges::equal(source.file.readZeroFilled(offset + done, part.size()), part)) return false;
  }
  return true;
}

}  // namespace

bool holdsAlready(RewriteSource& source, const NewContent& content) {
  if (content.length + content.suffix.size() != source.length) return false;
  uint64_t offset = 0;
  for (const auto& piece : content.prefix) {
    const auto part = piece.first(static_cast<std::size_t>(std::min<uint64_t>(piece.size(), content.length - offset)));
    if (!sourceHolds(source, offset, part)) return false;
    offset += part.size();
  }
  // The kept bytes are the file's own when they stay where they are.
  return (offset == content.length || offset == content.keepFrom) && sourceHolds(source, content.length, content.suffix);
}

namespace {

// The new content into the replacement, which then takes the source's place.
void writeAndSwitch(TempReplacement& replacement, RewriteSource& source, const NewContent& content,
                    bool keepModificationTime) {
  uint64_t written = 0;
  for (const auto& piece : content.prefix) {
    const auto part = piece.first(static_cast<std::size_t>(std::min<uint64_t>(piece.size(), content.length - written)));
    if (!part.empty()) replacement.file().writeAt(written, part);
    written += part.size();
  }
  const uint64_t count = content.length - written;
  if (count > 0 && source.file.copyTo(replacement.file(), content.keepFrom, written, count) != count) {
    raise(errDeviceIO, "replaceContent");  // the file shrank while it was copied
  }
  if (!content.suffix.empty()) replacement.file().writeAt(content.length, content.suffix);
  if (keepModificationTime) replacement.keepModificationTime(source.file);
  source.file.close();
  replacement.switchOver();
}

}  // namespace

void replaceContent(RewriteSource& source, const NewContent& content, bool keepModificationTime) {
  uint64_t prefixLength = 0;
  for (const auto& piece : content.prefix) prefixLength += piece.size();
  if (content.length > joinedLength(source, prefixLength, content.keepFrom)) raise(errOverflow, "replaceContent");
  TempReplacement replacement(source);
  try {
    writeAndSwitch(replacement, source, content, keepModificationTime);
  } catch (...) {
    replacement.giveUp();
  }
}

}  // namespace tagdeck::platform

namespace tagdeck {
namespace {

using Clock = std::chrono::system_clock;

// Whether the file at path was left by a save long gone, and is now removed.
bool removedIfLeftover(const std::string& path, Clock::time_point now) {
  try {
    if (!platform::isLeftover(platform::fileSystem().query(path), now)) return false;
    platform::removeFile(path);
    return true;
  } catch (const RuntimeError&) {
    return false;  // gone already, or not ours to remove
  }
}

}  // namespace

std::size_t removeLeftoverTemporaryFiles(const std::string& folder) {
  const Clock::time_point now = Clock::now();
  const std::string prefix = folder.ends_with('/') ? folder : folder + '/';
  std::size_t removed = 0;
  try {
    for (const std::string& name : platform::fileSystem().folderNames(folder)) {
      if (platform::isTempName(name) && removedIfLeftover(prefix + name, now)) ++removed;
    }
  } catch (const RuntimeError&) {
  }
  return removed;
}

}  // namespace tagdeck
