#pragma once

#include <exception>
#include <optional>

#include "tagdeck/error.h"

namespace tagdeck::platform {

// Runs work that reports its failure as a result rather than raising it: the error it
// raised, or none when it completed.
template <typename Work>
std::optional<RuntimeError> failureOf(Work&& work) {
  try {
    work();
    return std::nullopt;
  } catch (const RuntimeError& error) {
    return error;
  } catch (const std::exception&) {
    // The standard library fails here only for lack of memory (bad_alloc, length_error).
    return RuntimeError(errOutOfMemory);
  }
}

}  // namespace tagdeck::platform
