#pragma once

#include <cstdint>
#include <string>

namespace tagdeck::platform {

// Whole-number conversions of computed values: halves go to the even neighbour, a value
// outside the target type's range is an overflow error (6).
int16_t roundToInt16(double value);
int32_t roundToInt32(double value);

// The decimal separator of the locale the environment selects (LC_ALL, LC_NUMERIC, LANG);
// "." in the C and POSIX locales and when the locale is not available.
const std::string& decimalSeparator();

}  // namespace tagdeck::platform
