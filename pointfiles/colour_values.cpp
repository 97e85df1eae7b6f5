#include "pointfiles/colour_values.h"

#include <cmath>

namespace lumivex {

std::uint8_t ColourByteOf255(double value) {
  // NaN fails the first test; the comparisons keep the conversion in range.
  if (!(value > 0.0)) return 0;
  if (value >= 255.0) return 255;
  return static_cast<std::uint8_t>(std::nearbyint(value));
}

std::uint8_t ColourByteOfUnit(double value) { return ColourByteOf255(value * 255.0); }

// Both quotients are of integers below 2^53 whose exact value lies at least 1 / (2 largest) from
// any half unless it is one: the double quotient rounds to the same integer as the exact one.
std::uint8_t ColourByteOfUnsigned(std::uint64_t value, std::uint64_t largest) {
  if (largest == 0) return 0;
  if (value >= largest) return 255;
  return ColourByteOf255(static_cast<double>(value) * 255.0 / static_cast<double>(largest));
}

std::uint8_t ColourByteOfSigned(std::int64_t value, std::int64_t smallest, std::int64_t largest) {
  if (largest <= smallest) return 0;
  if (value <= smallest) return 0;
  const auto span = static_cast<std::uint64_t>(largest) - static_cast<std::uint64_t>(smallest);
  return ColourByteOfUnsigned(
      static_cast<std::uint64_t>(value) - static_cast<std::uint64_t>(smallest), span);
}

}  // namespace lumivex
