#pragma once

#include <memory>
#include <string>

namespace tagdeck::cli {

// A page that sends the browser on to an address, in a file only this user can read: made
// exclusively with mode 0600 in the user's runtime folder ($XDG_RUNTIME_DIR) or, without
// one, in a folder of mode 0700 made for it. Removed with this object, or when a signal
// stops the program.
class RedirectPage {
 public:
  explicit RedirectPage(const std::string& address);
  ~RedirectPage();
  RedirectPage(const RedirectPage&) = delete;
  RedirectPage& operator=(const RedirectPage&) = delete;

  // Empty when the page could not be written.
  const std::string& path() const { return path_; }

 private:
  bool makeFolder();
  void create(const std::string& folder, const std::string& address);

  std::string folder_;  // the folder made for the page, if one was
  std::string path_;
};

// Opens the address in the user's browser, when there is a display to show it on, through a
// redirecting page: an address on a command line (xdg-open's, the browser's) or in an
// environment is readable by every user of the machine, and this one carries the token.
// None when the browser was not opened.
std::unique_ptr<RedirectPage> openInBrowser(const std::string& address);

}  // namespace tagdeck::cli
