// The `tagdeck` command: parses the command line and hands over to one command.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "outcome.h"
#include "signals.h"

namespace {

using tagdeck::cli::kFailure;
using tagdeck::cli::kUsageError;

int usageError(std::string reason) {
  for (char& c : reason)
    if (c == '\n' || c == '\r') c = ' ';
  std::cerr << "tagdeck: " << reason << " (see tagdeck --help)\n";
  return kUsageError;
}

bool isCommand(CLI::App& app, const std::string& name) {
  try {
    app.get_subcommand(name);
    return true;
  } catch (const CLI::OptionNotFound&) {
    return false;
  }
}

struct Options {
  std::vector<std::string> files;
  std::string file;
  bool json = false;
  bool csv = false;
  bool replaceTag = false;
  std::optional<unsigned> jobs;
  std::optional<std::string> genre;
  std::optional<std::string> output;
  std::vector<std::string> assignments;
};

// Declares the subcommands; the chosen one leaves its action in `action`.
void declareCommands(CLI::App& app, Options& options, std::function<int()>& action) {
  namespace cli = tagdeck::cli;

  auto* read = app.add_subcommand("read", "Read the tags and MP3 facts of each file");
  read->add_flag("--json", options.json, "One JSON object per file (JSON Lines)");
  read->add_option("FILE", options.files, "MP3 files")->required();
  read->callback([&] { action = [&] { return cli::readFiles(options.files, options.json); }; });

  auto* save = app.add_subcommand("save", "Set properties and save the tags into the file");
  save->add_option("FILE", options.file, "MP3 file")->required();
  save->add_option("--genre", options.genre, "RE3v1 genre: a name (any letter case) or a code 0-255");
  save->add_flag("--replace-tag", options.replaceTag,
                 "Replace an old RE3v2 tag even when it cannot be read to its end (with a warning)");
  save->add_option("NAME=VALUE", options.assignments, "Properties to put, in order");
  save->footer(
      "RE3v1 genre byte: --genre G or TAGv1GenreIndex=N (0-255) sets it; without them it is the first\n"
      "character of TAGv1Genre, else the file's own genre byte, else 255 (no genre) for a file that has\n"
      "no RE3v1 record yet.\n"
      "A file whose old RE3v2 tag cannot be read to its end keeps that tag and the save fails (sError 10);\n"
      "--replace-tag replaces it anyway and warns how many bytes were dropped.\n"
      "A character the code page cannot hold (URL, RE3v1 texts) is written as \"?\", with a warning.\n"
      "Example: tagdeck save song.mp3 TAGv2Title=Intro TAGv1Title=Intro --genre Rock");
  save->callback([&] {
    action = [&] { return cli::saveTags(options.file, options.genre, options.assignments, options.replaceTag); };
  });

  auto* strip = app.add_subcommand("strip", "Remove the RE3v2 tag from the file");
  strip->add_option("FILE", options.file, "MP3 file")->required();
  strip->callback([&] { action = [&] { return cli::stripTag(options.file); }; });

  auto* wav = app.add_subcommand("wav", "Read the RIFF header facts of each WAV file");
  wav->add_flag("--json", options.json, "One JSON object per file (JSON Lines)");
  wav->add_option("FILE", options.files, "WAV files")->required();
  wav->callback([&] { action = [&] { return cli::readWavFiles(options.files, options.json); }; });

  auto* scan = app.add_subcommand("scan", "Report on the MP3 and WAV files of files and folder trees");
  auto* scanJson = scan->add_flag("--json", options.json, "One JSON object per file (JSON Lines)");
  scan->add_flag("--csv", options.csv, "A header row, then one CSV row per file")->excludes(scanJson);
  scan->add_option("--jobs", options.jobs, "Threads to read on (default: the number of cores)")
      ->check(CLI::Range(1u, 1024u));
  scan->add_option("PATH", options.files, "Files and folders; folders are walked, links in them not followed")
      ->required();
  scan->callback([&] {
    action = [&] { return cli::scanPaths(options.files, options.json, options.csv, options.jobs); };
  });

  auto* host = app.add_subcommand("host", "Drive one control with commands on standard input");
  host->footer("Commands: call ReadRE3|SaveRE3|RemoveRE3Tagv2|ReadWAV [PATH], put NAME JSON, get NAME,\n"
               "dump, new, resize W H, display. One JSON result line per command.");
  host->callback([&] { action = [] { return cli::runHost(std::cin, std::cout); }; });

  auto* typelib = app.add_subcommand("typelib", "Print the control's published surface");
  typelib->callback([&] { action = [] { return cli::printTypeLibrary(); }; });

  auto* genres = app.add_subcommand("genres", "Print the RE3v1 genre table");
  genres->callback([&] { action = [] { return cli::printGenres(); }; });

  auto* badge = app.add_subcommand("badge", "Draw the control's display for a file as SVG");
  badge->add_option("FILE", options.file, "MP3 file")->required();
  badge->add_option("-o,--output", options.output, "Write the SVG to this file instead of standard output");
  badge->callback([&] { action = [&] { return cli::drawBadge(options.file, options.output); }; });
}

}  // namespace

int main(int argc, char** argv) {
  // The command writes through the streams only; unsynchronised they buffer on their own.
  std::ios::sync_with_stdio(false);
  CLI::App app{"tagdeck: reads and writes the tags of MP3 files and reports MP3 and WAV facts", "tagdeck"};
  app.set_version_flag("--version", "tagdeck " TAGDECK_VERSION);
  app.require_subcommand(1);
  Options options;
  std::function<int()> action;
  declareCommands(app, options, action);

  if (argc < 2) return usageError("missing command");
  std::string first = argv[1];
  if (first[0] != '-' && !isCommand(app, first)) return usageError("unknown command: " + first);
  if (first[0] == '-' && first != "-h" && first != "--help" && first != "--version")
    return usageError("unknown option: " + first);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return app.exit(error);  // --help, --version
    return usageError(error.what());
  }

  tagdeck::cli::stopCleanlyOnSignals();
  try {
    const int status = action();
    tagdeck::cli::standardOutput().flush();
    // Data that never reached its reader is a failure, however well the rest went.
    if (!std::cout) {
      std::cerr << "tagdeck: cannot write standard output: " << std::strerror(errno) << '\n';
      return kFailure;
    }
    return status;
  } catch (const tagdeck::cli::UsageError& error) {
    return usageError(error.what());
  } catch (const std::exception& error) {
    std::cerr << "tagdeck: " << error.what() << '\n';
    return kFailure;
  }
}
