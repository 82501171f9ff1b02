#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "edits.h"
#include "properties.h"

namespace tagdeck::cli {

// Each command returns its exit status; a wrong argument throws UsageError before anything is done.
int readFiles(const std::vector<std::string>& files, bool json, const FieldList& fields);

// What `save` puts besides its assignments.
struct SaveRequest {
  std::optional<std::string> genre;
  std::optional<CopyDirection> copy;
};

// `save`: the arguments are files and NAME=VALUE assignments, but the last literalFiles
// (those after "--") are files whatever they look like.
int saveFiles(const std::vector<std::string>& arguments, std::size_t literalFiles, const SaveRequest& request,
              const EditOptions& options);
int applyRecords(const std::string& source, const EditOptions& options);
// The edits of records as `apply` takes them, JSON Lines or CSV by the first byte.
std::vector<Edit> editsFromRecords(std::string_view text);
// `serve`: runs until it is stopped; in tagdeck-serve.
int serveFolder(const std::string& folder, int port, bool openBrowser);
// `serve` from the command: becomes tagdeck-serve; returns only when that cannot start.
int startServer(const std::string& folder, int port, bool openBrowser);
int stripTag(const std::string& file);
int scanPaths(const std::vector<std::string>& paths, bool json, bool csv, std::optional<unsigned> jobs,
              const FieldList& fields);
int readWavFiles(const std::vector<std::string>& files, bool json);
// `frames`: every frame of each file's RE3v2 tag, and its RE3v1 track.
int listFrames(const std::vector<std::string>& files, bool json);
// `picture`: writes the picture of a type (default: the front cover, else the first) to
// output ("-": standard output; none: FILE-STEM.EXT beside the file, never over a file).
int extractPicture(const std::string& file, const std::optional<std::string>& type, const std::optional<std::string>& output);
int printTypeLibrary();
int printGenres();
int drawBadge(const std::string& file, const std::optional<std::string>& outputPath);
int runHost(std::istream& commands, std::ostream& results);

}  // namespace tagdeck::cli
