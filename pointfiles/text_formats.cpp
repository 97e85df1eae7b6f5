#include "pointfiles/text_formats.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "pointfiles/numbers.h"
#include "pointfiles/plain_fields.h"
#include "pointfiles/text_fields.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumivex {

namespace {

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

// Whether a line of at most 64 bytes holds only numbers without exponents between blanks and
// tabs (and commas, with `commaSeparates`), and where its fields lie.
[[gnu::always_inline]] inline bool ClassifyPlainFields(const TLine& line, bool commaSeparates,
                                                       TPlainFields& plain) {
#if defined(__SSE2__)
  const std::size_t length = static_cast<std::size_t>(line.End - line.Begin);
  if (length > 64 || length == 0) return false;
  std::uint64_t digits = 0, points = 0, signs = 0, minus = 0, separators = 0;
  const __m128i commas = _mm_set1_epi8(commaSeparates ? -1 : 0);
  for (std::size_t i = 0; i * 16 < length; ++i) {
    // Up to 72 bytes past the line's start lie in the scanner's buffer or its room after it.
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.Begin + 16 * i));
    // '0'..'9' moved to -128..-119, below every other byte in a signed compare.
    const __m128i digit =
        _mm_cmplt_epi8(_mm_add_epi8(bytes, _mm_set1_epi8(0x80 - '0')), _mm_set1_epi8(-128 + 10));
    const __m128i point = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('.'));
    const __m128i minusSign = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('-'));
    const __m128i sign = _mm_or_si128(minusSign, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('+')));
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
    minus |= bits(minusSign);
    separators |= bits(separator);
  }
  const std::uint64_t inLine = length == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << length) - 1;
  TPlainBytes kinds;
  kinds.Digits = digits & inLine;
  kinds.Points = points & inLine;
  kinds.Signs = signs & inLine;
  kinds.Minus = minus & inLine;
  kinds.Others = inLine & ~(kinds.Digits | kinds.Points | kinds.Signs | separators);
  return JudgePlainBytes(kinds, plain);
#else
  (void)line, (void)commaSeparates, (void)plain;
  return false;
#endif
}

// x y z of a plain line whose first three fields are short numbers. False says nothing: the full
// rule decides.
bool PlainXyzValues(const TLine& line, double* values) {
  // A field that ends at a long line's cut may go on past it.
  if (line.Truncated) return false;
  TPlainFields plain;
  return ClassifyPlainFields(line, true, plain) && ShortPlainXyz(line.Begin, plain, values);
}

}  // namespace

bool PlainNumberFields(const TLine& line, bool commaSeparates, int fields, bool orMore) {
  TPlainFields plain;
  if (!ClassifyPlainFields(line, commaSeparates, plain)) return false;
  // The number of fields, without a popcount (the baseline instruction set has none).
  std::uint64_t left = plain.Starts;
  for (int i = 0; i < fields; ++i) {
    if (left == 0) return false;
    left &= left - 1;
  }
  return left == 0 || orMore;
}

