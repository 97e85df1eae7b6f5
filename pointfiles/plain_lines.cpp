#include "pointfiles/plain_lines.h"

#include <algorithm>
#include <span>
#include <vector>

#include "pointfiles/byte_kinds.h"
#include "pointfiles/plain_fields.h"
#include "pointfiles/plain_line_wide.h"
#include "pointfiles/plain_xyz_values.h"
#include "pointfiles/text_fields.h"
#include "pointfiles/text_formats.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumivex {

namespace {

// ---------------------------------------------------------------------------------------------
// The bytes of a run of lines, 64 at a time

// Calls visit(group, kinds) for each group of 64 bytes of the run in order, with the kinds of its
// bytes, those past the run none; stops when a visit returns false.
template <typename TVisit>
bool ForEachGroup(const TLines& lines, TVisit visit) {
  TByteKinds kinds[KindsChunk];
  for (const char* chunk = lines.Begin; chunk < lines.End; chunk += 64 * KindsChunk) {
    const std::size_t left = static_cast<std::size_t>(lines.End - chunk);
    const std::size_t groups = std::min(KindsChunk, (left + 63) / 64);
    ClassifyGroups(chunk, groups, kinds);
    for (std::size_t i = 0; i < groups; ++i) {
      const std::size_t inGroup = left - 64 * i;
      const std::uint64_t valid =
          inGroup >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << inGroup) - 1;
      KeepBytes(kinds[i], valid);
      if (!visit(chunk + 64 * i, kinds[i])) return false;
    }
  }
  return true;
}

// The bytes [from, 64) of a group, from < 64.
std::uint64_t BitsFrom(int from) { return ~std::uint64_t{0} << from; }
// The bytes [0, to] of a group.
std::uint64_t BitsUpTo(int to) { return (std::uint64_t{2} << to) - 1; }

// Up to three of the fields that start among `starts`, without a branch: a loop would end at a
// different step from line to line.
int FieldsOf(std::uint64_t starts) {
  const std::uint64_t second = starts & (starts - 1);
  const std::uint64_t third = second & (second - 1);
  return (starts != 0 ? 1 : 0) + (second != 0 ? 1 : 0) + (third != 0 ? 1 : 0);
}

// What a group of 64 bytes says of the plain lines through it, found once for the whole group
// rather than line by line: the bytes that make their line other than plain, the first byte of
// each field, the byte after each field and the last byte of each.
struct TGroupFields {
  std::uint64_t Bad = 0;
  std::uint64_t Starts = 0;
  std::uint64_t Afters = 0;
  std::uint64_t Lasts = 0;  // from the byte after each, once the next group's are known
};

// The fields of the groups of a run, one group after the other, by the rules of plain numbers as
// ClassifyPlainFields (text_formats.cpp) checks them on one line, here over whole groups: a sign
// only first in its field and never last, one point at most, a digit in every field.
class TGroupFieldsFinder {
 public:
  TGroupFields Next(const TByteKinds& kinds) {
    const std::uint64_t field = kinds.Digits | kinds.Points | kinds.Signs;
    const std::uint64_t fieldBefore = Up(field, LastField, 1);
    const std::uint64_t starts = field & ~fieldBefore;
    // Past the run's bytes nothing is a field: no byte after a field is wrongly seen there, and
    // none is needed, the run ending at a line end.
    const std::uint64_t after = ~field & fieldBefore;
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
    return {bad, starts, after};
  }

 private:
  // The bits of `mask` moved up by `by` bytes, the last bytes of the group before coming in.
  static std::uint64_t Up(std::uint64_t mask, std::uint64_t before, int by) {
    return (mask << by) | (before >> (64 - by));
  }

  std::uint64_t LastField = 0;
  std::uint64_t LastPoints = 0;
  std::uint64_t LastSigns = 0;
  std::uint64_t LastStarts = 0;
  std::uint64_t RunCarry = 0;
};

// Judges the lines of a run by the bytes of 64 at a time: a line of at most MaxPlainLine bytes
// that holds only numbers without exponents between blanks, tabs and commas, three of them at
// least, is a point of the rule of XyzLinePoint (which reads its x y z from the first three, and
// finds no ";"); any other line is judged by that rule itself. The numbers' rules are those of
// TGroupFieldsFinder.
class TPlainJudge {
 public:
  // A field's number then has fewer digits than the largest double: it is finite.
  static constexpr std::ptrdiff_t MaxPlainLine = 300;

