// The `tagdeck` command: parses the command line and hands over to one command.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <exception>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "outcome.h"
#include "signals.h"
#include "suggestions.h"

namespace {

using tagdeck::cli::kFailure;
using tagdeck::cli::kUsageError;

// Line breaks become spaces so that a multi-line parse message stays one line on standard error.
// The returned kUsageError is what main returns.
int usageError(std::string reason) {
  for (char& c : reason)
    if (c == '\n' || c == '\r') c = ' ';
  std::cerr << "tagdeck: " << reason << " (see tagdeck --help)\n";
  return kUsageError;
}

// CLI11 throws OptionNotFound for a name that is not a subcommand; that case is turned into false.
bool isCommand(CLI::App& app, const std::string& name) {
  try {
    app.get_subcommand(name);
    return true;
  } catch (const CLI::OptionNotFound&) {
    return false;
  }
}

// An empty filter list returns every subcommand. The suggestion is appended right after the typed
// name, as didYouMean returns it.
std::string commandSuggestion(CLI::App& app, const std::string& typed) {
  std::vector<std::string_view> names;
  for (const CLI::App* command : app.get_subcommands({})) names.push_back(command->get_name());
  return tagdeck::cli::didYouMean(typed, names);
}

// The arguments of `save` after "--", which are files whatever they look like. They are
// taken off the command line before it is parsed: CLI11 takes no positional arguments
// after "--" once some came before it.
std::vector<std::string> takeLiteralFiles(std::vector<char*>& arguments) {
  // Works only when argv[1] is exactly "save"; main has already made sure argv[1] is a command or
  // a help or version option. The search starts after "save". For "tagdeck save TAGv2Album=Live --
  // -x.mp3 a=b", the result is {"-x.mp3", "a=b"}, and `arguments` shrinks to "tagdeck save
  // TAGv2Album=Live", with the "--" removed too. A second "--" counts as a file name.
  if (arguments.size() < 2 || std::string_view(arguments[1]) != "save") return {};
  const auto dash = std::find_if(arguments.begin() + 2, arguments.end(), [](const char* a) { return std::string_view(a) == "--"; });
  if (dash == arguments.end()) return {};
  std::vector<std::string> files(dash + 1, arguments.end());
  arguments.erase(dash, arguments.end());
  return files;
}

// One set of fields serves every subcommand: files, file, json, output and edit each belong to
// several of them. That works because require_subcommand(1) lets exactly one subcommand be parsed.
struct Options {
  std::vector<std::string> files;
  std::string file;
  bool json = false;
  bool csv = false;
  bool replaceTag = false;
  std::optional<unsigned> jobs;
  std::optional<std::string> genre;
  std::optional<std::string> output;
  std::optional<std::string> pictureType;
  std::vector<std::string> arguments;
  std::size_t literalFiles = 0;  // the arguments after "--"
  std::optional<std::string> copy;
  std::string records;
  tagdeck::cli::EditOptions edit;
  std::string fields;
  int port = 0;
  bool noOpen = false;

