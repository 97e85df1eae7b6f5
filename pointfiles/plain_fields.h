// Plain lines judged and converted on bit masks, a bit per byte of a line of at most 64 bytes:
// numbers without exponents between blanks, tabs and commas, what most lines of a point file are.
// The masks come from one line's bytes (text_formats.cpp) or from a window of the masks of a
// whole buffer (plain_lines.cpp): both then follow these rules, and so give the same results.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace lumivex {

// Where the fields of a plain line lie: a bit per byte of the line.
struct TPlainFields {
  std::uint64_t Starts = 0;  // the first byte of each field
  std::uint64_t Ends = 0;    // the last byte of each field
  std::uint64_t Points = 0;  // every "."
  std::uint64_t Signs = 0;   // every "-" and "+", each first in its field
  std::uint64_t Minus = 0;   // every "-"
};

// The bytes of a line by kind, none past its end.
struct TPlainBytes {
  std::uint64_t Digits = 0;
  std::uint64_t Points = 0;
  std::uint64_t Signs = 0;
  std::uint64_t Minus = 0;
  std::uint64_t Others = 0;  // neither of those nor a separator
};

// Whether the bytes are those of plain numbers between separators, and where their fields lie.
[[gnu::always_inline]] inline bool JudgePlainBytes(const TPlainBytes& bytes, TPlainFields& plain) {
  if (bytes.Others != 0) return false;
  const std::uint64_t field = bytes.Digits | bytes.Points | bytes.Signs;
  const std::uint64_t starts = field & ~(field << 1);
  const std::uint64_t ends = field & ~(field >> 1);
  // A sign only first in its field, and a digit in every field: no field ends in its sign, or
  // in a point that is first or follows the sign.
  if ((bytes.Signs & ~starts) != 0 || (ends & bytes.Signs) != 0) return false;
  if ((ends & bytes.Points & (starts | (bytes.Signs << 1))) != 0) return false;
  // One point at most per field: no point follows a point directly or after a run of digits.
  // Adding a bit at the start of each digit run that follows a point carries through the run to
  // the byte after it.
  const std::uint64_t afterPoints = (bytes.Points << 1) & bytes.Digits;
  const std::uint64_t pastRuns = (bytes.Digits + afterPoints) & ~bytes.Digits;
  if (((bytes.Points << 1) & bytes.Points) != 0 || (pastRuns & bytes.Points) != 0) return false;
  plain = {starts, ends, bytes.Points, bytes.Signs, bytes.Minus};
  return true;
}

// The value of the first `count` (0-7) bytes of `word`, decimal digits, the first the most
// significant: the digits moved to the word's top, zeros below them, then pairs, fours and
// eights of digits combined by three multiplications.
inline std::uint64_t DigitsValue(std::uint64_t word, unsigned count) {
  static constexpr std::uint64_t Kept[8] = {
      0, 0xFF, 0xFFFF, 0xFFFFFF, 0xFFFFFFFF, 0xFFFFFFFFFF, 0xFFFFFFFFFFFF, 0xFFFFFFFFFFFFFF};
  // No digit keeps nothing, whatever the shift.
  static constexpr unsigned Shift[8] = {0, 56, 48, 40, 32, 24, 16, 8};
  std::uint64_t digits = ((word - 0x3030303030303030ULL) & Kept[count]) << Shift[count];
  digits = digits * 10 + (digits >> 8);
  return (((digits & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
          (((digits >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
         32;
}

inline std::uint64_t LoadWord(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// A whole number below 2^52 as a double, exactly: its bits under the exponent of 2^52, less
// 2^52. The conversion instruction would keep the upper half of the register it writes, and so
// wait for the division that last wrote it, chaining the divisions of every field one after the
// other.
inline double WholeToDouble(std::uint64_t whole) {
  constexpr double TwoTo52 = 4503599627370496.0;
  return std::bit_cast<double>(whole | std::bit_cast<std::uint64_t>(TwoTo52)) - TwoTo52;
}

inline constexpr std::uint64_t WholePowersOfTen[8] = {1,     10,     100,     1000,
                                                      10000, 100000, 1000000, 10000000};
inline constexpr double PowersOfTen[8] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};

// The number of a plain field whose first byte is `first` and last `last` of the line, when it
// has at most seven digits before its point and seven after: exactly the value ConvertNumber
// (numbers.h) gives, the digits as one whole number (exact below 2^53) divided once by an exact
// power of ten. Without a branch on its sign or its lengths, which vary at random from field to
// field. Reads up to eight bytes past the field.
inline bool ShortPlainNumber(const char* line, unsigned first, unsigned last,
                             const TPlainFields& plain, double& value) {
  const std::uint64_t negative = (plain.Minus >> first) & 1;
  const unsigned digits = first + static_cast<unsigned>((plain.Signs >> first) & 1);
  const std::uint64_t inField = (std::uint64_t{2} << last) - (std::uint64_t{1} << first);
  const std::uint64_t point = plain.Points & inField;
  const unsigned at = point != 0 ? static_cast<unsigned>(__builtin_ctzll(point)) : last + 1;
  const unsigned whole = at - digits;
  const unsigned decimals = point != 0 ? last - at : 0;
  if (whole > 7 || decimals > 7) return false;
  const std::uint64_t all =
      DigitsValue(LoadWord(line + digits), whole) * WholePowersOfTen[decimals] +
      DigitsValue(LoadWord(line + at + 1), decimals);
  const double magnitude = WholeToDouble(all) / PowersOfTen[decimals];
  value = std::bit_cast<double>(std::bit_cast<std::uint64_t>(magnitude) ^ (negative << 63));
  return true;
}

// The first and last byte of each of the line's first three fields, from the masks of its
// classification; false when it has fewer than three.
[[gnu::always_inline]] inline bool FirstThreeFields(const TPlainFields& plain, unsigned (&first)[3],
                                                    unsigned (&last)[3]) {
  std::uint64_t starts = plain.Starts;
  std::uint64_t ends = plain.Ends;
  for (int i = 0; i < 3; ++i) {
    if (starts == 0) return false;
    first[i] = static_cast<unsigned>(__builtin_ctzll(starts));
    last[i] = static_cast<unsigned>(__builtin_ctzll(ends));
    starts &= starts - 1;
    ends &= ends - 1;
  }
  return true;
}

// x y z of a plain line whose first three fields are short numbers, each converted from the
// field masks on its own: finding each field from the end of the digits before it would make one
// long chain of loads through the line. False says nothing: the full rule decides.
[[gnu::always_inline]] inline bool ShortPlainXyz(const char* line, const TPlainFields& plain,
                                                 double* values) {
  unsigned first[3];
  unsigned last[3];
  if (!FirstThreeFields(plain, first, last)) return false;
  bool shortNumbers = true;
  for (int i = 0; i < 3; ++i) {
    shortNumbers &= ShortPlainNumber(line, first[i], last[i], plain, values[i]);
  }
  return shortNumbers;
}

}  // namespace lumivex
