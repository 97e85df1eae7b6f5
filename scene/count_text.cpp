#include "scene/count_text.h"

#include <charconv>
#include <cstddef>
#include <limits>

namespace lumivex {

std::string CountText(std::uint64_t count) {
  // Twenty digits hold the largest value.
  char digits[std::numeric_limits<std::uint64_t>::digits10 + 1];
  const char* end = std::to_chars(digits, digits + sizeof digits, count).ptr;
  const auto length = static_cast<std::size_t>(end - digits);
  std::string text;
  text.reserve(length + (length / 3) * (sizeof ThousandsSeparator - 1));
  for (std::size_t i = 0; i < length; ++i) {
    // A group starts wherever a multiple of three digits is left, except at the very start.
    if (i > 0 && (length - i) % 3 == 0) text += ThousandsSeparator;
    text += digits[i];
  }
  return text;
}

}  // namespace lumivex
