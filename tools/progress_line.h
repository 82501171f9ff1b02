#pragma once

#include <cstddef>
#include <string>

namespace tagdeck::cli {

// "scanned 64 of 20000" on standard error while it is a terminal, redrawn every `step`
// items and gone at the end, or when a signal stops the command.
class ProgressLine {
 public:
  ProgressLine(std::string verb, std::size_t total, std::size_t step);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void show(std::size_t done);
  // Takes the line away so that a message can stand there.
  void clear();

 private:
  std::string verb_;
  std::size_t total_;
  std::size_t step_;
  bool onTerminal_;
};

}  // namespace tagdeck::cli
