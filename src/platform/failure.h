#pragma once

#include <new>
#include <optional>
#include <string>

#include "tagdeck/error.h"

namespace tagdeck::platform {

// Runs work that reports its failure as a result rather than raising it: the error it
// raised, or none when it completed. Lack of memory is error 7; any other exception is a
// fault of the program, not of the file, and goes on to the caller.
template <typename Work>
std::optional<RuntimeError> failureOf(Work&& work) {
  try {
    work();
    return std::nullopt;
  } catch (const RuntimeError& error) {
    return error;
  } catch (const std::bad_alloc&) {
    return RuntimeError(errOutOfMemory);
  }
}

// Why an error happened in the system's own words when a system call failed, else its description.
inline std::string causeOf(const RuntimeError& error) {
  return error.systemError() ? error.systemError().message() : error.description();
}

}  // namespace tagdeck::platform
