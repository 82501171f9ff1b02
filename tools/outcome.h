#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tagdeck/RE3.h"

namespace tagdeck::cli {

// The exit statuses of the command.
enum ExitStatus : int { kSuccess = 0, kFailure = 1, kUsageError = 2 };

// A wrong command line: reported as one line, nothing done, status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whether anything the command did reported a failure.
class Outcome {
 public:
  void fail() noexcept { failed_ = true; }
  bool failed() const noexcept { return failed_; }
  int status() const noexcept { return failed_ ? kFailure : kSuccess; }

 private:
  bool failed_ = false;
};

// "error <number>: <description>[: <path>]", without the line end.
std::string errorLine(int32_t number, std::string_view description, std::string_view path);

// The error line on standard error.
void printErrorLine(int32_t number, std::string_view description, std::string_view path);

// Runs one call into the library; the error line of an error it raises, if any.
std::optional<std::string> callError(std::string_view path, const std::function<void()>& call);

// Runs one call into the library; an error it raises becomes an error line and a failure.
bool runCall(Outcome& outcome, std::string_view path, const std::function<void()>& call);

// ReadRE3 raises nothing: why it could not read its file, if it could not, becomes an error
// line and a failure. True when the read went through.
bool readWentThrough(Outcome& outcome, std::string_view path, const RE3& control);

// "sError <code>", followed by ": <reason>" when the control gives one.
std::string sErrorLine(int16_t code, const RE3& control);

// While alive, each sError event of the control is a stderr line "sError <code>", followed by
// ": <reason>" when the control gives one, and a failure.
class EventReporter {
 public:
  EventReporter(RE3& control, Outcome& outcome);
  ~EventReporter();
  EventReporter(const EventReporter&) = delete;
  EventReporter& operator=(const EventReporter&) = delete;

 private:
  RE3& control_;
  int connection_;
};

// Standard output written in large blocks: records wait in memory rather than going out
// one write each. Every message on standard error flushes it first, so the two streams
// stay in order.
class BlockOutput {
 public:
  void add(std::string_view text);
  void flush();

 private:
  std::string buffer_;
};

// The command's one standard output.
BlockOutput& standardOutput();

// A message line on standard error, after what standard output holds so far.
void printMessageLine(std::string_view line);

// A new control, created by its class identifier as an embedding application would.
std::unique_ptr<RE3> newControl();

}  // namespace tagdeck::cli
