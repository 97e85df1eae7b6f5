#include "pointfiles/plain_lines.h"

#include "pointfiles/text_fields.h"
#include "pointfiles/text_formats.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumivex {

namespace {

// ---------------------------------------------------------------------------------------------
// The bytes of a run of lines, 64 at a time

// A bit per byte of 64: the line ends, and the bytes of plain numbers.
struct TByteKinds {
  std::uint64_t Ends = 0;    // CR, LF
  std::uint64_t Digits = 0;  // 0-9
  std::uint64_t Points = 0;  // "."
  std::uint64_t Signs = 0;   // "-", "+"
  std::uint64_t Others = 0;  // none of those, nor a blank, tab or comma
};

#if defined(__SSE2__)
std::uint64_t BitsOf(__m128i bytes, int group) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(bytes)))
         << (16 * group);
}
#endif

// The kinds of the 64 bytes at `p`, all readable; those from `valid` on are none.
TByteKinds KindsOf(const char* p, std::uint64_t valid) {
  TByteKinds kinds;
#if defined(__SSE2__)
  for (int group = 0; group < 4; ++group) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * group));
    const auto is = [&bytes](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
    // '0'..'9' moved to -128..-119, below every other byte in a signed compare.
    const __m128i digit =
        _mm_cmplt_epi8(_mm_add_epi8(bytes, _mm_set1_epi8(0x80 - '0')), _mm_set1_epi8(-128 + 10));
    const __m128i end = _mm_or_si128(is('\n'), is('\r'));
    const __m128i point = is('.');
    const __m128i sign = _mm_or_si128(is('-'), is('+'));
    const __m128i blank = _mm_or_si128(_mm_or_si128(is(' '), is('\t')), is(','));
    const __m128i known = _mm_or_si128(_mm_or_si128(digit, end), _mm_or_si128(point, sign));
    kinds.Ends |= BitsOf(end, group);
    kinds.Digits |= BitsOf(digit, group);
    kinds.Points |= BitsOf(point, group);
    kinds.Signs |= BitsOf(sign, group);
    kinds.Others |= BitsOf(_mm_or_si128(known, blank), group);
  }
  kinds.Others = ~kinds.Others;
#else
  for (int i = 0; i < 64; ++i) {
    const char c = p[i];
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (c == '\n' || c == '\r')
      kinds.Ends |= bit;
    else if (IsDecimalDigit(c))
      kinds.Digits |= bit;
    else if (c == '.')
      kinds.Points |= bit;
    else if (c == '-' || c == '+')
      kinds.Signs |= bit;
    else if (!IsXyzSeparator(c))
      kinds.Others |= bit;
  }
#endif
  kinds.Ends &= valid;
  kinds.Digits &= valid;
  kinds.Points &= valid;
  kinds.Signs &= valid;
  kinds.Others &= valid;
  return kinds;
}

// The bytes [from, 64) of a group, from < 64.
std::uint64_t BitsFrom(int from) { return ~std::uint64_t{0} << from; }
// The bytes [0, to] of a group.
std::uint64_t BitsUpTo(int to) { return (std::uint64_t{2} << to) - 1; }

// Up to three of the fields that start among `starts`.
int FieldsOf(std::uint64_t starts) {
  int count = 0;
  for (; starts != 0 && count < 3; starts &= starts - 1) ++count;
  return count;
}

// Judges the lines of a run by the bytes of 64 at a time: a line of at most MaxPlainLine bytes
// that holds only numbers without exponents between blanks, tabs and commas, three of them at
// least, is a point of the rule of XyzLinePoint (which reads its x y z from the first three, and
// finds no ";"); any other line is judged by that rule itself. The rules of such numbers, as
// ClassifyPlainFields (text_formats.cpp) checks them on one line, here over the whole run: a sign
// only first in its field and never last, one point at most, a digit in every field.
class TPlainJudge {
 public:
  // A field's number then has fewer digits than the largest double: it is finite.
  static constexpr std::ptrdiff_t MaxPlainLine = 300;

