#include "objfile/fixed_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "scene/int128.h"

namespace lumivex {

namespace {

constexpr std::uint64_t Million = 1000000;

// Above this the value times a million no longer fits 64 bits; such coordinates are rare
// enough to take the general path.
constexpr double FastLimit = 9e12;

// |value| times a million, rounded to the nearest integer with exact ties to even, computed
// without rounding error: |value| = m * 2^-k exactly, with m the integer significand read from
// the bits, so the product is the 128-bit integer m * 10^6 shifted right by k, and what the
// shift drops decides the rounding. Needs a finite |value| below FastLimit, where k >= 9.
std::uint64_t ScaledMicros(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(std::fabs(value));
  const auto biasedExponent = static_cast<int>(bits >> 52);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  // Subnormals have no hidden bit and the exponent of the smallest normal.
  const std::uint64_t significand =
      biasedExponent == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const int shift = biasedExponent == 0 ? 1074 : 1075 - biasedExponent;
  // The product is below 2^73: shifted further than that, it is under half a unit.
  if (shift > 74) return 0;
  const TUint128 product = static_cast<TUint128>(significand) * Million;
  const auto whole = static_cast<std::uint64_t>(product >> shift);
  const TUint128 dropped = product & ((TUint128{1} << shift) - 1);
  const TUint128 half = TUint128{1} << (shift - 1);
  const bool roundUp = dropped > half || (dropped == half && (whole & 1) != 0);
  return whole + (roundUp ? 1 : 0);
}

char* AppendSixDigits(char* out, std::uint64_t value) {
  for (int i = 5; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return out + 6;
}

}  // namespace

char* AppendFixed6(char* out, double value) {
  char* const end = out + MaxFixed6Length;
  if (!std::isfinite(value) || std::fabs(value) >= FastLimit) {
    return std::to_chars(out, end, value, std::chars_format::fixed, 6).ptr;
  }
  const std::uint64_t micros = ScaledMicros(value);
  if (std::signbit(value)) *out++ = '-';
  out = std::to_chars(out, end, micros / Million).ptr;
  *out++ = '.';
  return AppendSixDigits(out, micros % Million);
}

}  // namespace lumivex
