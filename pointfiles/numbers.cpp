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

bool IsDigit(char c) { return IsDecimalDigit(c); }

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

// Whole numbers below 2^53 and powers of ten up to 10^22 are exact doubles, so the quotient of
// the two is rounded once: it is the correctly rounded value, as from_chars gives it, and much
// quicker for the short numbers files are made of.
constexpr double ExactPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

bool ConvertShortDecimal(const char* p, const char* end, double& value) {
  constexpr int MaxDigits = 15;  // any 15 digits stay below 2^53
  const bool negative = *p == '-';
  if (negative) ++p;
  std::uint64_t digits = 0;
  int digitCount = 0;
  int decimals = 0;
  bool point = false;
  for (; p != end; ++p) {
    if (IsDigit(*p)) {
      if (++digitCount > MaxDigits) return false;
      digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
      decimals += point ? 1 : 0;
    } else if (!point && (*p == '.' || *p == ',')) {
      point = true;
    } else {
      return false;  // an exponent
    }
  }
  value = static_cast<double>(digits) / ExactPowersOfTen[decimals];
  if (negative) value = -value;
  return true;
}

}  // namespace

TNumberText ScanNumberTail(const char* digits, const char* intEnd, const char* p) {
  const char* const digitsEnd = p;
  std::int64_t exponent = 0;
  if (*p == 'e' || *p == 'E') {
    ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    const char* const exponentStart = p;
    for (; IsDecimalDigit(*p); ++p) exponent = std::min(exponent * 10 + (*p - '0'), ExponentCap);
    if (p == exponentStart) return {};
    if (negative) exponent = -exponent;
  }
  TNumberText number{p, true};
  std::int64_t magnitude = 0;
  if (!MagnitudeOfDigits(digits, digitsEnd, intEnd - digits, magnitude)) return number;
  magnitude += exponent;
  if (magnitude < LargestDoubleDigits) return number;
  if (magnitude > LargestDoubleDigits) {
    number.Finite = false;
    return number;
  }
  // Between 10^308 and 10^309: the digits against those of the rounding threshold.
  number.Finite = BelowOverflow(digits, digitsEnd);
  return number;
}

double ConvertNumber(char* begin, char* end) {
  if (*begin == '+') ++begin;
  double value = 0.0;
  if (ConvertShortDecimal(begin, end, value)) return value;
  for (char* p = begin; p != end; ++p) {
    if (*p == ',') *p = '.';
  }
  const auto result = std::from_chars(begin, end, value);
  if (result.ec == std::errc::result_out_of_range) {
    // Out of range: from_chars leaves the value alone, so the magnitude says which way.
    const bool negative = *begin == '-';
    const TNumberText number = ScanNumber(begin, true);
    const double magnitude = number.Finite ? 0.0 : std::numeric_limits<double>::infinity();
    return negative ? -magnitude : magnitude;
  }
  return value;
}

}  // namespace lumivex