  TPlainJudge(TTextPiece& piece, std::uint64_t& index) : Piece(piece), Index(index) {}

  void Run(const TLines& lines) {
    // A run starts at a line start, after a line end: nothing crosses into it.
    LineStart = lines.Begin;
    Finder = {};
    ForEachGroup(lines, [this](const char* group, const TByteKinds& kinds) {
      Group(group, kinds);
      return true;
    });
  }

  std::uint64_t Points = 0;

 private:
  void Group(const char* group, const TByteKinds& kinds) {
    const TGroupFields fields = Finder.Next(kinds);
    const std::uint64_t bad = fields.Bad;
    const std::uint64_t starts = fields.Starts;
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
  int Fields = 0;             // up to three, of the line so far
  TGroupFieldsFinder Finder;  // what crosses from group to group
};

// Converts a line the collector wants and hands it over; false when it is no point.
bool TakePlainXyz(TLine& line, TPointCollector& points) {
  double xyz[3];
  if (!XyzLinePoint(line, xyz)) return false;
  points.Take(xyz[0], xyz[1], xyz[2]);
  return true;
}

// One non-empty line of the storing pass, converted by `take(line, points)` when the collector
// wants it; false when a line the counting pass found to be a point is none now.
template <typename TTake>
bool StoreLine(TLine& line, TOtherLines& others, TPointCollector& points, std::uint64_t& index,
               TTake take) {
  const bool known = others.Known();
  const bool wasPoint = known && others.WasPoint(index++);
  if (known && !wasPoint) return true;
  if (!points.WantsNext()) {
    if (known || XyzLinePoint(line, nullptr)) points.Skip();
    return true;
  }
  return take(line, points) || !known;
}

bool StoreLine(TLine& line, TOtherLines& others, TPointCollector& points, std::uint64_t& index) {
  return StoreLine(line, others, points, index, TakePlainXyz);
}

#if defined(__SSE2__)
// One bit per byte of the 64 at `p` that is a CR or an LF.
std::uint64_t LineEndBits(const char* p) {
  std::uint64_t bits = 0;
  for (int group = 0; group < 4; ++group) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * group));
    const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')),
                                      _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')));
    bits |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(ends)))
            << (16 * group);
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

// The 64 bits of the two groups' masks from `from` (below 64) on: one double shift. Written as
// a shift of 128 bits, the masks went through the stack and the shift tested for 64 and more.
[[gnu::always_inline]] inline std::uint64_t Window(std::uint64_t low, std::uint64_t high,
                                                   unsigned from) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  __asm__("shrdq %%cl, %[high], %[low]" : [low] "+r"(low) : [high] "r"(high), "c"(from) : "cc");
  return low;
#else
  return (low >> from) | ((high << 1) << (63 - from));
#endif
}

// Whether a line of `length` bytes (1 to 64) that starts `from` bytes (below 64) into the group
// of `kinds` and `fields`, the next group's after them, and whose end is a byte with the
// judgement `endBad`, is plain with three fields at least; with its fields. Its bytes' judgement
// and fields come from the groups', a few bits each.
[[gnu::always_inline]] inline bool PlainLine(const TByteKinds* kinds, const TGroupFields* fields,
                                             unsigned from, unsigned length, std::uint64_t endBad,
                                             TPlainFields& plain) {
  const std::uint64_t inLine = length == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << length) - 1;
  const std::uint64_t bad = Window(fields[0].Bad, fields[1].Bad, from) & inLine;
  const std::uint64_t starts = Window(fields[0].Starts, fields[1].Starts, from) & inLine;
  const std::uint64_t second = starts & (starts - 1);
  const std::uint64_t third = second & (second - 1);
  plain.Starts = starts;
  plain.Ends = Window(fields[0].Lasts, fields[1].Lasts, from) & inLine;
  plain.Points = Window(kinds[0].Points, kinds[1].Points, from) & inLine;
  plain.Signs = Window(kinds[0].Signs, kinds[1].Signs, from) & inLine;
  plain.Minus = Window(kinds[0].Minus, kinds[1].Minus, from) & inLine;
  return (bad | endBad) == 0 && third != 0;
}

