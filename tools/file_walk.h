#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tagdeck::cli {

enum class FileKind { Mp3, Wav, Other };

// By the extension, .mp3 or .wav in any letter case.
FileKind kindOf(std::string_view path);

// A path that was given but is neither a file nor a folder, or a folder of a tree that
// cannot be opened, with the error number and the reason.
struct PathFailure {
  std::string path;
  int32_t number = 0;
  std::string description;
};

struct Found {
  std::vector<std::string> files;  // MP3 and WAV files, in the order found
  std::vector<PathFailure> failures;
};

// Adds the MP3 and WAV files of a path: the path itself, or the files of the folder tree
// it names. A path given directly is followed when it is a link; links inside a tree are
// not followed, neither to folders nor to files, and a folder that may not be read is
// passed over. A folder that cannot be opened for another reason (a path longer than the
// system takes) is a failure of its own, and the rest of the tree is walked.
void collect(const std::string& path, Found& found);

}  // namespace tagdeck::cli
