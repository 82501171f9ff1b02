#include "platform/safe_replace.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/clock.h"
#include "tagdeck/error.h"

namespace tagdeck::platform {
namespace {

// How long a taken time-stamped name is retried while the clock stays on the same second.
constexpr int kClockWaits = 150;
constexpr auto kClockWait = std::chrono::milliseconds(10);

// Set-user-ID, set-group-ID and sticky bits are never passed on to a new file.
constexpr uint32_t kCarriedPermissions = 0777;
// Until it gets the target's bits, nobody but the owner may open the new file.
constexpr uint32_t kCreationPermissions = 0600;

// Anything at the path (a file, a folder, even a dangling link) makes a name unusable.
bool isTaken(const std::string& path) {
  PathInfo info = fileSystem().query(path);
  return info.exists || info.link;
}

std::string timePicture(const TimeOfDay& time) {
  char text[40];
  std::snprintf(text, sizeof text, "%02d%02d%02d-", time.hours, time.minutes, time.seconds);
  return text;
}

// The temporary names for one path, in the order they are tried.
class TempNameRule {
 public:
  explicit TempNameRule(const std::string& path) : folder_(folderPart(path)), name_(fileNamePart(path)) {}

  std::string nextFree() {
    std::string candidate = next();
    while (isTaken(candidate)) candidate = next();
    return candidate;
  }

 private:
  std::string next() {
    if (!triedNew_) {
      triedNew_ = true;
      return folder_ + name_ + ".new";
    }
    std::string candidate = stamped();
    // Within one second every try gives the same name: wait for the clock, but not forever.
    for (int waits = 0; candidate == lastStamped_; ++waits) {
      if (waits == kClockWaits) raise(errPathFileAccess, "MakeTempName");
      std::this_thread::sleep_for(kClockWait);
      candidate = stamped();
    }
    lastStamped_ = candidate;
    return candidate;
  }

  std::string stamped() const { return folder_ + timePicture(localTimeOfDay()) + name_; }

  std::string folder_;
  std::string name_;
  bool triedNew_ = false;
  std::string lastStamped_;
};

struct CreatedFile {
  std::string path;
  File file;
};

CreatedFile createBeside(const std::string& target) {
  TempNameRule rule(target);
  for (;;) {
    std::string candidate = rule.nextFree();
    try {
      File file(candidate, OpenMode::CreateNew, kCreationPermissions);
      return {std::move(candidate), std::move(file)};
    } catch (const RuntimeError&) {
      // Taken between the test and the creation: the rule moves on.
      if (!isTaken(candidate)) throw;
    }
  }
}

std::string folderToFlush(const std::string& path) {
  std::string folder = folderPart(path);
  return folder.empty() ? std::string(".") : folder;
}

}  // namespace

RewriteSource openForRewrite(const std::string& path, bool ignoreReadOnly) {
  std::string target = fileSystem().resolveLink(path);
  PathInfo info = fileSystem().query(target);
  if (!info.regular) raise(errFileNotFound, "OpenForRewrite");
  if ((info.permissions & S_IWUSR) == 0) {
    if (!ignoreReadOnly) raise(errPermissionDenied, "OpenForRewrite");
    // The replacement carries the write bit just set, as the reset file would have.
    info.permissions |= S_IWUSR;
    fileSystem().setPermissions(target, info.permissions);
  }
  File file(target, OpenMode::Read);
  const uint64_t length = file.lengthAtOpen();
  return RewriteSource{std::move(target), info.permissions, info.group, std::move(file), length};
}

TempReplacement::TempReplacement(const RewriteSource& target) : target_(target.path) {
  CreatedFile created = createBeside(target_);
  path_ = std::move(created.path);
  file_ = std::move(created.file);
  try {
    // The creation mode passed through the umask; the replacement carries the bits as they were.
    file_.setMode(target.permissions & kCarriedPermissions);
    keepGroup(target.group);
  } catch (...) {
    discard();
    throw;
  }
}

void TempReplacement::keepGroup(uint32_t group) {
  try {
    file_.setGroup(group);
  } catch (const RuntimeError& error) {
    // Only a member of the group may give a file to it; the new file keeps the user's group.
    if (error.number() != errPermissionDenied) throw;
  }
}

void TempReplacement::discard() noexcept {
  try {
    file_.close();
  } catch (...) {
  }
  try {
    removeFile(path_);
  } catch (...) {
    // Nothing more can be done for it; the target is untouched either way.
  }
}

TempReplacement::~TempReplacement() {
  if (!switched_) discard();
}

void TempReplacement::switchOver() {
  file_.flush();
  file_.close();
  renameInFolder(path_, fileNamePart(target_));
  switched_ = true;
  try {
    fileSystem().flushFolder(folderToFlush(target_));
  } catch (const RuntimeError&) {
    // The switch is done: the path names the whole new file either way.
  }
}

void rewriteWithPrefix(RewriteSource& source, std::span<const uint8_t> prefix, uint64_t keepFrom) {
  if (keepFrom > source.length) raise(errOverflow, "RewriteWithPrefix");
  TempReplacement replacement(source);
  if (!prefix.empty()) replacement.file().writeAt(0, prefix);
  const uint64_t count = source.length - keepFrom;
  if (count > 0 && source.file.copyTo(replacement.file(), keepFrom, prefix.size(), count) != count) {
    raise(errDeviceIO, "RewriteWithPrefix");  // the file shrank while it was copied
  }
  source.file.close();
  replacement.switchOver();
}

}  // namespace tagdeck::platform
