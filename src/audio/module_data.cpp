/*
 * Defines WavInfo and TagV1Error, one zero-initialised copy per thread.
 */
#include "audio/mod1.h"

namespace tagdeck {

thread_local WavInfoRecord WavInfo;
thread_local int16_t TagV1Error = 0;

}  // namespace tagdeck
