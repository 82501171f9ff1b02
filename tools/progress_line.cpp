/*
 * Draws one status line on stderr only when stderr is a terminal, erasing it with "\r\033[K"
 * before each redraw. show draws only multiples of step_ and the total, and noteProgressLine is
 * told whether a line is up.
 */
#include "progress_line.h"

#include <unistd.h>

#include <iostream>

#include "signals.h"

namespace tagdeck::cli {

ProgressLine::ProgressLine(std::string verb, std::size_t total, std::size_t step)
    : verb_(std::move(verb)), total_(total), step_(step), onTerminal_(isatty(STDERR_FILENO) == 1) {}

ProgressLine::~ProgressLine() { clear(); }

void ProgressLine::show(std::size_t done) {
  if (!onTerminal_ || (done % step_ != 0 && done != total_)) return;
  std::cerr << "\r\033[K" << verb_ << ' ' << done << " of " << total_ << std::flush;
  noteProgressLine(true);
}

void ProgressLine::clear() {
  if (!onTerminal_) return;
  std::cerr << "\r\033[K" << std::flush;
  noteProgressLine(false);
}

}  // namespace tagdeck::cli
