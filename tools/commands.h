#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tagdeck::cli {

// Each command returns its exit status; a wrong argument throws UsageError before anything is done.
int readFiles(const std::vector<std::string>& files, bool json);
int saveTags(const std::string& file, const std::optional<std::string>& genre,
             const std::vector<std::string>& assignments, bool replaceUnreadableTag);
int stripTag(const std::string& file);
int scanPaths(const std::vector<std::string>& paths, bool json, bool csv, std::optional<unsigned> jobs);
int readWavFiles(const std::vector<std::string>& files, bool json);
int printTypeLibrary();
int printGenres();
int drawBadge(const std::string& file, const std::optional<std::string>& outputPath);
int runHost(std::istream& commands, std::ostream& results);

}  // namespace tagdeck::cli
