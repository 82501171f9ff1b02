#include "browser_opening.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace tagdeck::cli {
namespace {

// A signal handler may read fixed arrays only: the paths a stop removes, and what each
// signal did before.
struct StopRemoval {
  char file[PATH_MAX];
  char folder[PATH_MAX];
};
StopRemoval stopRemoval;
constexpr std::array kStopSignals = {SIGINT, SIGTERM, SIGHUP};
std::array<struct sigaction, kStopSignals.size()> previousActions;

// Only async-signal-safe calls here. The signal goes on to what handled it before (the
// command's clean stop), once the page is gone.
void removePageThenStop(int signal) {
  ::unlink(stopRemoval.file);
  if (stopRemoval.folder[0] != '\0') ::rmdir(stopRemoval.folder);
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
    if (kStopSignals[i] == signal) ::sigaction(signal, &previousActions[i], nullptr);
  }
  ::raise(signal);
}

void removeOnStop(const std::string& file, const std::string& folder) {
  if (file.size() >= PATH_MAX || folder.size() >= PATH_MAX) return;
  std::memcpy(stopRemoval.file, file.c_str(), file.size() + 1);
  std::memcpy(stopRemoval.folder, folder.c_str(), folder.size() + 1);
  struct sigaction action {};
  action.sa_handler = removePageThenStop;
  sigemptyset(&action.sa_mask);
  for (int signal : kStopSignals) sigaddset(&action.sa_mask, signal);
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) ::sigaction(kStopSignals[i], &action, &previousActions[i]);
}

// The user's runtime folder when it is the private folder it should be: a folder of ours
// that no one else may enter.
bool privateFolder(const char* folder) {
  struct stat status {};
  return folder && folder[0] == '/' && ::lstat(folder, &status) == 0 && S_ISDIR(status.st_mode) &&
         status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

bool writeAll(int descriptor, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t written = ::write(descriptor, text.data() + done, text.size() - done);
    if (written < 0 && errno != EINTR) return false;
    if (written > 0) done += static_cast<std::size_t>(written);
  }
  return true;
}

// The address holds only the characters of a URL that HTML takes as they are.
std::string pageFor(const std::string& address) {
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<meta http-equiv=\"refresh\" content=\"0;url=" +
         address + "\">\n<title>TagDeck</title></head>\n<body><p><a href=\"" + address +
         "\">Open TagDeck</a></p></body></html>\n";
}

}  // namespace

RedirectPage::RedirectPage(const std::string& address) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (privateFolder(runtime)) {
    create(runtime, address);
  } else if (makeFolder()) {
    create(folder_, address);
  }
}

RedirectPage::~RedirectPage() {
  if (!path_.empty()) ::unlink(path_.c_str());
  if (!folder_.empty()) ::rmdir(folder_.c_str());
}

bool RedirectPage::makeFolder() {
  const char* temporary = std::getenv("TMPDIR");
  std::string name = std::string(temporary && temporary[0] == '/' ? temporary : "/tmp") + "/tagdeck-serve-XXXXXX";
  if (!::mkdtemp(name.data())) return false;
  folder_ = name;
  return true;
}

void RedirectPage::create(const std::string& folder, const std::string& address) {
  std::string name = folder + "/tagdeck-serve-XXXXXX.html";
  const int descriptor = ::mkostemps(name.data(), 5, O_CLOEXEC);
  if (descriptor < 0) return;
  path_ = name;
  removeOnStop(path_, folder_);
  const bool written = writeAll(descriptor, pageFor(address));
  if (::close(descriptor) != 0 || !written) {
    ::unlink(path_.c_str());
    path_.clear();
  }
}

std::unique_ptr<RedirectPage> openInBrowser(const std::string& address) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return nullptr;
  auto page = std::make_unique<RedirectPage>(address);
  if (page->path().empty()) return nullptr;
  const char* arguments[] = {"xdg-open", page->path().c_str(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, const_cast<char**>(arguments), environ) != 0) return nullptr;
  // Reaped on a thread of its own: the server does not wait for the browser to start, and
  // leaves no zombie behind.
  std::thread([child] {
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return page;
}

}  // namespace tagdeck::cli