  TPlainJudge(TTextPiece& piece, std::uint64_t& index) : Piece(piece), Index(index) {}

  void Run(const TLines& lines) {
    // A run starts at a line start, after a line end: nothing crosses into it.
    LineStart = lines.Begin;
    LastField = LastPoints = LastSigns = LastStarts = RunCarry = 0;
    for (const char* group = lines.Begin; group < lines.End; group += 64) {
      const std::ptrdiff_t left = lines.End - group;
      Group(group, left >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << left) - 1);
    }
  }

  std::uint64_t Points = 0;

 private:
  // The bits of `mask` moved up by `by` bytes, the last bytes of the group before coming in.
  static std::uint64_t Up(std::uint64_t mask, std::uint64_t before, int by) {
    return (mask << by) | (before >> (64 - by));
  }

  void Group(const char* group, std::uint64_t valid) {
    const TByteKinds kinds = KindsOf(group, valid);
    const std::uint64_t field = kinds.Digits | kinds.Points | kinds.Signs;
    const std::uint64_t fieldBefore = Up(field, LastField, 1);
    const std::uint64_t starts = field & ~fieldBefore;
    const std::uint64_t after = ~field & fieldBefore & valid;  // the byte after each field
    const std::uint64_t pointBefore = Up(kinds.Points, LastPoints, 1);
    std::uint64_t bad = kinds.Others;
    bad |= kinds.Signs & ~starts;
    bad |= after & Up(kinds.Signs, LastSigns, 1);
    // A field of a point alone, or of a sign and a point.
    bad |= after & pointBefore & (Up(starts, LastStarts, 1) | Up(kinds.Signs, LastSigns, 2));
    bad |= kinds.Points & pointBefore;
    // A second point after the digits that follow a first: a bit added at the start of each such
    // run of digits carries through it to the byte after it.
    std::uint64_t pastRuns = 0;
    const bool carry =
        __builtin_add_overflow(kinds.Digits, pointBefore & kinds.Digits, &pastRuns) != 0;
    const bool carries = __builtin_add_overflow(pastRuns, RunCarry, &pastRuns) != 0 || carry;
    bad |= pastRuns & ~kinds.Digits & kinds.Points;
    RunCarry = carries ? 1 : 0;
    LastField = field;
    LastPoints = kinds.Points;
    LastSigns = kinds.Signs;
    LastStarts = starts;

    int from = 0;
    for (std::uint64_t ends = kinds.Ends; ends != 0; ends &= ends - 1) {
      const int at = __builtin_ctzll(ends);
      const std::uint64_t part = BitsFrom(from) & BitsUpTo(at);
      Line(const_cast<char*>(group) + at, (bad & part) != 0 || LineBad,
           Fields + FieldsOf(starts & part));
      from = at + 1;
    }
    if (from < 64) {
      LineBad = LineBad || (bad & BitsFrom(from)) != 0;
      Fields += FieldsOf(starts & BitsFrom(from));
    }
  }

  void Line(char* end, bool bad, int fields) {
    if (end != LineStart) {
      bool point = !bad && fields >= 3 && end - LineStart <= MaxPlainLine;
      if (!point) {
        TLine line;
        line.Begin = LineStart;
        line.End = end;
        point = XyzLinePoint(line, nullptr);
      }
      if (point) {
        ++Points;
      } else {
        Piece.Others.Note(Index);
      }
      ++Index;
    }
    LineStart = end + 1;
    LineBad = false;
    Fields = 0;
  }

  TTextPiece& Piece;
  std::uint64_t& Index;
  char* LineStart = nullptr;
  bool LineBad = false;
  int Fields = 0;  // up to three, of the line so far
  // The last group's kinds, for what crosses into this one. A run starts at a line start.
  std::uint64_t LastField = 0;
  std::uint64_t LastPoints = 0;
  std::uint64_t LastSigns = 0;
  std::uint64_t LastStarts = 0;
  std::uint64_t RunCarry = 0;
};

