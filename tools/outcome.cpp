/*
 * Turns library failures into single stderr lines and marks each one in an Outcome. Errors arrive
 * three ways: exceptions caught by callError, a read failure kept on the control and checked by
 * readWentThrough, and sError events routed by EventReporter while it lives. Every line goes
 * through printMessageLine, which first flushes the shared BlockOutput so earlier stdout records
 * come before it.
 */
#include "outcome.h"

#include <iostream>
#include <new>

#include "tagdeck/error.h"

namespace tagdeck::cli {

std::string errorLine(int32_t number, std::string_view description, std::string_view path) {
  std::string line = "error " + std::to_string(number) + ": " + std::string(description);
  if (!path.empty()) line += ": " + std::string(path);
  return line;
}

void printErrorLine(int32_t number, std::string_view description, std::string_view path) {
  printMessageLine(errorLine(number, description, path));
}

std::optional<std::string> callError(std::string_view path, const std::function<void()>& call) {
  try {
    call();
    return std::nullopt;
  } catch (const RuntimeError& error) {
    return errorLine(error.number(), error.description(), path);
  } catch (const std::bad_alloc&) {
    return errorLine(errOutOfMemory, standardDescription(errOutOfMemory), path);
  }
}

bool runCall(Outcome& outcome, std::string_view path, const std::function<void()>& call) {
  std::optional<std::string> error = callError(path, call);
  if (!error) return true;
  printMessageLine(*error);
  outcome.fail();
  return false;
}

bool readWentThrough(Outcome& outcome, std::string_view path, const RE3& control) {
  const std::optional<RuntimeError>& failure = control.readFailure();
  if (!failure) return true;
  printErrorLine(failure->number(), failure->description(), path);
  outcome.fail();
  return false;
}

std::string sErrorLine(int16_t code, const RE3& control) {
  std::string line = "sError " + std::to_string(code);
  if (const std::string& reason = control.errorReason(); !reason.empty()) line += ": " + reason;
  return line;
}

EventReporter::EventReporter(RE3& control, Outcome& outcome)
    : control_(control), connection_(control.sError.connect([&control, &outcome](int16_t& code) {
        printMessageLine(sErrorLine(code, control));
        outcome.fail();
      })) {}

EventReporter::~EventReporter() { control_.sError.disconnect(connection_); }

namespace {
constexpr std::size_t kOutputBlock = 1 << 16;
}  // namespace

void BlockOutput::add(std::string_view text) {
  buffer_ += text;
  // The buffer is written whole once it reaches 65536 bytes (1 << 16), so a block can exceed that
  // by the last text added.
  if (buffer_.size() >= kOutputBlock) flush();
}

void BlockOutput::flush() {
  std::cout.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  std::cout.flush();
  buffer_.clear();
}

BlockOutput& standardOutput() {
  static BlockOutput output;
  return output;
}

void printMessageLine(std::string_view line) {
  standardOutput().flush();
  std::cerr << line << '\n';
}

std::unique_ptr<RE3> newControl() {
  auto control = createObject(kRE3ClassId);
  // An empty result from createObject becomes a std::runtime_error instead of a null pointer
  // returned.
  if (!control) throw std::runtime_error("the RE3 control could not be created");
  return control;
}

}  // namespace tagdeck::cli