  tagdeck::cli::FieldList fieldList() const {
    // An empty --fields means no selection. A problem in the list becomes a UsageError, which main
    // reports like a parse error, with kUsageError.
    if (fields.empty()) return {};
    std::string problem;
    tagdeck::cli::FieldList list = tagdeck::cli::parseFields(fields, problem);
    if (!problem.empty()) throw tagdeck::cli::UsageError(problem);
    return list;
  }
};

// save and apply both write into the same options.edit. A --jobs value outside 1-1024 is rejected
// by CLI11 as a parse error.
void declareEditOptions(CLI::App& command, tagdeck::cli::EditOptions& edit) {
  command.add_flag("-n,--dry-run", edit.save.dryRun, "Print the changes each file would get, one line each; write nothing");
  command.add_flag("-p,--keep-time", edit.save.keepModificationTime, "A rewritten file keeps its modification time");
  command.add_flag("--replace-tag", edit.save.replaceUnreadableTag,
                   "Replace an old RE3v2 tag even when it cannot be read to its end (with a warning)");
  command.add_option("--jobs", edit.jobs, "Files worked on at once (default: the number of cores)")
      ->check(CLI::Range(1u, 1024u));
}

// Declares the subcommands; the chosen one leaves its action in `action`.
void declareCommands(CLI::App& app, Options& options, std::function<int()>& action) {
  namespace cli = tagdeck::cli;

  auto* read = app.add_subcommand("read", "Read the tags and MP3 facts of each file");
  read->add_flag("--json", options.json, "One JSON object per file (JSON Lines)");
  read->add_option("--fields", options.fields, "Only these properties, in this order: NAME,NAME,...");
  read->add_option("FILE", options.files, "MP3 files")->required();
  // fieldList runs inside the action, so a bad --fields is thrown while the command runs and
  // caught by main's second try, not by the parse.
  read->callback([&] { action = [&] { return cli::readFiles(options.files, options.json, options.fieldList()); }; });

  auto* frames = app.add_subcommand("frames", "List every frame of each file's RE3v2 tag, and its RE3v1 track");
  frames->add_flag("--json", options.json, "One JSON object per file (JSON Lines)");
  frames->add_option("FILE", options.files, "MP3 files")->required();
  frames->footer(
      "Each frame in stored order: code, flags (4 hex digits), stored body size, then its content by kind:\n"
      "text frames their text; TXXX description and text; COMM and USLT language, description and text;\n"
      "URL frames the URL; WXXX description and URL; APIC (PIC) MIME type, picture type and its name,\n"
      "description and the image's length in bytes; any other frame its length; an encrypted or\n"
      "unreadable frame \"readable\": false. --json: {\"file\", \"version\", \"frames\", \"record\": {\"track\"}}.");
  frames->callback([&] { action = [&] { return cli::listFrames(options.files, options.json); }; });

  auto* picture = app.add_subcommand("picture", "Write a picture of the file's RE3v2 tag (the front cover) to a file");
  picture->add_option("--type", options.pictureType, "Picture type: 0-20 or a name (front, back, artist, ...); default: front cover, else the first");
  picture->add_option("-o,--output", options.output, "Where to write it (- for standard output); default FILE-STEM.EXT beside the file");
  picture->add_option("FILE", options.file, "MP3 file")->required();
  picture->footer("Without -o the picture goes beside the file, named by its image type, never over a file; the path\n"
                  "written is printed.");
  // An absent --type and an absent -o reach extractPicture as empty optionals. "-o -" sends the
  // image bytes to standard output.
  picture->callback([&] { action = [&] { return cli::extractPicture(options.file, options.pictureType, options.output); }; });

  auto* save = app.add_subcommand("save", "Set properties and save the tags into each file");
  save->add_option("--genre", options.genre, "Genre of both tags: a name (any letter case) or a code 0-255; RE3v2 gets the code's name");
  save->add_option("--copy", options.copy, "Copy title, artist, album, year, comment and genre from one tag to the other first")
      ->check(CLI::IsMember({"v1-to-v2", "v2-to-v1"}));
  declareEditOptions(*save, options.edit);
  save->add_option("FILE|NAME=VALUE", options.arguments, "Files, and properties to put in the order given");
  save->footer(
      "An argument WORD=VALUE whose WORD is letters and digits is an assignment; any other is a file\n"
      "(write ./WORD=VALUE, or put it after --, for a file so named). Each file: ReadRE3, --copy, the\n"
      "assignments in order, --genre, SaveRE3. A file that would get the bytes it holds is not rewritten.\n"
      "--genre G also names the genre in TAGv2Genre, unless an assignment puts TAGv2Genre.\n"
      "RE3v1 genre byte: --genre G or TAGv1GenreIndex=N (0-255) sets it; without them it is the first\n"
      "character of TAGv1Genre, else the file's own genre byte, else 255 (no genre) for a file that has\n"
      "no RE3v1 record yet.\n"
      "A file whose old RE3v2 tag cannot be read to its end keeps that tag and the save fails (sError 10);\n"
      "--replace-tag replaces it anyway and warns how many bytes were dropped.\n"
      "A character the code page cannot hold (URL, RE3v1 texts) is written as \"?\", with a warning.\n"
      "Ends with \"N changed, M unchanged, K failed\" on standard error.\n"
      "Examples: tagdeck save *.mp3 TAGv2Album=Live TAGv1Album=Live --genre Rock\n"
      "          tagdeck save --copy v2-to-v1 --dry-run *.mp3");
  save->callback([&] {
    action = [&] {
      // The second member is the copy direction, left empty unless --copy was given.
      tagdeck::cli::SaveRequest request{options.genre, std::nullopt};
      if (options.copy) {
        request.copy = *options.copy == "v1-to-v2" ? tagdeck::CopyDirection::V1ToV2 : tagdeck::CopyDirection::V2ToV1;
      }
      // The files taken after "--" are appended last in `arguments`, and literalFiles holds their
      // count. saveFiles can therefore tell which trailing entries are files whatever they look
      // like.
      return cli::saveFiles(options.arguments, options.literalFiles, request, options.edit);
    };
  });

  auto* apply = app.add_subcommand("apply", "Write the values of records (JSON Lines or CSV) into their files");
  declareEditOptions(*apply, options.edit);
  apply->add_option("RECORDS", options.records, "Records as read --json, scan --json or scan --csv print them (- or none: standard input)");
  apply->footer(
      "Each record names its file; every property it holds whose value differs from the file's is put,\n"
      "and the file saved. Records may hold any of the properties. Only the RE3v2 and RE3v1 texts,\n"
      "TAGv1Genre and TAGv1GenreIndex are saved; other differing values get a warning. WAV files are\n"
      "never changed. A record with a version that the file no longer has fails. A bad record is an\n"
      "error naming its line (CSV: row) and key, and the others go on.\n"
      "Round trip: tagdeck scan --csv DIR > music.csv; edit; tagdeck apply --dry-run music.csv;\n"
      "tagdeck apply music.csv");
  apply->callback([&] { action = [&] { return cli::applyRecords(options.records, options.edit); }; });

  auto* strip = app.add_subcommand("strip", "Remove the RE3v2 tag from the file");
  strip->add_option("FILE", options.file, "MP3 file")->required();
  strip->callback([&] { action = [&] { return cli::stripTag(options.file); }; });

  auto* wav = app.add_subcommand("wav", "Read the RIFF header facts of each WAV file");
  wav->add_flag("--json", options.json, "One JSON object per file (JSON Lines)");
  wav->add_option("FILE", options.files, "WAV files")->required();
  wav->callback([&] { action = [&] { return cli::readWavFiles(options.files, options.json); }; });

  auto* scan = app.add_subcommand("scan", "Report on the MP3 and WAV files of files and folder trees");
  auto* scanJson = scan->add_flag("--json", options.json, "One JSON object per file (JSON Lines)");
  // Giving both --csv and --json is a parse error.
  scan->add_flag("--csv", options.csv, "A header row, then one CSV row per file")->excludes(scanJson);
  // Unlike edit.jobs, this stays an empty optional when --jobs is absent.
  scan->add_option("--jobs", options.jobs, "Threads to read on (default: the number of cores)")
      ->check(CLI::Range(1u, 1024u));
  scan->add_option("--fields", options.fields, "Only these properties, in this order: NAME,NAME,...");
  scan->add_option("PATH", options.files, "Files and folders; folders are walked, links in them not followed")
      ->required();
  scan->callback([&] {
    action = [&] { return cli::scanPaths(options.files, options.json, options.csv, options.jobs, options.fieldList()); };
  });

  auto* serve = app.add_subcommand("serve", "Serve a web page on this machine to browse and edit a music folder");
  // 0 is the default and, as the help says, asks for a free port.
  serve->add_option("--port", options.port, "Port on 127.0.0.1 (default: a free one)")->check(CLI::Range(0, 65535));
  serve->add_flag("--no-open", options.noOpen, "Do not open the page in the browser");
  serve->add_option("DIR", options.file, "The music folder")->required();
  serve->footer("Prints the page's address, with a fresh token, as its first line; Ctrl-C stops it.\n"
                "Only 127.0.0.1 is served, and only requests that carry the token are answered.");
  serve->callback([&] { action = [&] { return cli::startServer(options.file, options.port, !options.noOpen); }; });

  auto* host = app.add_subcommand("host", "Drive one control with commands on standard input");
  host->footer("Commands: call ReadRE3|SaveRE3|RemoveRE3Tagv2|ReadWAV [PATH], put NAME JSON, get NAME,\n"
               "dump, new, resize W H, display. One JSON result line per command.");
  // Reads commands from standard input and writes results to standard output, so its lines mix
  // with nothing else.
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
  // First of all: a stop while the arguments are parsed ends the command the same clean way.
  tagdeck::cli::stopCleanlyOnSignals();
  // The command writes through the streams only; unsynchronised they buffer on their own.
  std::ios::sync_with_stdio(false);
  CLI::App app{"tagdeck: reads and writes the tags of MP3 files and reports MP3 and WAV facts", "tagdeck"};
  app.set_version_flag("--version", "tagdeck " TAGDECK_VERSION);
  app.require_subcommand(1);
  Options options;
  std::function<int()> action;
  declareCommands(app, options, action);

  // argc is checked before argv[1] is read. An empty first argument reads as '\0' through
  // std::string and is reported as an unknown command.
  if (argc < 2) return usageError("missing command");
  std::string first = argv[1];
  // Done before CLI11 parses so that a mistyped command, such as "tagdeck raed", gets a
  // suggestion. It also guarantees that argv[1] is the command, which takeLiteralFiles relies on.
  if (first[0] != '-' && !isCommand(app, first))
    return usageError("unknown command " + first + commandSuggestion(app, first));
  // Only help and version may come before the command; any other leading option is refused here.
  if (first[0] == '-' && first != "-h" && first != "--help" && first != "--version")
    return usageError("unknown option: " + first);
  // A copy of the pointers, so takeLiteralFiles can shorten it while argv stays as given.
  std::vector<char*> arguments(argv, argv + argc);
  const std::vector<std::string> literalFiles = takeLiteralFiles(arguments);
  try {
    app.parse(static_cast<int>(arguments.size()), arguments.data());
    // Appended after parsing, so they follow every file and assignment CLI11 collected. For any
    // command but save, literalFiles is empty.
    options.arguments.insert(options.arguments.end(), literalFiles.begin(), literalFiles.end());
    options.literalFiles = literalFiles.size();
  } catch (const CLI::ParseError& error) {
    // CLI11 signals --help and --version as parse errors with exit code 0; app.exit prints the
    // text and returns that status.
    if (error.get_exit_code() == 0) return app.exit(error);  // --help, --version
    // Every other parse error, such as a missing required FILE or an out-of-range --port, is a
    // usage error.
    return usageError(error.what());
  }

  try {
    // A successful parse means exactly one subcommand ran its callback, so `action` is set.
    const int status = action();
    // Flushed before the stream state is checked, so that errors writing buffered output show up
    // in it.
    tagdeck::cli::standardOutput().flush();
    // Data that never reached its reader is a failure, however well the rest went.
    if (!std::cout) {
      std::cerr << "tagdeck: cannot write standard output: " << std::strerror(errno) << '\n';
      return kFailure;
    }
    return status;
  } catch (const tagdeck::cli::UsageError& error) {
    // A UsageError thrown while the command runs, such as a bad --fields or --type, gets the same
    // message form and status as a parse error.
    return usageError(error.what());
  } catch (const std::exception& error) {
    // Any other exception becomes one line on standard error and kFailure.
    std::cerr << "tagdeck: " << error.what() << '\n';
    return kFailure;
  }
}