// Converts a line the collector wants and hands it over; false when it is no point.
bool TakePlainXyz(TLine& line, TPointCollector& points) {
  double xyz[3];
  if (!XyzLinePoint(line, xyz)) return false;
  points.Take(xyz[0], xyz[1], xyz[2]);
  return true;
}

// One non-empty line of the storing pass; false when a line the counting pass found to be a point
// is none now.
bool StoreLine(TLine& line, TOtherLines& others, TPointCollector& points, std::uint64_t& index) {
  const bool known = others.Known();
  const bool wasPoint = known && others.WasPoint(index++);
  if (known && !wasPoint) return true;
  if (!points.WantsNext()) {
    if (known || XyzLinePoint(line, nullptr)) points.Skip();
    return true;
  }
  return TakePlainXyz(line, points) || !known;
}

#if defined(__SSE2__)
// One bit per byte of the 64 at `p` that is a CR or an LF.
std::uint64_t LineEndBits(const char* p) {
  std::uint64_t bits = 0;
  for (int group = 0; group < 4; ++group) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * group));
    bits |= BitsOf(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')),
                                _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))),
                   group);
  }
  return bits;
}
#else
std::uint64_t LineEndBits(const char* p) {
  std::uint64_t bits = 0;
  for (int i = 0; i < 64; ++i) bits |= std::uint64_t{p[i] == '\n' || p[i] == '\r'} << i;
  return bits;
}
#endif

// The lines of a run, stored until the collector is complete; false as StoreLine.
bool StoreRun(const TLines& lines, TOtherLines& others, TPointCollector& points,
              std::uint64_t& index) {
  TLine line;
  line.Begin = lines.Begin;
  for (char* group = lines.Begin; group < lines.End; group += 64) {
    const std::ptrdiff_t left = lines.End - group;
    std::uint64_t ends = LineEndBits(group);
    if (left < 64) ends &= (std::uint64_t{1} << left) - 1;
    for (; ends != 0; ends &= ends - 1) {
      line.End = group + __builtin_ctzll(ends);
      if (line.End != line.Begin) {
        if (!StoreLine(line, others, points, index)) return false;
        if (points.Complete()) return true;
      }
      line.Begin = line.End + 1;
    }
  }
  return true;
}

void StoreAllLines(TLineScanner& lines, TOtherLines& others, TPointCollector& points) {
  TLines run;
  TLine line;
  std::uint64_t index = 0;
  while (!points.Complete()) {
    if (lines.NextLines(run)) {
      if (!StoreRun(run, others, points, index)) return;
      continue;
    }
    if (!lines.Next(line)) return;
    if (line.Begin != line.End && !StoreLine(line, others, points, index)) return;
  }
}

}  // namespace

void CountPlainXyzLines(TLineScanner& lines, TTextPiece& piece, std::uint64_t index) {
  TLines run;
  TLine line;
  TPlainJudge judge(piece, index);
  std::uint64_t points = 0;
  for (;;) {
    if (lines.NextLines(run)) {
      judge.Run(run);
      continue;
    }
    // A line longer than the buffer, or the last one without an end.
    if (!lines.Next(line)) break;
    if (line.Begin == line.End) continue;
    if (XyzLinePoint(line, nullptr)) {
      ++points;
    } else {
      piece.Others.Note(index);
    }
    ++index;
  }
  piece.Points += points + judge.Points;
}

// A collector of the pass's own, which no store into the table can reach: what it has met and
// stored stays in registers from line to line.
void StorePlainXyzLines(TLineScanner& lines, TOtherLines& others, TPointCollector& points) {
  TPointCollector own = points;
  StoreAllLines(lines, others, own);
  points = own;
}

}  // namespace lumivex
