#pragma once

// Real audio made at test time with sox and lame; a test skips when they are missing.

#include <cstdlib>
#include <string>

namespace tagdeck::testing {

inline bool toolAvailable(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

inline bool audioToolsAvailable() { return toolAvailable("sox") && toolAvailable("lame"); }

inline std::string quoted(const std::string& path) { return "'" + path + "'"; }

// A sine tone of `seconds` seconds as PCM WAV; the same bytes on every run.
inline bool makeTone(const std::string& path, int sampleRate, int channels, int bits, int seconds) {
  const std::string command = "sox -R -n -r " + std::to_string(sampleRate) + " -c " + std::to_string(channels) +
                              " -b " + std::to_string(bits) + " " + quoted(path) + " synth " +
                              std::to_string(seconds) + " sine 440 >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

inline bool encodeMp3(const std::string& wav, const std::string& mp3, const std::string& options) {
  const std::string command = "lame --quiet " + options + " " + quoted(wav) + " " + quoted(mp3) + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

}  // namespace tagdeck::testing
