/*
 * Counts each call that reaches before() and fails the chosen one.
 */
#include "support/faulty_file_system.h"

#include "tagdeck/error.h"

namespace tagdeck::testing {

void FaultyFileSystem::before(const char* operation) {
  // The count is raised first, so it is 1-based, and a failAt_ of 0 never matches.
  if (++calls_ == failAt_) throw RuntimeError(errDeviceIO, operation);
}

}  // namespace tagdeck::testing
