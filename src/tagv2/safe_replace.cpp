#include "tagv2/safe_replace.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/clock.h"
#include "tagdeck/error.h"

namespace tagdeck {
namespace {

// How long a taken time-stamped name is retried while the clock stays on the same second.
constexpr int kClockWaits = 150;
constexpr auto kClockWait = std::chrono::milliseconds(10);

// Anything at the path (a file, a folder, even a dangling link) makes a name unusable.
bool IsTaken(const std::string& a_spath) {
  platform::PathInfo info = platform::fileSystem().query(a_spath);
  return info.exists || info.link;
}

std::string TimePicture(const platform::TimeOfDay& a_time) {
  char text[40];
  std::snprintf(text, sizeof text, "%02d%02d%02d-", a_time.hours, a_time.minutes, a_time.seconds);
  return text;
}

// The temporary names for one path, in the order they are tried.
class TempNameRule {
 public:
  explicit TempNameRule(const std::string& a_spath)
      : folder_(platform::folderPart(a_spath)), name_(platform::fileNamePart(a_spath)) {}

  std::string nextFree() {
    std::string candidate = next();
    while (IsTaken(candidate)) candidate = next();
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

  std::string stamped() const { return folder_ + TimePicture(platform::localTimeOfDay()) + name_; }

  std::string folder_;
  std::string name_;
  bool triedNew_ = false;
  std::string lastStamped_;
};

platform::File CreateExclusively(const std::string& a_starget, uint32_t a_permissions, std::string& a_spath) {
  TempNameRule rule(a_starget);
  for (;;) {
    std::string candidate = rule.nextFree();
    try {
      platform::File file(candidate, platform::OpenMode::CreateNew, a_permissions & 0777);
      a_spath = candidate;
      return file;
    } catch (const RuntimeError&) {
      // Taken between the test and the creation: the rule moves on.
      if (!IsTaken(candidate)) throw;
    }
  }
}

std::string FolderToFlush(const std::string& a_spath) {
  std::string folder = platform::folderPart(a_spath);
  return folder.empty() ? std::string(".") : folder;
}

}  // namespace

bool DoesFileExist(const std::string& a_spath) { return platform::fileExists(a_spath); }

bool IsReadOnly(const std::string& a_spath) { return platform::isReadOnly(a_spath); }

std::string MakeTempName(const std::string& a_spath) { return TempNameRule(a_spath).nextFree(); }

RewriteSource OpenForRewrite(const std::string& a_sfile, bool a_bignorereadonly) {
  std::string path = platform::fileSystem().resolveLink(a_sfile);
  if (!DoesFileExist(path)) raise(errFileNotFound, "OpenForRewrite");
  if (IsReadOnly(path)) {
    if (!a_bignorereadonly) raise(errPermissionDenied, "OpenForRewrite");
    platform::resetAttributes(path);
  }
  // The replacement carries these bits over, the write bit just set included.
  const uint32_t permissions = platform::fileSystem().query(path).permissions;
  platform::File file(path, platform::OpenMode::Read);
  const uint64_t length = file.length();
  return RewriteSource{std::move(path), permissions, std::move(file), length};
}

TempReplacement::TempReplacement(const std::string& a_starget, uint32_t a_permissions)
    : target_(a_starget), file_(CreateExclusively(a_starget, a_permissions, path_)) {
  try {
    // The creation mode passes through the umask; the replacement must carry the bits as they were.
    platform::fileSystem().setPermissions(path_, a_permissions);
  } catch (...) {
    discard();
    throw;
  }
}

void TempReplacement::discard() noexcept {
  try {
    file_.close();
  } catch (...) {
  }
  try {
    platform::deleteFile(path_);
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
  platform::renameInFolder(path_, platform::fileNamePart(target_));
  switched_ = true;
  try {
    platform::fileSystem().flushFolder(FolderToFlush(target_));
  } catch (const RuntimeError&) {
    // The switch is done: the path names the whole new file either way.
  }
}

void RewriteWithPrefix(RewriteSource& a_source, std::span<const uint8_t> a_prefix, uint64_t a_keepfrom) {
  if (a_keepfrom > a_source.length) raise(errOverflow, "RewriteWithPrefix");
  TempReplacement replacement(a_source.path, a_source.permissions);
  if (!a_prefix.empty()) replacement.file().writeAt(0, a_prefix);
  const uint64_t count = a_source.length - a_keepfrom;
  if (count > 0 && a_source.file.copyTo(replacement.file(), a_keepfrom, a_prefix.size(), count) != count) {
    raise(errDeviceIO, "RewriteWithPrefix");  // the file shrank while it was copied
  }
  a_source.file.close();
  replacement.switchOver();
}

}  // namespace tagdeck
