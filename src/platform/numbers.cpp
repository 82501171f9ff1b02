#include "platform/numbers.h"

#include <langinfo.h>
#include <locale.h>

#include <cmath>
#include <limits>

#include "tagdeck/error.h"

namespace tagdeck::platform {
namespace {

template <typename Int>
Int roundHalfEven(double value) {
  double rounded = std::nearbyint(value);  // the default rounding mode is to nearest, ties to even
  if (!(rounded >= std::numeric_limits<Int>::min() && rounded <= std::numeric_limits<Int>::max())) {
    raise(errOverflow);
  }
  return static_cast<Int>(rounded);
}

}  // namespace

int16_t roundToInt16(double value) { return roundHalfEven<int16_t>(value); }

int32_t roundToInt32(double value) { return roundHalfEven<int32_t>(value); }

namespace {

std::string localeDecimalSeparator() {
  locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (numeric == static_cast<locale_t>(0)) return ".";
  std::string separator = nl_langinfo_l(RADIXCHAR, numeric);
  freelocale(numeric);
  return separator.empty() ? "." : separator;
}

}  // namespace

// The environment's locale does not change while the process runs: it is looked up once.
const std::string& decimalSeparator() {
  static const std::string separator = localeDecimalSeparator();
  return separator;
}

}  // namespace tagdeck::platform
