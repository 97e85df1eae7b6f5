#include "pointfiles/text_passes.h"

#include <algorithm>
#include <cfloat>

#include "files/line_scanner.h"
#include "pointfiles/colour_values.h"
#include "pointfiles/text_fields.h"
#include "pointfiles/text_formats.h"

namespace lumivex {

namespace {

// Counts the points among the lines left, each judged by `isPoint(line)`; `index` is the number
// of the next non-empty line.
template <typename TIsPoint>
void CountLines(TLineScanner& lines, TTextCount& count, std::uint64_t index, TIsPoint isPoint) {
  TLine line;
  std::uint64_t points = 0;
  while (lines.Next(line)) {
    if (line.Begin == line.End) continue;
    if (isPoint(line)) {
      ++points;
    } else {
      count.Others.Note(index);
    }
    ++index;
  }
  count.Points += points;
}

// Hands the collector the points it wants: `take(line)` converts a line and passes it on, or
// says it is no point; the lines not wanted are only judged by `isPoint(line)`, and not even that
// while the other lines are known.
template <typename TIsPoint, typename TTake>
void StoreLines(TFileSource& source, TOtherLines& others, TPointCollector& points, TIsPoint isPoint,
                TTake take) {
  TLineScanner lines(source);
  TLine line;
  for (std::uint64_t index = 0; !points.Complete() && lines.Next(line);) {
    if (line.Begin == line.End) continue;
    const bool known = others.Known();
    const bool wasPoint = known && others.WasPoint(index++);
    if (known && !wasPoint) continue;
    if (!points.WantsNext()) {
      if (known || isPoint(line)) points.Skip();
      continue;
    }
    if (!take(line) && known) return;
  }
}

// What the colour and intensity columns held on the point lines so far. A column that holds
// what it cannot (a colour that is no number within 0-255, an intensity that is no number) is
// dropped from the file's columns for good.
class TExtrasJudge {
 public:
  explicit TExtrasJudge(TTextColumns& columns) : Columns(columns) {}

  // The values of one point line. A line without one of the colour fields decides nothing about
  // the colours: its point gets 0 0 0.
  void Take(const TTextValues& values) {
    const std::uint8_t intensity = RoleBit(TTextRole::Intensity);
    if ((values.Present & intensity) != 0 && (values.Numbers & intensity) == 0) {
      Columns.Drop(TTextRole::Intensity);
    }
    if ((values.Present & ColourRoles) == ColourRoles) TakeColour(values);
  }
  // Whether no column is left to judge.
  bool Done() const { return !Columns.HasColours() && !Columns.Has(TTextRole::Intensity); }
  // The colours are fractions when none is above 1 and one at least has a point or an exponent.
  bool UnitColours() const { return WithinUnit && Decimal; }

 private:
  void TakeColour(const TTextValues& values) {
    if ((values.Numbers & ColourRoles) != ColourRoles) return Columns.DropColours();
    for (const TTextRole role : {TTextRole::Red, TTextRole::Green, TTextRole::Blue}) {
      const double value = values.Values[static_cast<std::size_t>(role)];
      if (!(value >= 0.0 && value <= 255.0)) return Columns.DropColours();
      if (value > 1.0) WithinUnit = false;
    }
    Decimal = Decimal || values.ColourDecimal;
  }

