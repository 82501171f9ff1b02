/*
 * Replaces this process with the tagdeck-serve program, handing it the port, the browser choice
 * and the folder. The program is looked for beside this program's own executable and then under an
 * installed libexec folder. On success nothing after execv runs; if both attempts fail, an error
 * is printed and kFailure returned.
 */
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <iostream>

#include "commands.h"
#include "outcome.h"

namespace tagdeck::cli {
namespace {

// The folder this program was started from.
std::string ownFolder() {
  char self[PATH_MAX];
  // One byte is left spare because readlink writes no terminating NUL; the returned length bounds
  // the string instead.
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  // On failure the candidates become "./tagdeck-serve" and "./../libexec/..." relative to the
  // current directory.
  if (length <= 0) return ".";
  const std::string path(self, static_cast<std::size_t>(length));
  return path.substr(0, path.rfind('/'));
}

}  // namespace

int startServer(const std::string& folder, int port, bool openBrowser) {
  const std::string here = ownFolder();
  const std::string portText = std::to_string(port);
  std::vector<const char*> arguments = {"tagdeck-serve", "--port", portText.c_str()};
  if (!openBrowser) arguments.push_back("--no-open");
  // "--" keeps a folder name starting with '-' from being read as an option; the nullptr ends the
  // argument list that execv expects.
  arguments.insert(arguments.end(), {"--", folder.c_str(), nullptr});
  int failure = ENOENT;
  // Beside the command in a build folder; in libexec/tagdeck once installed.
  for (const std::string& server : {here + "/tagdeck-serve", here + "/../libexec/tagdeck/tagdeck-serve"}) {
    ::execv(server.c_str(), const_cast<char* const*>(arguments.data()));
    // A reason other than "not found" (for example EACCES) is kept, so the message names why an
    // existing file failed.
    if (errno != ENOENT) failure = errno;
  }
  std::cerr << "tagdeck: cannot start tagdeck-serve: " << std::strerror(failure) << '\n';
  return kFailure;
}

}  // namespace tagdeck::cli
