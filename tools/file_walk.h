#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tagdeck::cli {

enum class FileKind { Mp3, Wav, Other };

// By the extension, .mp3 or .wav in any letter case.
FileKind kindOf(std::string_view path);

struct Found {
  std::vector<std::string> files;       // MP3 and WAV files, in the order found
  std::vector<std::string> errorLines;  // paths that are neither a file nor a folder
};

// Adds the MP3 and WAV files of a path: the path itself, or the files of the folder tree
// it names. A path given directly is followed when it is a link; links inside a tree are
// not followed, neither to folders nor to files, and a folder that may not be read is
// passed over.
void collect(const std::string& path, Found& found);

}  // namespace tagdeck::cli
