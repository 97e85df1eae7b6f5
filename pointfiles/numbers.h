// The numbers of OBJ, XYZ/CSV and ASCII PLY files: an optional sign, digits with an optional
// fraction (at least one digit in all: "5.", ".5"), an optional exponent "e" or "E" with an
// optional sign and at least one digit. No "inf", "nan", hexadecimal, blanks or thousands
// separators.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lumivex {

struct TNumberText {
  const char* End = nullptr;  // just past the number; null when none starts here
  bool Finite = false;        // the value is a finite double (underflow counts as finite)
};

inline bool IsDecimalDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// The run of decimal digits at `p`, eight bytes at a time: a file's numbers are short, and a
// byte loop mispredicts at the end of every run. Reads up to seven bytes past the run's end.
inline const char* SkipDigits(const char* p) {
  for (;;) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    // A byte is a digit when its value less '0' is below 10: with the top bit of every byte set,
    // subtracting 10 cannot borrow from the next byte.
    const std::uint64_t offset = word ^ 0x3030303030303030ULL;
    const std::uint64_t below = (offset | 0x8080808080808080ULL) - 0x0A0A0A0A0A0A0A0AULL;
    const std::uint64_t notDigit = (below | offset) & 0x8080808080808080ULL;
    if (notDigit != 0) {
      if constexpr (std::endian::native == std::endian::little) {
        return p + __builtin_ctzll(notDigit) / 8;
      } else {
        return p + __builtin_clzll(notDigit) / 8;
      }
    }
    p += sizeof word;
  }
}

// What follows the plain digits of a number: its exponent, or a size that may overflow.
TNumberText ScanNumberTail(const char* digits, const char* intEnd, const char* p);

// The number that starts at `p`, read up to the first byte that cannot continue it, which the
// caller guarantees to exist, with eight readable bytes after it (a line of the scanner ends in
// such a byte, and its buffer has room past its end); with `decimalComma`, a "," may stand for
// the point. Decides finiteness without converting. Inline: every field of every line
// of a file passes here.
inline TNumberText ScanNumber(const char* p, bool decimalComma) {
  if (*p == '-' || *p == '+') ++p;
  const char* const digits = p;
  p = SkipDigits(p);
  const char* const intEnd = p;
  std::size_t fractionDigits = 0;
  if (*p == '.' || (decimalComma && *p == ',')) {
    const char* const fraction = ++p;
    p = SkipDigits(p);
    fractionDigits = static_cast<std::size_t>(p - fraction);
  }
  if (intEnd == digits && fractionDigits == 0) return {};
  // Below 10^308 every plain number is finite.
  constexpr long LargestDoubleDigits = 309;
  if (*p != 'e' && *p != 'E' && intEnd - digits < LargestDoubleDigits) return {p, true};
  return ScanNumberTail(digits, intEnd, p);
}

// The value of a number ScanNumber accepted at [begin, end), correctly rounded; a decimal comma
// is turned into a point in place. A value below the smallest double is a zero of its sign; one
// above the largest is an infinity.
double ConvertNumber(char* begin, char* end);

}  // namespace lumivex
