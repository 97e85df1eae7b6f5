#include "pointfiles/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <system_error>

namespace lumivex {

namespace {

bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// Exponents beyond this decide nothing more: a number is a few million digits at most.
constexpr std::int64_t ExponentCap = 1'000'000'000;

// Decimal digits of the largest double's integer part.
constexpr std::int64_t LargestDoubleDigits = 309;

// The power of ten just above the value of the digits [begin, end) read as 0.ddd... with a point
// after the first `intDigits` of them: the value lies in [10^(m-1), 10^m). Nothing for all zeros.
bool MagnitudeOfDigits(const char* begin, const char* end, std::int64_t intDigits,
                       std::int64_t& magnitude) {
  std::int64_t position = intDigits;  // the point's place among the digits
  for (const char* p = begin; p != end; ++p) {
    if (!IsDigit(*p)) continue;  // the point itself
    if (*p != '0') {
      magnitude = position;
      return true;
    }
    --position;
  }
  return false;
}

// 2^1024 - 2^970, half an ulp above the largest double: it and anything above it round to
// infinity (the tie goes to the even neighbour, 2^1024).
constexpr std::string_view OverflowThreshold =
    "17976931348623158079372897140530341507993413271003782693617377898044496829276475094664901797"
    "75872070963302864166928879109465555478519404026306574886715058206819089020007083836762738548"
    "45817711531764475730270069855571366959622842914819860834936475292719074168444365510704342711"
    "559699508093042880177904174497792";
static_assert(OverflowThreshold.size() == LargestDoubleDigits);

// Whether the digits, whose value lies in [10^308, 10^309), stay below the threshold.
bool BelowOverflow(const char* begin, const char* end) {
  std::size_t matched = 0;
  bool leading = true;
  for (const char* p = begin; p != end; ++p) {
    if (!IsDigit(*p) || (leading && *p == '0')) continue;
    leading = false;
    if (matched == OverflowThreshold.size()) return false;  // a tie followed by more: above
    if (*p != OverflowThreshold[matched]) return *p < OverflowThreshold[matched];
    ++matched;
  }
  // A shorter equal start is below, as the threshold's last digit is not 0; all of it is a tie.
  return matched < OverflowThreshold.size();
}

}  // namespace

TNumberText ScanNumber(const char* p, const char* end, bool decimalComma) {
  if (p != end && (*p == '+' || *p == '-')) ++p;
  const char* const digitsStart = p;
  while (p != end && IsDigit(*p)) ++p;
  const std::int64_t intDigits = p - digitsStart;
  std::int64_t fractionDigits = 0;
  if (p != end && (*p == '.' || (decimalComma && *p == ','))) {
    const char* const fractionStart = ++p;
    while (p != end && IsDigit(*p)) ++p;
    fractionDigits = p - fractionStart;
  }
  if (intDigits + fractionDigits == 0) return {};
  const char* const digitsEnd = p;
  std::int64_t exponent = 0;
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '+' || *p == '-')) ++p;
    const char* const exponentStart = p;
    for (; p != end && IsDigit(*p); ++p) exponent = std::min(exponent * 10 + (*p - '0'), ExponentCap);
    if (p == exponentStart) return {};
    if (negative) exponent = -exponent;
  }
  TNumberText number{p, true};
  // Below 10^308 every value is finite, and underflow gives zero or a subnormal.
  if (exponent <= 0 && intDigits < LargestDoubleDigits) return number;
  std::int64_t magnitude = 0;
  if (!MagnitudeOfDigits(digitsStart, digitsEnd, intDigits, magnitude)) return number;
  magnitude += exponent;
  if (magnitude < LargestDoubleDigits) return number;
  if (magnitude > LargestDoubleDigits) {
    number.Finite = false;
    return number;
  }
  // Between 10^308 and 10^309: the digits against those of the rounding threshold.
  number.Finite = BelowOverflow(digitsStart, digitsEnd);
  return number;
}

double ConvertNumber(char* begin, char* end) {
  if (*begin == '+') ++begin;
  for (char* p = begin; p != end; ++p) {
    if (*p == ',') *p = '.';
  }
  double value = 0.0;
  const auto result = std::from_chars(begin, end, value);
  if (result.ec == std::errc::result_out_of_range) {
    // Out of range: from_chars leaves the value alone, so the magnitude says which way.
    const bool negative = *begin == '-';
    const TNumberText number = ScanNumber(begin, end, false);
    const double magnitude = number.Finite ? 0.0 : std::numeric_limits<double>::infinity();
    return negative ? -magnitude : magnitude;
  }
  return value;
}

}  // namespace lumivex
