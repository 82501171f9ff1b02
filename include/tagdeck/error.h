#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "tagdeck/export.h"

namespace tagdeck {

// Error numbers raised by calls; the texts are the system's own.
enum ErrorNumber : int32_t {
  errInvalidCall = 5,
  errOverflow = 6,
  errOutOfMemory = 7,
  errSubscriptOutOfRange = 9,
  errDivisionByZero = 11,
  errTypeMismatch = 13,
  errFileNotFound = 53,
  errDeviceIO = 57,
  errFileAlreadyExists = 58,
  errPermissionDenied = 70,
  errPathFileAccess = 75,
};

// The standard description of an error number ("Overflow", "File not found" ...).
TAGDECK_API std::string_view standardDescription(int32_t number);

// The one runtime error of the library: a number, the routine that raised it, a description,
// and for a failed system call the system's own reason beside the number it maps to.
class TAGDECK_API RuntimeError : public std::runtime_error {
 public:
  explicit RuntimeError(int32_t number, std::string source = {}, std::string description = {});
  RuntimeError(int32_t number, std::string source, std::error_code systemError);
  RuntimeError(const RuntimeError&) = default;
  RuntimeError& operator=(const RuntimeError&) = default;
  // Defined in the library, so that its type information is the library's own and an
  // embedder catches the same type the library throws.
  ~RuntimeError() override;

  int32_t number() const noexcept { return number_; }
  const std::string& source() const noexcept { return source_; }
  const std::string& description() const noexcept { return description_; }
  // Empty unless a system call failed ("No space left on device", "Is a directory" ...).
  const std::error_code& systemError() const noexcept { return systemError_; }

  // The same error raised again by another routine.
  RuntimeError withSource(std::string source) const;

 private:
  int32_t number_;
  std::string source_;
  std::string description_;
  std::error_code systemError_;
};

[[noreturn]] TAGDECK_API void raise(int32_t number, std::string source = {});

}  // namespace tagdeck
