// tagdeck-serve: `tagdeck serve`, in a program of its own so that the HTTP library and what
// it loads (TLS, compression) never slow down the start of every other command.
#include <CLI/CLI.hpp>

#include <iostream>

#include "commands.h"
#include "outcome.h"
#include "signals.h"

int main(int argc, char** argv) {
  // First of all: a stop while the arguments are parsed ends the server the same clean way.
  tagdeck::cli::stopCleanlyOnSignals();
  CLI::App app{"tagdeck serve: a web page on this machine to browse and edit a music folder", "tagdeck serve"};
  int port = 0;
  bool noOpen = false;
  std::string folder;
  app.add_option("--port", port, "Port on 127.0.0.1 (default: a free one)")->check(CLI::Range(0, 65535));
  app.add_flag("--no-open", noOpen, "Do not open the page in the browser");
  app.add_option("DIR", folder, "The music folder")->required();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return app.exit(error);
    std::cerr << "tagdeck: " << error.what() << " (see tagdeck serve --help)\n";
    return tagdeck::cli::kUsageError;
  }
  return tagdeck::cli::serveFolder(folder, port, !noOpen);
}