// The last byte of each field of the groups, from the byte after each: the first group's, the
// last group of the chunk before, now that the next group is known; the chunk's last group's
// last bit waits for the next chunk, none of the chunk's lines needing it.
void FindLasts(TGroupFields* fields, std::size_t groups) {
  for (std::size_t group = 0; group < groups; ++group) {
    fields[group].Lasts = (fields[group].Afters >> 1) | (fields[group + 1].Afters << 63);
  }
  fields[groups].Lasts = fields[groups].Afters >> 1;
}

// The line ends among `groups` groups of kinds, as offsets from the first group's start, in
// order; returns how many. Four are written for each group whatever it holds, the loop's length
// the same from group to group: a group of 64 bytes mostly ends one to three lines.
std::size_t LineEndsOf(const TByteKinds* kinds, std::size_t groups, std::uint16_t* ends) {
  std::size_t count = 0;
  for (std::size_t group = 0; group < groups; ++group) {
    std::uint64_t mask = kinds[group].Ends;
    const auto base = static_cast<std::uint16_t>(64 * group);
    std::size_t found = 0;
    for (int i = 0; i < 4; ++i) {
      const int at = mask != 0 ? __builtin_ctzll(mask) : 0;
      ends[count + static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(base + at);
      found += mask != 0 ? 1 : 0;
      mask &= mask - 1;
    }
    for (; mask != 0; mask &= mask - 1) {
      ends[count + found++] = static_cast<std::uint16_t>(base + __builtin_ctzll(mask));
    }
    count += found;
  }
  return count;
}

// Lines converted together: enough that the conversions of many lines overlap, few enough that
// the batch stays in the first-level cache.
constexpr std::size_t LineBatch = 64;

// Calls visit(line, xyz) for each non-empty line of a run in order, `xyz` its x y z when it is a
// plain line that converted, else null: the bytes classified by groups, the chunk's line ends
// listed, and its plain lines converted by batches from the kinds of their bytes, not classified
// again on their own. Stops when a visit returns false.
template <typename TVisit>
void ForEachLineOnKinds(const TLines& lines, TVisit visit) {
  // The last group of the chunk before, then the chunk's, then one that lines' windows read
  // only past their ends.
  TByteKinds kinds[KindsChunk + 2];
  TGroupFields fields[KindsChunk + 2];
  TGroupFieldsFinder finder;
  std::uint16_t ends[64 * KindsChunk + 4];
  TPlainLine plain[LineBatch];
  bool isPlain[LineBatch];
  bool converted[LineBatch];
  double xyz[LineBatch][3];
  char* lineBegin = lines.Begin;
  for (char* chunk = lines.Begin; chunk < lines.End; chunk += 64 * KindsChunk) {
    const std::size_t left = static_cast<std::size_t>(lines.End - chunk);
    const std::size_t groups = std::min(KindsChunk, (left + 63) / 64);
    ClassifyGroups(chunk, groups, kinds + 1);
    if (left < 64 * groups) KeepBytes(kinds[groups], (std::uint64_t{1} << (left % 64)) - 1);
    for (std::size_t group = 1; group <= groups; ++group) fields[group] = finder.Next(kinds[group]);
    FindLasts(fields, groups);
    const std::size_t count = LineEndsOf(kinds + 1, groups, ends);
    for (std::size_t first = 0; first < count; first += LineBatch) {
      const std::size_t batch = std::min(LineBatch, count - first);
      char* const batchBegin = lineBegin;
      std::size_t plainCount = 0;
      for (std::size_t k = 0; k < batch; ++k) {
        char* const lineEnd = chunk + ends[first + k];
        const std::ptrdiff_t length = lineEnd - lineBegin;
        // The group where the line starts, from 0 for the chunk before's last, and where it
        // ends.
        const std::ptrdiff_t begin = (lineBegin - chunk) + 64;
        const auto group = static_cast<std::size_t>(begin / 64);
        const std::size_t endGroup = ends[first + k] / 64u + 1;
        const std::uint64_t endBad = (fields[endGroup].Bad >> (ends[first + k] % 64u)) & 1;
        TPlainLine& next = plain[plainCount];
        isPlain[k] = length > 0 && length <= 64 &&
                     PlainLine(kinds + group, fields + group, static_cast<unsigned>(begin % 64),
                               static_cast<unsigned>(length), endBad, next.Fields);
        next.Begin = lineBegin;
        plainCount += isPlain[k] ? 1 : 0;
        lineBegin = lineEnd + 1;
      }
      PlainXyzOfLines(plain, plainCount, xyz, converted);
      lineBegin = batchBegin;
      std::size_t p = 0;
      for (std::size_t k = 0; k < batch; ++k) {
        TLine line;
        line.Begin = lineBegin;
        line.End = chunk + ends[first + k];
        lineBegin = line.End + 1;
        if (line.End == line.Begin) continue;
        const std::size_t at = p;
        p += isPlain[k] ? 1 : 0;
        if (!visit(line, isPlain[k] && converted[at] ? xyz[at] : nullptr)) return;
      }
    }
    kinds[0] = kinds[groups];
    fields[0] = fields[groups];
  }
}

// The lines of a run where the collector keeps every point, each converted from the kinds of its
// bytes where it can be, the other lines by the rule of one line. Stored until the collector is
// complete; false as StoreLine.
bool StoreRunOnKinds(const TLines& lines, TOtherLines& others, TPointCollector& points,
                     std::uint64_t& index) {
  bool same = true;
  ForEachLineOnKinds(lines, [&](TLine& line, const double* xyz) {
    const auto take = [xyz](TLine& judged, TPointCollector& to) {
      if (xyz == nullptr) return TakePlainXyz(judged, to);
      to.Take(xyz[0], xyz[1], xyz[2]);
      return true;
    };
    same = StoreLine(line, others, points, index, take);
    return same && !points.Complete();
  });
  return same;
}

// Where a pass that counts and stores at once puts its points: into a table from one entry on,
// with the hues of their entries, while it has room.
class TTableRoom {
 public:
  TTableRoom(std::span<TPoint3D> room, std::uint64_t firstEntry)
      : Room(room), Hue(static_cast<std::int32_t>(firstEntry % HueCycle)) {}
  bool Full() const { return Stored == Room.size(); }
  void Put(const double* xyz) {
    if (Full()) return;
    TPoint3D& point = Room[Stored];
    point.X = xyz[0];
    point.Y = xyz[1];
    point.Z = xyz[2];
    Commit();
  }
  // The next point's place, before Commit keeps it, and where its x, y and z go, three doubles:
  // once the room is full, `aside`.
  std::size_t Ticket() const { return Full() ? NoTicket : Stored; }
  double* Place(std::size_t ticket, double* aside) {
    return ticket == NoTicket ? aside : &Room[ticket].X;
  }
  void Commit() {
    if (Full()) return;
    Room[Stored++].Hue = Hue;
    Hue = NextHue(Hue);
  }
  std::size_t PointsStored() const { return Stored; }

 private:
  static constexpr std::size_t NoTicket = ~std::size_t{0};

  std::span<TPoint3D> Room;
  std::size_t Stored = 0;
  std::int32_t Hue;
};

// Or into a scratch buffer of coordinates that grows with the piece, for a piece whose place in
// the table is not known yet. Its entries are reused from piece to piece and only what it grows by
// is made anew; its count stays in a register from line to line, where the vector's own end went
// through memory at every point. Finish leaves it holding exactly the points put.
class TScratchRoom {
 public:
  explicit TScratchRoom(std::vector<TXyzValues>& scratch)
      : Scratch(&scratch), Data(scratch.data()), Room(scratch.size()) {}
  static bool Full() { return false; }
  void Put(const double* xyz) { Next() = {xyz[0], xyz[1], xyz[2]}; }
  std::size_t Ticket() {
    Next();
    return Count - 1;
  }
  double* Place(std::size_t ticket, double*) { return &Data[ticket].X; }
  static void Commit() {}
  void Finish() { Scratch->resize(Count); }

 private:
  TXyzValues& Next() {
    if (Count == Room) Grow();
    return Data[Count++];
  }
  void Grow() {
    Scratch->resize(std::max<std::size_t>(2 * Room, 4096));
    Data = Scratch->data();
    Room = Scratch->size();
  }

  std::vector<TXyzValues>* Scratch;
  TXyzValues* Data;
  std::size_t Room;
  std::size_t Count = 0;
};

// A line by the full rule, out of the loops' way: its x y z when it is a point (into `xyz`, unless
// it is null), else the line noted among the piece's others.
[[gnu::noinline]] bool PointOrNote(TLine& line, std::uint64_t index, TTextPiece& piece,
                                   double* xyz) {
  if (XyzLinePoint(line, xyz)) return true;
  piece.Others.Note(index);
  return false;
}

#if defined(LUMIVEX_WIDE_LINES)
// The line ends of `groups` groups of a run from `chunk`, `left` bytes of the run from there on,
// as offsets from `chunk`, in order; returns how many. The loads stop at the run's end; each half
// group's ends are packed by one compress and stored whole, the next half's written over the
// rest: `ends` has room for 32 past the last.
[[gnu::target(LUMIVEX_WIDE_TARGET)]] std::size_t WideLineEnds(const char* chunk, std::size_t left,
                                                              std::size_t groups,
                                                              std::uint16_t* ends) {
  __m512i places = _mm512_set_epi16(31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16,
                                    15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  const __m512i half = _mm512_set1_epi16(32);
  std::size_t count = 0;
  for (std::size_t group = 0; group < groups; ++group) {
    const std::size_t inGroup = left - 64 * group;
    const std::uint64_t valid = inGroup >= 64
                                    ? ~std::uint64_t{0}
                                    : _bzhi_u64(~std::uint64_t{0}, static_cast<unsigned>(inGroup));
    const __m512i bytes = _mm512_maskz_loadu_epi8(valid, chunk + 64 * group);
    const std::uint64_t mask = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\n')) |
                               _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\r'));
    const auto low = static_cast<__mmask32>(mask);
    const auto high = static_cast<__mmask32>(mask >> 32);
    _mm512_storeu_si512(ends + count, _mm512_maskz_compress_epi16(low, places));
    count += static_cast<std::size_t>(_mm_popcnt_u32(low));
    places = _mm512_add_epi16(places, half);
    _mm512_storeu_si512(ends + count, _mm512_maskz_compress_epi16(high, places));
    count += static_cast<std::size_t>(_mm_popcnt_u32(high));
    places = _mm512_add_epi16(places, half);
  }
  return count;
}

// A line whose digits wait for their conversion, and its place in the room.
struct TWideLine {
  TWideDigits In;
  std::size_t Ticket;
};

template <typename TRoom>
[[gnu::target(LUMIVEX_WIDE_TARGET)]] void ConvertWideLines(const TWideLine* lines,
                                                           std::size_t count, TRoom& room,
                                                           double* aside) {
  for (std::size_t i = 0; i < count; ++i) {
    _mm512_mask_storeu_pd(room.Place(lines[i].Ticket, aside), 0x07, WideLineValues(lines[i].In));
  }
}

// CountAndPutRun where each line of fewer than 64 bytes is judged and its digits placed whole in
// one register, the chunk's lines then converted together, and only the line ends are found by
// groups.
template <typename TRoom>
[[gnu::target(LUMIVEX_WIDE_TARGET)]] void CountAndPutRunWide(const TLines& lines, TTextPiece& piece,
                                                             std::uint64_t& index,
                                                             std::uint64_t& points, TRoom& room) {
  // Kept in registers from line to line: the room's stores could reach the caller's. The points
  // are the lines less the others, counted where they are met.
  TRoom own = room;
  std::uint64_t lineIndex = index;
  std::uint64_t others = 0;
  double aside[3];
  std::uint16_t ends[64 * KindsChunk + 32];
  // The lines of a chunk whose digits wait for their conversion: a line taken holds three fields
  // and two separators, and ends.
  TWideLine pending[64 * KindsChunk / 6 + 1];
  std::size_t waiting = 0;
  char* lineBegin = lines.Begin;
  for (char* chunk = lines.Begin; chunk < lines.End; chunk += 64 * KindsChunk) {
    const std::size_t left = static_cast<std::size_t>(lines.End - chunk);
    const std::size_t groups = std::min(KindsChunk, (left + 63) / 64);
    const std::size_t count = WideLineEnds(chunk, left, groups, ends);
    for (std::size_t k = 0; k < count; ++k) {
      char* const lineEnd = chunk + ends[k];
      const auto length = static_cast<std::size_t>(lineEnd - lineBegin);
      if (length != 0) {
        TWideLine& next = pending[waiting];
        if (length < 64 && WideLineDigits(lineBegin, static_cast<unsigned>(length), next.In)) {
          next.Ticket = own.Ticket();
          own.Commit();
          ++waiting;
        } else {
          double byRule[3];
          TLine line;
          line.Begin = lineBegin;
          line.End = lineEnd;
          if (PointOrNote(line, lineIndex, piece, byRule)) {
            own.Put(byRule);
          } else {
            ++others;
          }
        }
        ++lineIndex;
      }
      lineBegin = lineEnd + 1;
    }
    ConvertWideLines(pending, waiting, own, aside);
    waiting = 0;
  }
  room = own;
  points += lineIndex - index - others;
  index = lineIndex;
}

#endif

// Every line of a run judged and its points put into the room; `index` numbers the piece's
// non-empty lines.
template <typename TRoom>
void CountAndPutRun(const TLines& lines, TTextPiece& piece, std::uint64_t& index,
                    std::uint64_t& points, TRoom& room) {
#if defined(LUMIVEX_WIDE_LINES)
  if (WideLinesInUse()) return CountAndPutRunWide(lines, piece, index, points, room);
#endif
  ForEachLineOnKinds(lines, [&](TLine& line, const double* xyz) {
    double own[3];
    if (xyz != nullptr || PointOrNote(line, index, piece, own)) {
      ++points;
      room.Put(xyz != nullptr ? xyz : own);
    }
    ++index;
    return true;
  });
}

// The piece's lines counted and their points put into the room while it has some; once it is
// full, the rest only counted, by the quick count.
template <typename TRoom>
void CountAndPutLines(TLineScanner& lines, TTextPiece& piece, TRoom& room) {
  TLines run;
  TLine line;
  std::uint64_t index = 0;
  std::uint64_t points = 0;
  while (!room.Full()) {
    if (lines.NextLines(run)) {
      CountAndPutRun(run, piece, index, points, room);
      continue;
    }
    // A line longer than the buffer, or the last one without an end.
    if (!lines.Next(line)) break;
    if (line.Begin == line.End) continue;
    double xyz[3];
    if (PointOrNote(line, index, piece, xyz)) {
      ++points;
      room.Put(xyz);
    }
    ++index;
  }
  piece.Points += points;
  if (room.Full()) CountPlainXyzLines(lines, piece, index);
}

void StoreAllLines(TLineScanner& lines, TOtherLines& others, TPointCollector& points,
                   bool keepsEvery) {
  TLines run;
  TLine line;
  std::uint64_t index = 0;
  while (!points.Complete()) {
    if (lines.NextLines(run)) {
      if (!(keepsEvery ? StoreRunOnKinds : StoreRun)(run, others, points, index)) return;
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
    if (PointOrNote(line, index, piece, nullptr)) ++points;
    ++index;
  }
  piece.Points += points + judge.Points;
}

// A collector of the pass's own, which no store into the table can reach: what it has met and
// stored stays in registers from line to line.
void StorePlainXyzLines(TLineScanner& lines, TOtherLines& others, TPointCollector& points,
                        bool keepsEvery) {
  TPointCollector own = points;
  StoreAllLines(lines, others, own, keepsEvery);
  points = own;
}

std::size_t CountAndStorePlainXyzLines(TLineScanner& lines, TTextPiece& piece,
                                       std::span<TPoint3D> room, std::uint64_t firstEntry) {
  TTableRoom own(room, firstEntry);
  CountAndPutLines(lines, piece, own);
  return own.PointsStored();
}

void CountAndKeepPlainXyzLines(TLineScanner& lines, TTextPiece& piece,
                               std::vector<TXyzValues>& scratch) {
  TScratchRoom room(scratch);
  CountAndPutLines(lines, piece, room);
  room.Finish();
}

}  // namespace lumivex
