#include "objfile/number_text.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <system_error>

namespace lumivex {

namespace {

// Longer text is refused whole by the conversion the format was defined with, which then
// falls back to the first 255 characters.
constexpr std::size_t MaxConvertedLength = 255;

bool IsSign(char c) { return c == '-' || c == '+'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whole numbers up to 2^53 and powers of ten up to 10^22 are exact doubles, so their quotient
// is rounded once and equals the correctly rounded value that from_chars gives.
constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The value of plain "digits[.digits]" text with few enough digits to be computed exactly;
// false for anything else.
bool ConvertShortDecimal(std::string_view text, double& value) {
  constexpr std::size_t MaxDigits = 15;  // any 15 digits stay below 2^53
  std::uint64_t digits = 0;
  std::size_t digitCount = 0;
  std::size_t decimals = 0;
  bool point = false;
  for (const char c : text) {
    if (IsDigit(c) && digitCount < MaxDigits) {
      digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
      ++digitCount;
      decimals += point ? 1 : 0;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (digitCount == 0) return false;
  value = static_cast<double>(digits) / ExactPowersOfTen[decimals];
  return true;
}

// The value of the longest prefix of `text` that is an unsigned decimal with at most one point;
// false when there is none (no digit, or a sign first).
bool ConvertUnsigned(std::string_view text, double& value) {
  if (ConvertShortDecimal(text, value)) return true;
  // Neither a sign nor an exponent may follow here: the caller took the one sign, and the
  // format knows no exponent.
  if (text.empty() || IsSign(text.front())) return false;
  const auto result =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  return result.ec == std::errc();
}

}  // namespace

bool IsNumber(std::string_view text) {
  int signs = 0;
  int points = 0;
  for (const char c : text) {
    if (IsSign(c)) {
      ++signs;
    } else if (c == '.') {
      ++points;
    } else if (!IsDigit(c)) {
      return false;
    }
    if (signs > 1 || points > 1) return false;
  }
  return signs == 0 || IsSign(text.front());
}

double ParseNumber(std::string_view text) {
  text = text.substr(0, MaxConvertedLength);
  if (text.empty()) return 0.0;
  // from_chars takes no "+", and a sign must not hide a second one behind it ("--1" is 0).
  const bool negative = text.front() == '-';
  if (IsSign(text.front())) text.remove_prefix(1);
  double magnitude = 0.0;
  // Text without a convertible number is a plain 0, never a negative zero.
  if (!ConvertUnsigned(text, magnitude)) return 0.0;
  return negative ? -magnitude : magnitude;
}

}  // namespace lumivex