  TTextColumns& Columns;
  bool WithinUnit = true;
  bool Decimal = false;
};

// The lines up to the one that decides the columns: the first non-empty line when it names
// them, else the first point line, whose facts go to `judge`. Returns the number of the next
// non-empty line; no line decided when the count has no point and no named columns.
std::uint64_t DecideXyzColumns(TLineScanner& lines, TTextCount& count, TExtrasJudge& judge,
                               bool& decided) {
  TLine line;
  for (std::uint64_t index = 0; lines.Next(line);) {
    if (line.Begin == line.End) continue;
    if (index == 0) {
      if (const std::optional<TTextColumns> named = ColumnsOfHeader(line)) {
        count.Columns = *named;
        count.Others.Note(index);
        decided = true;
        return index + 1;
      }
    }
    if (XyzLinePoint(line, nullptr)) {
      count.Columns = ColumnsOfFieldCount(CountTextFields(line));
      TTextValues values;
      ColumnsLinePoint(line, count.Columns, nullptr, &values);
      judge.Take(values);
      ++count.Points;
      decided = true;
      return index + 1;
    }
    count.Others.Note(index++);
  }
  decided = false;
  return 0;
}

// Counts on while a column is left to judge; returns the number of the next non-empty line.
std::uint64_t CountJudgingExtras(TLineScanner& lines, TTextCount& count, std::uint64_t index,
                                 TExtrasJudge& judge) {
  TLine line;
  while (!judge.Done() && lines.Next(line)) {
    if (line.Begin == line.End) continue;
    TTextValues values;
    if (ColumnsLinePoint(line, count.Columns, nullptr, &values)) {
      ++count.Points;
      judge.Take(values);
    } else {
      count.Others.Note(index);
    }
    ++index;
  }
  return index;
}

// An intensity beyond a float's range is kept as the largest float of its sign.
float IntensityOf(double value) {
  constexpr double Largest = FLT_MAX;
  return static_cast<float>(std::clamp(value, -Largest, Largest));
}

TPointExtras ExtrasOf(const TTextValues& values, bool unitColours) {
  TPointExtras extras;
  const auto value = [&values](TTextRole role) {
    return values.Values[static_cast<std::size_t>(role)];
  };
  if ((values.Numbers & ColourRoles) == ColourRoles) {
    const auto byteOf = unitColours ? ColourByteOfUnit : ColourByteOf255;
    extras.Colour = {byteOf(value(TTextRole::Red)), byteOf(value(TTextRole::Green)),
                     byteOf(value(TTextRole::Blue))};
  }
  if ((values.Numbers & RoleBit(TTextRole::Intensity)) != 0) {
    extras.Intensity = IntensityOf(value(TTextRole::Intensity));
  }
  return extras;
}

bool TakeXyz(TLine& line, TPointCollector& points) {
  double xyz[3];
  if (!XyzLinePoint(line, xyz)) return false;
  points.Take(xyz[0], xyz[1], xyz[2]);
  return true;
}

}  // namespace

TTextCount CountXyzPoints(TFileSource& source) {
  TLineScanner lines(source);
  TTextCount count;
  TExtrasJudge judge(count.Columns);
  bool decided = false;
  std::uint64_t index = DecideXyzColumns(lines, count, judge, decided);
  if (!decided) return count;
  index = CountJudgingExtras(lines, count, index, judge);
  // Nothing is left to learn from the other columns: the points alone are counted.
  if (count.Columns.PlainXyz()) {
    CountLines(lines, count, index, [](TLine& line) { return XyzLinePoint(line, nullptr); });
  } else {
    const TTextColumns columns = count.Columns;
    CountLines(lines, count, index, [&columns](TLine& line) {
      return ColumnsLinePoint(line, columns, nullptr, nullptr);
    });
  }
  count.UnitColours = judge.UnitColours();
  count.Fields.Colours = count.Columns.HasColours();
  count.Fields.Intensity = count.Columns.Has(TTextRole::Intensity);
  return count;
}

void StoreXyzPoints(TFileSource& source, TTextCount& count, TPointCollector& points) {
  const TTextColumns& columns = count.Columns;
  const auto isPoint = [&columns](TLine& line) {
    return ColumnsLinePoint(line, columns, nullptr, nullptr);
  };
  if (columns.PlainXyz()) {
    StoreLines(
        source, count.Others, points, [](TLine& line) { return XyzLinePoint(line, nullptr); },
        [&points](TLine& line) { return TakeXyz(line, points); });
  } else if (!count.Fields.Colours && !count.Fields.Intensity) {
    StoreLines(source, count.Others, points, isPoint, [&](TLine& line) {
      double xyz[3];
      if (!ColumnsLinePoint(line, columns, xyz, nullptr)) return false;
      points.Take(xyz[0], xyz[1], xyz[2]);
      return true;
    });
  } else {
    StoreLines(source, count.Others, points, isPoint, [&](TLine& line) {
      double xyz[3];
      TTextValues values;
      if (!ColumnsLinePoint(line, columns, xyz, &values)) return false;
      points.Take(xyz[0], xyz[1], xyz[2], ExtrasOf(values, count.UnitColours));
      return true;
    });
  }
}

TTextCount CountObjPoints(TFileSource& source) {
  TLineScanner lines(source);
  TTextCount count;
  TLine line;
  std::uint64_t index = 0;
  // Until a first coloured vertex, each vertex is looked at for its colour too.
  while (!count.Fields.Colours && lines.Next(line)) {
    if (line.Begin == line.End) continue;
    const TObjVertex vertex = ObjLineVertex(line, nullptr, nullptr);
    if (vertex == TObjVertex::None) {
      count.Others.Note(index);
    } else {
      ++count.Points;
    }
    if (vertex == TObjVertex::ColouredPoint) count.Fields.Colours = true;
    ++index;
  }
  CountLines(lines, count, index, [](TLine& l) { return ObjLinePoint(l, nullptr); });
  return count;
}

void StoreObjPoints(TFileSource& source, TTextCount& count, TPointCollector& points) {
  const auto isPoint = [](TLine& line) { return ObjLinePoint(line, nullptr); };
  if (!count.Fields.Colours) {
    StoreLines(source, count.Others, points, isPoint, [&points](TLine& line) {
      double xyz[3];
      if (!ObjLinePoint(line, xyz)) return false;
      points.Take(xyz[0], xyz[1], xyz[2]);
      return true;
    });
    return;
  }
  // A vertex without a colour in a file with coloured ones is black.
  StoreLines(source, count.Others, points, isPoint, [&points](TLine& line) {
    double xyz[3];
    double rgb[3];
    const TObjVertex vertex = ObjLineVertex(line, xyz, rgb);
    if (vertex == TObjVertex::None) return false;
    TPointExtras extras;
    if (vertex == TObjVertex::ColouredPoint) {
      extras.Colour = {ColourByteOfUnit(rgb[0]), ColourByteOfUnit(rgb[1]),
                       ColourByteOfUnit(rgb[2])};
    }
    points.Take(xyz[0], xyz[1], xyz[2], extras);
    return true;
  });
}

}  // namespace lumivex
