#pragma once

#include <cstdint>
#include <string>

namespace tagdeck::audio {

// Rewrites a whole number written in one base (2-36) in another (1-36); "Error" for an
// empty text, a base out of range, a digit the base lacks, or a value a double cannot hold.
std::string convertBase(const std::string& text, int16_t fromBase, int16_t toBase);

// a - floor(a / b) * b; division by zero (11) for b = 0, overflow (6) when a / b is not finite.
double floatMod(double a, double b);

}  // namespace tagdeck::audio
