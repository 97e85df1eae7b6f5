/*
 * Turns the lines of an ASCII body into points in one walk: the scanner hands out a line,
 * FindValues picks out the words its slots need, and TakeLinePoint judges and converts them for
 * the collector. The words point into the scanner's buffer, so they hold only until the next line
 * is asked for. A whole line counts towards the header's points even when its coordinates make no
 * point.
 */
#include "pointfiles/pcd_ascii_body.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <limits>

#include "files/line_scanner.h"
#include "pointfiles/numbers.h"
#include "pointfiles/pcd_values.h"

namespace lumivex {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One value of a line, its bytes in the scanner's buffer; the byte at End cannot continue a
// number (a blank, or the line's end).
struct TWord {
  char* Begin = nullptr;
  char* End = nullptr;
};

using TSlotWords = std::array<TWord, PcdSlotCount>;

enum class TLineShape : std::uint8_t { Empty, Short, Whole };

// Finds the values of the slots on `line`.
TLineShape FindValues(const TLine& line, const TPcdHeader& header, const TPcdSlotOrder& order,
                      TSlotWords& words) {
  // `index` counts the words of the line, `next` the slots already found.
  std::uint64_t index = 0;
  std::size_t next = 0;
  for (char* p = line.Begin; index < header.ValueCount; ++index) {
    while (p != line.End && IsBlank(*p)) ++p;
    if (p == line.End) break;
    char* const begin = p;
    while (p != line.End && !IsBlank(*p)) ++p;
    // The last word of a line longer than the buffer may go on past it.
    if (p == line.End && line.Truncated) break;
    // One comparison per word is enough because the slots are expected in rising ValueIndex. With
    // slots at values 0, 1, 2 and 4, word 3 is passed over and word 4 fills the fourth slot.
    if (next < order.Count && header.Slots[order.Slot[next]].ValueIndex == index) {
      words[order.Slot[next++]] = {begin, p};
    }
  }
  if (index == 0 && !line.Truncated) return TLineShape::Empty;
  // A truncated line may show fewer words than the record, as its rest was never split, but each
  // slot's word must have been found.
  if (next < order.Count || (index < header.ValueCount && !line.Truncated)) {
    return TLineShape::Short;
  }
  return TLineShape::Whole;
}

bool IsNumber(const TWord& word, bool& finite) {
  // The scan has to stop exactly at the word's end: "1.5x" stops at the x, and a word that starts
  // no number gives null.
  const TNumberText number = ScanNumber(word.Begin, false);
  finite = number.Finite;
  return number.End == word.End;
}

bool IsFiniteNumber(const TWord& word) {
  bool finite = false;
  return IsNumber(word, finite) && finite;
}

// Read as 64 bits so that signed and unsigned spellings both fit: "-1" and "4294967295" give the
// same bits. from_chars takes no leading "+", hence the step past it.
std::uint32_t ColourBits(const TWord& word) {
  const char* const from = *word.Begin == '+' ? word.Begin + 1 : word.Begin;
  const char* const digits = *from == '-' ? from + 1 : from;
  if (digits != word.End &&
      std::all_of(digits, static_cast<const char*>(word.End), IsDecimalDigit)) {
    std::int64_t value = 0;
    const auto result = std::from_chars(from, word.End, value);
    const bool inRange = result.ec == std::errc() &&
                         value >= std::numeric_limits<std::int32_t>::min() &&
                         value <= std::numeric_limits<std::uint32_t>::max();
    return inRange ? static_cast<std::uint32_t>(value) : 0;
  }
  if (!IsFiniteNumber(word)) return 0;
  return std::bit_cast<std::uint32_t>(PcdFloat(ConvertNumber(word.Begin, word.End)));
}

// Unlike a coordinate, a number beyond the double's range is let through here, converted as an
// infinity.
float Intensity(const TWord& word) {
  bool finite = false;
  if (!IsNumber(word, finite)) return std::numeric_limits<float>::quiet_NaN();
  return PcdFloat(ConvertNumber(word.Begin, word.End));
}

void TakeLinePoint(const TPcdHeader& header, const TSlotWords& words, TPointCollector& points) {
  // Judged before WantsNext, so that a line that is no point takes no turn of the collector; an
  // unwanted point is skipped without being converted.
  if (!IsFiniteNumber(words[PcdX]) || !IsFiniteNumber(words[PcdY]) ||
      !IsFiniteNumber(words[PcdZ])) {
    return;
  }
  if (!points.WantsNext()) return points.Skip();
  const double x = ConvertNumber(words[PcdX].Begin, words[PcdX].End);
  const double y = ConvertNumber(words[PcdY].Begin, words[PcdY].End);
  const double z = ConvertNumber(words[PcdZ].Begin, words[PcdZ].End);
  if (!header.HasColour && !header.HasIntensity) return points.Take(x, y, z);
  TPointExtras extras;
  if (header.HasColour) extras.Colour = PackedColour(ColourBits(words[PcdColour]));
  if (header.HasIntensity) extras.Intensity = Intensity(words[PcdIntensity]);
  points.Take(x, y, z, extras);
}

}  // namespace

TPcdFault WalkPcdAscii(TFileSource& source, const TPcdHeader& header, TPointCollector& points) {
  const TPcdSlotOrder order = PcdSlotsInFieldOrder(header);
  TLineScanner lines(source, header.BodyOffset);
  TLine line;
  TSlotWords words{};
  for (std::uint64_t met = 0; met < header.Points;) {
    if (!lines.Next(line)) return TPcdFault::TruncatedBody;
    switch (FindValues(line, header, order, words)) {
      // Goes on with the outer loop, so `met` does not rise.
      case TLineShape::Empty: continue;
      case TLineShape::Short: return TPcdFault::TruncatedBody;
      case TLineShape::Whole: break;
    }
    ++met;
    TakeLinePoint(header, words, points);
  }
  return TPcdFault::None;
}

}  // namespace lumivex
