/*
 * Builds the runtime errors the library throws: a number, a source naming kind and routine, and a
 * description that defaults to the standard text for the number. raise is the single throw point
 * the frames call.
 */
#include "tagdeck/error.h"

namespace tagdeck {

std::string_view standardDescription(int32_t number) {
  switch (number) {
    case errInvalidCall: return "Invalid procedure call or argument";
    case errOverflow: return "Overflow";
    case errOutOfMemory: return "Out of memory";
    case errSubscriptOutOfRange: return "Subscript out of range";
    case errDivisionByZero: return "Division by zero";
    case errTypeMismatch: return "Type mismatch";
    case errFileNotFound: return "File not found";
    case errDeviceIO: return "Device I/O error";
    case errFileAlreadyExists: return "File already exists";
    case errPermissionDenied: return "Permission denied";
    case errPathFileAccess: return "Path/File access error";
    // Any number not listed above, application-defined ones included, gets this generic text.
    default: return "Application-defined or object-defined error";
  }
}

// An empty description picks the standard text. description_ is then read back from what(), so it
// equals the message the base class holds.
RuntimeError::RuntimeError(int32_t number, std::string source, std::string description)
    : std::runtime_error(description.empty() ? std::string(standardDescription(number)) : description),
      number_(number),
      source_(std::move(source)),
      description_(what()) {}

// The delegated call passes no description, so the standard text for number is used and the system
// error is attached afterwards.
RuntimeError::RuntimeError(int32_t number, std::string source, std::error_code systemError)
    : RuntimeError(number, std::move(source)) {
  systemError_ = systemError;
}

RuntimeError::~RuntimeError() = default;

// Copies the number, description and system error, and replaces only the source.
RuntimeError RuntimeError::withSource(std::string source) const {
  RuntimeError error(number_, std::move(source), description_);
  error.systemError_ = systemError_;
  return error;
}

void raise(int32_t number, std::string source) { throw RuntimeError(number, std::move(source)); }

}  // namespace tagdeck
