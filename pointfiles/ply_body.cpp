#include "pointfiles/ply_body.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>

#include "files/line_scanner.h"
#include "pointfiles/byte_cursor.h"
#include "pointfiles/numbers.h"
#include "pointfiles/ply_extras.h"
#include "pointfiles/ply_scalars.h"
#include "pointfiles/text_formats.h"

namespace lumivex {

namespace {

constexpr std::uint64_t NoLength = std::numeric_limits<std::uint64_t>::max();

// A list's length; NoLength for a negative count.
std::uint64_t DecodeCount(const char* p, TPlyType type, bool swap) {
  const double count = DecodeScalar(p, type, swap);
  return count < 0 ? NoLength : static_cast<std::uint64_t>(count);
}

bool AllFinite(double x, double y, double z) {
  return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

// ---------------------------------------------------------------------------------------------
// Binary bodies

class TBinaryWalk {
 public:
  TBinaryWalk(TFileSource& source, const TPlyHeader& header, TPlyVertexExtras& extras)
      : Header(header),
        Cursor(source, header.BodyOffset),
        Swap((header.Encoding == TPlyEncoding::BinaryBigEndian) !=
             (std::endian::native == std::endian::big)),
        Extras(extras) {}

  TPlyFault Run(TPointCollector& points);

 private:
  const TPlyProperty& Property(const TPlyElement& element, std::uint32_t i) const {
    return Header.Properties[element.FirstProperty + i];
  }
  // The size of every record of the element, or NoLength when it holds a list.
  std::uint64_t RecordSize(const TPlyElement& element) const;
  // Where property `i` starts in a record of fixed size.
  std::size_t OffsetOf(const TPlyElement& element, std::uint32_t i) const;
  TPlyFault SkipElement(const TPlyElement& element);
  TPlyFault SkipList(const TPlyProperty& property);
  TPlyFault FixedVertices(const TPlyElement& element, std::size_t recordSize,
                          TPointCollector& points);
  TPlyFault VariableVertices(const TPlyElement& element, TPointCollector& points);

  const TPlyHeader& Header;
  TByteCursor Cursor;
  bool Swap;
  TPlyVertexExtras& Extras;
};

std::uint64_t TBinaryWalk::RecordSize(const TPlyElement& element) const {
  std::uint64_t size = 0;
  for (std::uint32_t i = 0; i < element.PropertyCount; ++i) {
    const TPlyProperty& property = Property(element, i);
    if (property.IsList) return NoLength;
    size += PlyTypeSize(property.Type);
  }
  return size;
}

std::size_t TBinaryWalk::OffsetOf(const TPlyElement& element, std::uint32_t i) const {
  std::size_t offset = 0;
  for (std::uint32_t before = 0; before < i; ++before) {
    offset += PlyTypeSize(Property(element, before).Type);
  }
  return offset;
}

TPlyFault TBinaryWalk::SkipList(const TPlyProperty& property) {
  const std::size_t countSize = PlyTypeSize(property.CountType);
  if (!Cursor.Ensure(countSize)) return TPlyFault::TruncatedBody;
  const std::uint64_t count = DecodeCount(Cursor.Data(), property.CountType, Swap);
  if (count == NoLength) return TPlyFault::BadBodyValue;
  Cursor.Advance(countSize);
  return Cursor.Skip(count * PlyTypeSize(property.Type)) ? TPlyFault::None
                                                         : TPlyFault::TruncatedBody;
}

TPlyFault TBinaryWalk::SkipElement(const TPlyElement& element) {
  const std::uint64_t size = RecordSize(element);
  if (size != NoLength) {
    // No file holds more than 2^64 bytes: a product that overflows is a truncated body.
    const bool fits = size == 0 || element.Count <= NoLength / size;
    return fits && Cursor.Skip(element.Count * size) ? TPlyFault::None : TPlyFault::TruncatedBody;
  }
  for (std::uint64_t r = 0; r < element.Count; ++r) {
    for (std::uint32_t i = 0; i < element.PropertyCount; ++i) {
      const TPlyProperty& property = Property(element, i);
      const TPlyFault fault = property.IsList                           ? SkipList(property)
                              : Cursor.Skip(PlyTypeSize(property.Type)) ? TPlyFault::None
                                                                        : TPlyFault::TruncatedBody;
      if (fault != TPlyFault::None) return fault;
    }
  }
  return TPlyFault::None;
}

// Where x, y and z lie in a record of fixed size, and their types.
struct TCoordinateLayout {
  std::array<std::size_t, 3> Offset{};
  std::array<TPlyType, 3> Type{};
};

// The vertices in the buffer when x, y and z share one type: decoded without a switch per value.
// Each record with finite coordinates goes to onPoint(record, x, y, z), inlined.
template <typename T, bool Swap, typename TOnPoint>
void UniformRecords(const char* record, std::uint64_t count, std::size_t recordSize,
                    const std::array<std::size_t, 3>& offset, TOnPoint& onPoint) {
  for (std::uint64_t r = 0; r < count; ++r, record += recordSize) {
    const double x = Load<T>(record + offset[0], Swap);
    const double y = Load<T>(record + offset[1], Swap);
    const double z = Load<T>(record + offset[2], Swap);
    if (AllFinite(x, y, z)) onPoint(record, x, y, z);
  }
}

template <typename T, typename TOnPoint>
void UniformRecords(const char* record, std::uint64_t count, std::size_t recordSize,
                    const std::array<std::size_t, 3>& offset, bool swap, TOnPoint& onPoint) {
  if (swap) {
    UniformRecords<T, true>(record, count, recordSize, offset, onPoint);
  } else {
    UniformRecords<T, false>(record, count, recordSize, offset, onPoint);
  }
}

// How many of `count` records have finite coordinates, all of type T: a counting pass without
// colours to learn counts them in one tight loop, with no call per record.
template <typename T, bool Swap>
std::uint64_t FiniteRecords(const char* record, std::uint64_t count, std::size_t recordSize,
                            const std::array<std::size_t, 3>& offset) {
  std::uint64_t finite = 0;
  for (std::uint64_t r = 0; r < count; ++r, record += recordSize) {
    const T x = Load<T>(record + offset[0], Swap);
    const T y = Load<T>(record + offset[1], Swap);
    const T z = Load<T>(record + offset[2], Swap);
    // Bitwise on purpose: no branch per coordinate in the tightest loop of the reader.
    finite += static_cast<unsigned>(std::isfinite(x)) & static_cast<unsigned>(std::isfinite(y)) &
              static_cast<unsigned>(std::isfinite(z));
  }
  return finite;
}

// The same for any layout; nothing when the coordinates are not of one floating type.
std::optional<std::uint64_t> FiniteRecords(const char* record, std::uint64_t count,
                                           std::size_t recordSize, const TCoordinateLayout& layout,
                                           bool swap) {
  const std::array<TPlyType, 3>& type = layout.Type;
  if (type[0] != type[1] || type[1] != type[2]) return std::nullopt;
  const auto& offset = layout.Offset;
  switch (type[0]) {
    case TPlyType::Float32:
      return swap ? FiniteRecords<float, true>(record, count, recordSize, offset)
                  : FiniteRecords<float, false>(record, count, recordSize, offset);
    case TPlyType::Float64:
      return swap ? FiniteRecords<double, true>(record, count, recordSize, offset)
                  : FiniteRecords<double, false>(record, count, recordSize, offset);
    default: return std::nullopt;
  }
}

// Each of `count` records with finite coordinates, to onPoint(record, x, y, z).
template <typename TOnPoint>
void ForEachPoint(const char* record, std::uint64_t count, std::size_t recordSize,
                  const TCoordinateLayout& layout, bool swap, TOnPoint& onPoint) {
  const std::array<TPlyType, 3>& type = layout.Type;
  if (type[0] == type[1] && type[1] == type[2]) {
    switch (type[0]) {
      case TPlyType::Float32:
        return UniformRecords<float>(record, count, recordSize, layout.Offset, swap, onPoint);
      case TPlyType::Float64:
        return UniformRecords<double>(record, count, recordSize, layout.Offset, swap, onPoint);
      default: break;
    }
  }
  for (std::uint64_t r = 0; r < count; ++r, record += recordSize) {
    const double x = DecodeScalar(record + layout.Offset[0], type[0], swap);
    const double y = DecodeScalar(record + layout.Offset[1], type[1], swap);
    const double z = DecodeScalar(record + layout.Offset[2], type[2], swap);
    if (AllFinite(x, y, z)) onPoint(record, x, y, z);
  }
}

TPlyFault TBinaryWalk::FixedVertices(const TPlyElement& element, std::size_t recordSize,
                                     TPointCollector& points) {
  TCoordinateLayout layout;
  for (std::size_t axis = 0; axis < 3; ++axis) {
    layout.Offset[axis] = OffsetOf(element, Header.Coordinates[axis]);
    layout.Type[axis] = Property(element, Header.Coordinates[axis]).Type;
  }
  std::array<std::size_t, PlyExtraSlots> extraOffset{};
  for (std::size_t slot = 0; slot < PlyExtraSlots; ++slot) {
    if (Extras.Property(slot) != NoPlyProperty) {
      extraOffset[slot] = OffsetOf(element, Extras.Property(slot));
    }
  }
  // A collector of its own for a buffer of vertices, which no store into the table can reach:
  // what it has met and stored then stays in registers from vertex to vertex.
  auto takeAll = [&points](auto&& forEach) {
    TPointCollector own = points;
    auto take = [&own](const char*, double x, double y, double z) { own.Take(x, y, z); };
    forEach(take);
    points = own;
  };
  auto valuesAt = [&](const char* record) {
    TPlyExtraValues values{};
    for (std::size_t slot = 0; slot < PlyExtraSlots; ++slot) {
      if (Extras.Property(slot) == NoPlyProperty) continue;
      values[slot] = DecodeScalar(record + extraOffset[slot], Extras.Type(slot), Swap);
    }
    return values;
  };
  // The colour and intensity are read at their offsets only for the points that need them.
  auto takeWithExtras = [&](const char* record, double x, double y, double z) {
    if (points.WantsNext()) {
      Extras.Take(points, x, y, z, valuesAt(record));
      return;
    }
    if (Extras.Looks()) Extras.Look(valuesAt(record));
    points.Skip();
  };
  std::uint64_t remaining = element.Count;
  while (remaining > 0) {
    if (!Cursor.Ensure(recordSize)) return TPlyFault::TruncatedBody;
    const std::uint64_t inBuffer =
        std::min<std::uint64_t>(remaining, Cursor.Available() / recordSize);
    // A pass that stores nothing and learns nothing of the colours only counts the points.
    const std::optional<std::uint64_t> finite =
        points.Complete() && !Extras.Any()
            ? FiniteRecords(Cursor.Data(), inBuffer, recordSize, layout, Swap)
            : std::nullopt;
    if (finite) {
      for (std::uint64_t i = 0; i < *finite; ++i) points.Skip();
    } else if (Extras.Any()) {
      ForEachPoint(Cursor.Data(), inBuffer, recordSize, layout, Swap, takeWithExtras);
    } else {
      takeAll([&](auto& take) {
        ForEachPoint(Cursor.Data(), inBuffer, recordSize, layout, Swap, take);
      });
    }
    Cursor.Advance(static_cast<std::size_t>(inBuffer * recordSize));
    remaining -= inBuffer;
  }
  return TPlyFault::None;
}

TPlyFault TBinaryWalk::VariableVertices(const TPlyElement& element, TPointCollector& points) {
  for (std::uint64_t r = 0; r < element.Count; ++r) {
    std::array<double, 3> xyz{};
    TPlyExtraValues values{};
    for (std::uint32_t i = 0; i < element.PropertyCount; ++i) {
      const TPlyProperty& property = Property(element, i);
      if (property.IsList) {
        const TPlyFault fault = SkipList(property);
        if (fault != TPlyFault::None) return fault;
        continue;
      }
      const std::size_t size = PlyTypeSize(property.Type);
      if (!Cursor.Ensure(size)) return TPlyFault::TruncatedBody;
      for (std::size_t axis = 0; axis < 3; ++axis) {
        if (Header.Coordinates[axis] == i) {
          xyz[axis] = DecodeScalar(Cursor.Data(), property.Type, Swap);
        }
      }
      const std::size_t slot = Extras.Any() ? Extras.SlotOf(i) : PlyExtraSlots;
      if (slot < PlyExtraSlots) values[slot] = DecodeScalar(Cursor.Data(), property.Type, Swap);
      Cursor.Advance(size);
    }
    if (!AllFinite(xyz[0], xyz[1], xyz[2])) continue;
    if (Extras.Any()) {
      Extras.Take(points, xyz[0], xyz[1], xyz[2], values);
    } else {
      points.Take(xyz[0], xyz[1], xyz[2]);
    }
  }
  return TPlyFault::None;
}

TPlyFault TBinaryWalk::Run(TPointCollector& points) {
  for (std::size_t e = 0; e < Header.VertexElement; ++e) {
    const TPlyFault fault = SkipElement(Header.Elements[e]);
    if (fault != TPlyFault::None) return fault;
  }
  const TPlyElement& vertex = Header.Elements[Header.VertexElement];
  const std::uint64_t recordSize = RecordSize(vertex);
  if (recordSize != NoLength) return FixedVertices(vertex, recordSize, points);
  return VariableVertices(vertex, points);
}

// ---------------------------------------------------------------------------------------------
// ASCII bodies: words separated by blanks and line ends, one per scalar, a count and its items
// per list.

class TWordReader {
 public:
  TWordReader(TFileSource& source, std::uint64_t offset) : Lines(source, offset) {}

  // The next word; false at the end of the file, or past a line too long to hold whole.
  bool Next(char*& begin, char*& end) {
    if (!Fetch()) return false;
    begin = Pos;
    while (Pos != Line.End && *Pos != ' ' && *Pos != '\t') ++Pos;
    end = Pos;
    Fresh = false;
    return true;
  }

  // The next line whole, when none of its words was read yet and it holds exactly `fields` plain
  // numbers (see PlainNumberFields); it is then used up.
  bool NextPlainLine(int fields, TLine& line) {
    if (!Fetch() || !Fresh || !PlainNumberFields(Line, false, fields, false)) return false;
    line = Line;
    Pos = Line.End;
    Fresh = false;
    return true;
  }

 private:
  // Moves to the next word, reading lines as needed; false at the end.
  bool Fetch() {
    if (Ended) return false;
    for (;;) {
      while (Pos != Line.End && (*Pos == ' ' || *Pos == '\t')) ++Pos;
      if (Pos != Line.End) return true;
      if (Ended || !Lines.Next(Line) || Line.Truncated) {
        Ended = true;
        return false;
      }
      Pos = Line.Begin;
      Fresh = true;
    }
  }

  TLineScanner Lines;
  TLine Line;
  char* Pos = nullptr;
  bool Fresh = false;  // no word of the current line was read
  bool Ended = false;
};

class TAsciiWalk {
 public:
  TAsciiWalk(TFileSource& source, const TPlyHeader& header, TPlyVertexExtras& extras)
      : Header(header),
        Words(source, header.BodyOffset),
        VertexIsScalar(AllScalar(header)),
        Extras(extras) {}

  TPlyFault Run(TPointCollector& points) {
    return Extras.Any() ? Walk<true>(points) : Walk<false>(points);
  }

 private:
  // A file without colours or intensity is walked by code without a branch for them: as fast
  // as a file of coordinates alone can be.
  template <bool WithExtras>
  TPlyFault Walk(TPointCollector& points);
  TPlyFault SkipList();
  template <bool WithExtras>
  TPlyFault Record(const TPlyElement& element, bool isVertex, TPointCollector& points);

  static bool AllScalar(const TPlyHeader& header) {
    const TPlyElement& vertex = header.Elements[header.VertexElement];
    for (std::uint32_t i = 0; i < vertex.PropertyCount; ++i) {
      if (header.Properties[vertex.FirstProperty + i].IsList) return false;
    }
    return true;
  }

  const TPlyHeader& Header;
  TWordReader Words;
  bool VertexIsScalar;  // one line per vertex may then be judged whole
  TPlyVertexExtras& Extras;
};

// The value of a word that is no coordinate; NaN when it is no number.
double WordValue(char* begin, char* end) {
  const TNumberText number = ScanNumber(begin, false);
  return number.End == end ? ConvertNumber(begin, end) : std::numeric_limits<double>::quiet_NaN();
}

TPlyFault TAsciiWalk::SkipList() {
  char* begin = nullptr;
  char* end = nullptr;
  if (!Words.Next(begin, end)) return TPlyFault::TruncatedBody;
  std::uint64_t count = 0;
  for (const char* p = begin; p != end; ++p) {
    if (*p < '0' || *p > '9' || count > NoLength / 10 - 1) return TPlyFault::BadBodyValue;
    count = count * 10 + static_cast<std::uint64_t>(*p - '0');
  }
  for (std::uint64_t i = 0; i < count; ++i) {
    if (!Words.Next(begin, end)) return TPlyFault::TruncatedBody;
  }
  return TPlyFault::None;
}

// A vertex whose coordinate is not a number, or not finite, is no point; the other values are
// only counted off, unless they are the colour or intensity of a point the pass needs (a word
// that is no number there is NaN). A wanted value is converted at once: the next word may move
// the line buffer.
template <bool WithExtras>
TPlyFault TAsciiWalk::Record(const TPlyElement& element, bool isVertex, TPointCollector& points) {
  const bool wanted = isVertex && points.WantsNext();
  const bool looking = WithExtras && isVertex && Extras.Looks();
  TLine line;
  if (isVertex && !wanted && !looking && VertexIsScalar &&
      Words.NextPlainLine(static_cast<int>(element.PropertyCount), line)) {
    points.Skip();  // plain numbers are finite
    return TPlyFault::None;
  }
  const bool extrasWanted = WithExtras && (wanted || looking);
  std::array<double, 3> xyz{};
  TPlyExtraValues values{};
  bool point = true;
  for (std::uint32_t i = 0; i < element.PropertyCount; ++i) {
    if (Header.Properties[element.FirstProperty + i].IsList) {
      const TPlyFault fault = SkipList();
      if (fault != TPlyFault::None) return fault;
      continue;
    }
    char* begin = nullptr;
    char* end = nullptr;
    if (!Words.Next(begin, end)) return TPlyFault::TruncatedBody;
    for (std::size_t axis = 0; isVertex && axis < 3; ++axis) {
      if (Header.Coordinates[axis] != i) continue;
      const TNumberText number = ScanNumber(begin, false);
      point = point && number.End == end && number.Finite;
      if (point && wanted) xyz[axis] = ConvertNumber(begin, end);
    }
    const std::size_t slot = extrasWanted ? Extras.SlotOf(i) : PlyExtraSlots;
    if (slot < PlyExtraSlots) values[slot] = WordValue(begin, end);
  }
  if (!isVertex || !point) return TPlyFault::None;
  if (extrasWanted) {
    Extras.Take(points, xyz[0], xyz[1], xyz[2], values);
  } else if (wanted) {
    points.Take(xyz[0], xyz[1], xyz[2]);
  } else {
    points.Skip();
  }
  return TPlyFault::None;
}

template <bool WithExtras>
TPlyFault TAsciiWalk::Walk(TPointCollector& points) {
  for (std::size_t e = 0; e <= Header.VertexElement; ++e) {
    const TPlyElement& element = Header.Elements[e];
    const bool isVertex = e == Header.VertexElement;
    // Records without properties hold no words: a count of 10^18 of them is nothing to walk.
    if (element.PropertyCount == 0) continue;
    for (std::uint64_t r = 0; r < element.Count; ++r) {
      const TPlyFault fault = Record<WithExtras>(element, isVertex, points);
      if (fault != TPlyFault::None) return fault;
    }
  }
  return TPlyFault::None;
}

// One pass over the vertices.
TPlyFault WalkPlyVertices(TFileSource& source, const TPlyHeader& header, TPlyVertexExtras& extras,
                          TPointCollector& points) {
  if (header.Encoding == TPlyEncoding::Ascii) return TAsciiWalk(source, header, extras).Run(points);
  return TBinaryWalk(source, header, extras).Run(points);
}

}  // namespace

TPlyCount CountPlyVertices(TFileSource& source, const TPlyHeader& header) {
  TPointCollector counter(TPointTable(std::span<TPoint3D>()), 0);
  TPlyVertexExtras extras(header, true, false);
  TPlyCount count;
  count.Fault = WalkPlyVertices(source, header, extras, counter);
  count.Points = counter.PointsSeen();
  count.FloatColoursOnByteScale = extras.FloatsOnByteScale();
  return count;
}

TPlyFault StorePlyVertices(TFileSource& source, const TPlyHeader& header, const TPlyCount& count,
                           TPointCollector& points) {
  TPlyVertexExtras extras(header, false, count.FloatColoursOnByteScale);
  return WalkPlyVertices(source, header, extras, points);
}

}  // namespace lumivex
