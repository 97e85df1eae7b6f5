#include "pointfiles/text_formats.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "pointfiles/numbers.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumivex {

namespace {

// Every scan below stops at a line's End without looking at it: the byte there (CR, LF or NUL)
// is no blank, separator, digit or ";".
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsXyzSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }

char* SkipBlanks(char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}

char* SkipXyzSeparators(char* p) {
  while (IsXyzSeparator(*p)) ++p;
  return p;
}

// Three numbers, each followed by a separator or the end of the line; the last one must end
// inside a truncated line's start, so that it is whole. Returns the end of the third number, or
// null.
template <bool (*IsSeparator)(char), char* (*SkipSeparators)(char*)>
char* ThreeSeparatedNumbers(const TLine& line, char* p, double* values, bool& finite) {
  finite = true;
  for (int i = 0; i < 3; ++i) {
    p = SkipSeparators(p);
    const TNumberText number = ScanNumber(p, false);
    char* const numberEnd = const_cast<char*>(number.End);
    if (numberEnd == nullptr) return nullptr;
    if (numberEnd == line.End ? line.Truncated : !IsSeparator(*numberEnd)) return nullptr;
    finite = finite && number.Finite;
    if (values != nullptr) values[i] = ConvertNumber(p, numberEnd);
    p = numberEnd;
  }
  return p;
}

// A ";" line: three fields cut at ";", blanks around each ignored, "," or "." as the point.
bool SemicolonPoint(const TLine& line, double* values) {
  char* p = line.Begin;
  for (int i = 0; i < 3; ++i) {
    char* const fieldEnd = FindByte(p, line.End, ';');
    if (fieldEnd == line.End && (line.Truncated || i < 2)) return false;
    char* const first = SkipBlanks(p);
    const TNumberText number = ScanNumber(first, true);
    if (number.End == nullptr || !number.Finite) return false;
    char* const numberEnd = const_cast<char*>(number.End);
    if (SkipBlanks(numberEnd) != fieldEnd) return false;
    if (values != nullptr) values[i] = ConvertNumber(first, numberEnd);
    p = fieldEnd + 1;
  }
  return true;
}

bool HasSemicolon(const TLine& line, char* from) {
  return line.RestHasSemicolon || FindByte(from, line.End, ';') != line.End;
}

}  // namespace

bool PlainNumberFields(const TLine& line, bool commaSeparates, int fields, bool orMore) {
#if defined(__SSE2__)
  const std::size_t length = static_cast<std::size_t>(line.End - line.Begin);
  if (length > 64 || length == 0) return false;
  std::uint64_t digits = 0, points = 0, signs = 0, separators = 0;
  const __m128i commas = _mm_set1_epi8(commaSeparates ? -1 : 0);
  for (std::size_t i = 0; i * 16 < length; ++i) {
    // Up to 64 bytes past the line's start lie in the scanner's buffer or its margin.
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.Begin + 16 * i));
    // '0'..'9' moved to -128..-119, below every other byte in a signed compare.
    const __m128i digit =
        _mm_cmplt_epi8(_mm_add_epi8(bytes, _mm_set1_epi8(0x80 - '0')), _mm_set1_epi8(-128 + 10));
    const __m128i point = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('.'));
    const __m128i sign = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('-')),
                                      _mm_cmpeq_epi8(bytes, _mm_set1_epi8('+')));
    const __m128i separator =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                                  _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'))),
                     _mm_and_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')), commas));
    const int shift = static_cast<int>(16 * i);
    const auto bits = [shift](__m128i m) {
      return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(m))) << shift;
    };
    digits |= bits(digit);
    points |= bits(point);
    signs |= bits(sign);
    separators |= bits(separator);
  }
  const std::uint64_t inLine = length == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << length) - 1;
  digits &= inLine;
  points &= inLine;
  signs &= inLine;
  const std::uint64_t field = digits | points | signs;
  if ((field | (separators & inLine)) != inLine) return false;  // some other byte
  const std::uint64_t starts = field & ~(field << 1);
  const std::uint64_t ends = field & ~(field >> 1);
  // The number of fields, without a popcount (the baseline instruction set has none).
  std::uint64_t left = starts;
  for (int i = 0; i < fields; ++i) {
    if (left == 0) return false;
    left &= left - 1;
  }
  if (left != 0 && !orMore) return false;
  // A sign only first in its field, and a digit in every field: no field ends in its sign, or
  // in a point that is first or follows the sign.
  if ((signs & ~starts) != 0 || (ends & signs) != 0) return false;
  if ((ends & points & (starts | (signs << 1))) != 0) return false;
  // One point at most per field: no point follows a point directly or after a run of digits.
  // Adding a bit at the start of each digit run that follows a point carries through the run to
  // the byte after it.
  const std::uint64_t afterPoints = (points << 1) & digits;
  const std::uint64_t pastRuns = (digits + afterPoints) & ~digits;
  if (((points << 1) & points) != 0 || (pastRuns & points) != 0) return false;
  return true;
#else
  (void)line, (void)commaSeparates, (void)fields, (void)orMore;
  return false;
#endif
}

// Most lines are plain "x y z": they are taken by the blank rule and only their rest is searched
// for a ";" that would have made them a ";" line instead.
bool XyzLinePoint(TLine& line, double* values) {
  if (values == nullptr && PlainNumberFields(line, true, 3, true)) return true;
  bool finite = false;
  char* const third =
      ThreeSeparatedNumbers<IsXyzSeparator, SkipXyzSeparators>(line, line.Begin, values, finite);
  if (third != nullptr && (third == line.End || !HasSemicolon(line, third))) return finite;
  return HasSemicolon(line, line.Begin) && SemicolonPoint(line, values);
}

bool ObjLinePoint(TLine& line, double* values) {
  char* p = SkipBlanks(line.Begin);
  if (*p != 'v' || p == line.End) return false;
  ++p;
  if (!IsBlank(*p)) return false;
  bool finite = false;
  return ThreeSeparatedNumbers<IsBlank, SkipBlanks>(line, p, values, finite) != nullptr && finite;
}

}  // namespace lumivex
