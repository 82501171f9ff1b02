#include "audio/base_conversion.h"

#include <cctype>
#include <cmath>

#include "tagdeck/error.h"

namespace tagdeck::audio {
namespace {

int digitValue(char c) {
  char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper >= '0' && upper <= '9') return upper - '0';
  if (upper >= 'A' && upper <= 'Z') return upper - 'A' + 10;
  return -1;
}

char digitCharacter(int value) { return value < 10 ? static_cast<char>('0' + value) : static_cast<char>('A' + value - 10); }

}  // namespace

double floatMod(double a, double b) {
  if (b == 0) raise(errDivisionByZero, "FloatMod");
  double quotient = a / b;
  if (!std::isfinite(quotient)) raise(errOverflow, "FloatMod");
  return a - std::floor(quotient) * b;
}

std::string convertBase(const std::string& text, int16_t fromBase, int16_t toBase) {
  const std::string kError = "Error";
  if (text.empty() || fromBase < 2 || fromBase > 36 || toBase < 1 || toBase > 36) return kError;

  double value = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    int digit = digitValue(text[i]);
    if (digit < 0 || digit >= fromBase) return kError;
    double position = static_cast<double>(text.size() - 1 - i);
    value += digit * std::pow(static_cast<double>(fromBase), position);
  }
  // A value too large for a double has no digits; in base 1 no value above 0 ever has.
  if (!std::isfinite(value) || (toBase == 1 && value > 0)) return kError;

  std::string result;
  do {
    double remainder = floatMod(value, toBase);
    // Digits of values past the precision of a double are not to be trusted.
    if (!(remainder >= 0 && remainder < toBase)) return kError;
    value = (value - remainder) / toBase;
    result.insert(result.begin(), digitCharacter(static_cast<int>(remainder)));
  } while (value > 0);
  return result;
}

}  // namespace tagdeck::audio