// Most lines are plain "x y z": they are taken by the blank rule and only their rest is searched
// for a ";" that would have made them a ";" line instead.
bool XyzLinePoint(TLine& line, double* values) {
  if (values == nullptr ? PlainNumberFields(line, true, 3, true) : PlainXyzValues(line, values)) {
    return true;
  }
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

namespace {

bool IsCoordinate(TTextRole role) {
  return role == TTextRole::X || role == TTextRole::Y || role == TTextRole::Z;
}

// Whether a number holds more than a sign and digits.
bool WrittenWithPointOrExponent(const TTextField& field) {
  for (const char* p = field.Begin; p != field.End; ++p) {
    if (!IsDecimalDigit(*p) && *p != '-' && *p != '+') return true;
  }
  return false;
}

// The value of a number field. Colours are mostly written as one to three digits: their value
// is that integer, exact, worked out without a loop whose length changes from field to field
// (the bytes read past a short field lie in its line or in the eight readable bytes after it).
inline double ValueOfExtra(const TTextField& field) {
  // The weight of each of the three bytes read, by length: those past the field weigh nothing.
  static constexpr unsigned Weights[4][3] = {{0, 0, 0}, {1, 0, 0}, {10, 1, 0}, {100, 10, 1}};
  const std::ptrdiff_t length = field.End - field.Begin;
  if (length >= 1 && length <= 3) {
    const auto digit = [&field](int i) {
      return static_cast<unsigned>(static_cast<unsigned char>(field.Begin[i])) - '0';
    };
    const unsigned a = digit(0), b = digit(1), c = digit(2);
    const bool digits = (a < 10) & ((length < 2) | (b < 10)) & ((length < 3) | (c < 10));
    const unsigned* const weight = Weights[length];
    if (digits) return a * weight[0] + b * weight[1] + c * weight[2];
  }
  return ConvertNumber(field.Begin, field.End);
}

void TakeExtra(const TTextField& field, const TNumberText& number, TTextRole role,
               TTextValues& extras) {
  const std::uint8_t bit = RoleBit(role);
  extras.Present |= bit;
  if (number.End == nullptr) return;
  extras.Numbers |= bit;
  extras.Values[static_cast<std::size_t>(role)] = ValueOfExtra(field);
  if ((bit & ColourRoles) != 0 && WrittenWithPointOrExponent(field)) extras.ColourDecimal = true;
}

// Steps over the fields before field `wanted` and reads that one; false when the line has no
// such whole field.
bool ReadFieldAt(TTextFields& fields, std::uint32_t& next, std::uint32_t wanted, TTextField& field,
                 TNumberText& number) {
  for (; next < wanted; ++next) {
    if (!fields.Next(field)) return false;
  }
  ++next;
  return fields.NextValue(field, number);
}

// A plain line (ClassifyPlainFields) under the columns, judged on its field masks: its x, y and
// z are finite numbers if it has their fields, and the fields of the other roles are found
// without a walk along the line. False says nothing: the full rule decides, and agrees wherever
// this says yes.
bool PlainColumnsPoint(const TLine& line, const TTextColumns& columns, TTextValues* extras) {
  TPlainFields plain;
  if (!ClassifyPlainFields(line, true, plain)) return false;
  std::uint64_t starts = plain.Starts;  // from the field of `index` on
  std::uint64_t ends = plain.Ends;
  std::uint32_t index = 0;
  int coordinatesLeft = 3;
  for (const TTextRole role : columns.InFieldOrder()) {
    const bool coordinate = IsCoordinate(role);
    if (!coordinate && extras == nullptr) {
      if (coordinatesLeft == 0) break;
      continue;
    }
    for (const std::uint32_t wanted = columns.FieldOf(role); index < wanted && starts != 0;
         ++index) {
      starts &= starts - 1;
      ends &= ends - 1;
    }
    if (starts == 0) return coordinatesLeft == 0;
    if (coordinate) {
      --coordinatesLeft;
      continue;
    }
    const std::uint64_t first = starts & (~starts + 1);
    const std::uint64_t last = ends & (~ends + 1);
    const std::uint64_t inField = (last << 1) - first;  // wraps to the top bits for a last byte 63
    const TTextField field{line.Begin + __builtin_ctzll(starts),
                           line.Begin + __builtin_ctzll(ends) + 1};
    const std::uint8_t bit = RoleBit(role);
    extras->Present |= bit;
    extras->Numbers |= bit;
    extras->Values[static_cast<std::size_t>(role)] = ValueOfExtra(field);
    if ((bit & ColourRoles) != 0 && (plain.Points & inField) != 0) extras->ColourDecimal = true;
  }
  return coordinatesLeft == 0;
}

}  // namespace

// A counting pass, which wants no coordinates, takes most lines on their field masks.
bool ColumnsLinePoint(TLine& line, const TTextColumns& columns, double* values,
                      TTextValues* extras) {
  if (values == nullptr && PlainColumnsPoint(line, columns, extras)) return true;
  if (extras != nullptr) *extras = {};
  TTextFields fields(line);
  TTextField field;
  TNumberText number;
  std::uint32_t next = 0;  // the index of the field Next gives
  int coordinatesLeft = 3;
  for (const TTextRole role : columns.InFieldOrder()) {
    const bool coordinate = IsCoordinate(role);
    // Without extras, nothing after the last coordinate matters.
    if (!coordinate && extras == nullptr) {
      if (coordinatesLeft == 0) break;
      continue;
    }
    // Every later role's field is missing too.
    if (!ReadFieldAt(fields, next, columns.FieldOf(role), field, number)) {
      return coordinatesLeft == 0;
    }
    if (!coordinate) {
      TakeExtra(field, number, role, *extras);
      continue;
    }
    if (number.End == nullptr || !number.Finite) return false;
    if (values != nullptr) {
      values[static_cast<std::size_t>(role)] = ConvertNumber(field.Begin, field.End);
    }
    --coordinatesLeft;
  }
  return coordinatesLeft == 0;
}

TObjVertex ObjLineVertex(TLine& line, double* values, double* colour) {
  char* p = SkipBlanks(line.Begin);
  if (*p != 'v' || p == line.End) return TObjVertex::None;
  ++p;
  if (!IsBlank(*p)) return TObjVertex::None;
  bool finite = false;
  p = ThreeSeparatedNumbers<IsBlank, SkipBlanks>(line, p, values, finite);
  if (p == nullptr || !finite) return TObjVertex::None;
  // The values past a long line's start are not seen: how many there are is not known.
  if (line.Truncated) return TObjVertex::Point;
  int count = 0;
  for (p = SkipBlanks(p); p != line.End; p = SkipBlanks(p)) {
    if (++count > 3) return TObjVertex::Point;
    const TNumberText number = ScanNumber(p, false);
    char* const numberEnd = const_cast<char*>(number.End);
    if (numberEnd == nullptr || (numberEnd != line.End && !IsBlank(*numberEnd))) {
      return TObjVertex::Point;
    }
    if (colour != nullptr) colour[count - 1] = ConvertNumber(p, numberEnd);
    p = numberEnd;
  }
  return count == 3 ? TObjVertex::ColouredPoint : TObjVertex::Point;
}

}  // namespace lumivex
