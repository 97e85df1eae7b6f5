#include "pointfiles/text_passes.h"

#include <algorithm>
#include <cfloat>
#include <optional>

#include "files/line_scanner.h"
#include "pointfiles/colour_values.h"
#include "pointfiles/plain_lines.h"
#include "pointfiles/text_fields.h"
#include "pointfiles/text_formats.h"

namespace lumivex {

namespace {

// ---------------------------------------------------------------------------------------------
// Counting

// Counts the points among the piece's lines left, each judged by `isPoint(line)`; `index` is the
// number of the next non-empty line.
template <typename TIsPoint>
void CountLines(TLineScanner& lines, TTextPiece& piece, std::uint64_t index, TIsPoint isPoint) {
  TLine line;
  std::uint64_t points = 0;
  while (lines.Next(line)) {
    if (line.Begin == line.End) continue;
    if (isPoint(line)) {
      ++points;
    } else {
      piece.Others.Note(index);
    }
    ++index;
  }
  piece.Points += points;
}

// What the colour and intensity columns held on the point lines judged so far. A column that
// holds what it cannot (a colour that is no number within 0-255, an intensity that is no number)
// is dropped from the columns for good.
class TExtrasJudge {
 public:
  explicit TExtrasJudge(const TTextColumns& columns) : Kept(columns) {}

  // The values of one point line. A line without one of the colour fields decides nothing about
  // the colours: its point gets 0 0 0.
  void Take(const TTextValues& values) {
    const std::uint8_t intensity = RoleBit(TTextRole::Intensity);
    if ((values.Present & intensity) != 0 && (values.Numbers & intensity) == 0) {
      Kept.Drop(TTextRole::Intensity);
    }
    if ((values.Present & ColourRoles) == ColourRoles) TakeColour(values);
  }
  // What a judge of later lines learned: a column that either ruled out is out.
  void Merge(const TExtrasJudge& later) {
    if (!later.Kept.HasColours()) Kept.DropColours();
    if (!later.Kept.Has(TTextRole::Intensity)) Kept.Drop(TTextRole::Intensity);
    WithinUnit = WithinUnit && later.WithinUnit;
    Decimal = Decimal || later.Decimal;
  }
  // Whether no column is left to judge.
  bool Done() const { return !Kept.HasColours() && !Kept.Has(TTextRole::Intensity); }
  // The colours are fractions when none is above 1 and one at least has a point or an exponent.
  bool UnitColours() const { return WithinUnit && Decimal; }
  const TTextColumns& Columns() const { return Kept; }

 private:
  void TakeColour(const TTextValues& values) {
    if ((values.Numbers & ColourRoles) != ColourRoles) return Kept.DropColours();
    for (const TTextRole role : {TTextRole::Red, TTextRole::Green, TTextRole::Blue}) {
      const double value = values.Values[static_cast<std::size_t>(role)];
      if (!(value >= 0.0 && value <= 255.0)) return Kept.DropColours();
      if (value > 1.0) WithinUnit = false;
    }
    Decimal = Decimal || values.ColourDecimal;
  }

  TTextColumns Kept;
  bool WithinUnit = true;
  bool Decimal = false;
};

// Whether the file's columns are decided yet, by the file's first non-empty line when it names
// them, else by its first point line.
struct TColumnsDecision {
  std::optional<TExtrasJudge> Judge;  // set once decided
  bool LineSeen = false;              // a non-empty line came before
};

// The piece's lines up to the one that decides the columns, whose facts go to the judge. Returns
// the number of the piece's next non-empty line; nothing is decided when the piece has no point
// and no named columns.
std::uint64_t DecideXyzColumns(TLineScanner& lines, TTextPiece& piece, TColumnsDecision& decision) {
  TLine line;
  std::uint64_t index = 0;
  while (lines.Next(line)) {
    if (line.Begin == line.End) continue;
    if (!decision.LineSeen) {
      decision.LineSeen = true;
      if (const std::optional<TTextColumns> named = ColumnsOfHeader(line)) {
        decision.Judge.emplace(*named);
        piece.Others.Note(index);
        return index + 1;
      }
    }
    if (XyzLinePoint(line, nullptr)) {
      const TTextColumns columns = ColumnsOfFieldCount(CountTextFields(line));
      TTextValues values;
      ColumnsLinePoint(line, columns, nullptr, &values);
      decision.Judge.emplace(columns).Take(values);
      ++piece.Points;
      return index + 1;
    }
    piece.Others.Note(index++);
  }
  return index;
}

// Counts on while a column is left to judge; returns the number of the next non-empty line.
std::uint64_t CountJudgingExtras(TLineScanner& lines, TTextPiece& piece, std::uint64_t index,
                                 TExtrasJudge& judge) {
  TLine line;
  while (!judge.Done() && lines.Next(line)) {
    if (line.Begin == line.End) continue;
    TTextValues values;
    if (ColumnsLinePoint(line, judge.Columns(), nullptr, &values)) {
      ++piece.Points;
      judge.Take(values);
    } else {
      piece.Others.Note(index);
    }
    ++index;
  }
  return index;
}

// The rest of a piece under the columns decided: judged while a column is left to judge, then
// only counted, since nothing is left to learn from the other columns.
void CountXyzRest(TLineScanner& lines, TTextPiece& piece, std::uint64_t index,
                  TExtrasJudge& judge) {
  index = CountJudgingExtras(lines, piece, index, judge);
  const TTextColumns columns = judge.Columns();
  if (columns.PlainXyz()) {
    CountPlainXyzLines(lines, piece, index);
  } else {
    CountLines(lines, piece, index, [&columns](TLine& line) {
      return ColumnsLinePoint(line, columns, nullptr, nullptr);
    });
  }
}

std::uint64_t PointsOf(const std::vector<TTextPiece>& pieces) {
  std::uint64_t points = 0;
  for (const TTextPiece& piece : pieces) points += piece.Points;
  return points;
}

// ---------------------------------------------------------------------------------------------
// Storing

// Hands the collector the points it wants among the piece's lines: `take(line, points)` converts
// a line and passes it on, or says it is no point; the lines not wanted are only judged by
// `isPoint(line)`, and not even that while the other lines are known.
// The collector is the pass's own, which no store into the table can reach: what it has met and
// stored stays in registers from line to line.
template <typename TIsPoint, typename TTake>
void StoreLines(TLineScanner& lines, TOtherLines& others, TPointCollector& points, TIsPoint isPoint,
                TTake take) {
  TPointCollector own = points;
  TLine line;
  for (std::uint64_t index = 0; !own.Complete() && lines.Next(line);) {
    if (line.Begin == line.End) continue;
    const bool known = others.Known();
    const bool wasPoint = known && others.WasPoint(index++);
    if (known && !wasPoint) continue;
    if (!own.WantsNext()) {
      if (known || isPoint(line)) own.Skip();
      continue;
    }
    if (!take(line, own) && known) break;
  }
  points = own;
}

// Each piece's points to its share of the collector's table, by store(lines, others, share,
// keepsEvery), the pieces side by side, `keepsEvery` telling whether the share stores every point
// of its piece. A piece none of whose points is kept is not read, nor the rest of a piece after
// its last kept point; a share left incomplete leaves the collector so.
template <typename TStore>
void StorePieces(TFileSource& source, std::vector<TTextPiece>& pieces, TPointCollector& points,
                 TStore store) {
  std::vector<TPointCollector> shares;
  shares.reserve(pieces.size());
  std::uint64_t first = 0;
  for (const TTextPiece& piece : pieces) {
    shares.push_back(points.Part(first, first + piece.Points));
    first += piece.Points;
  }
  // Where the share after the last would start storing.
  const std::uint32_t storedAtEnd = points.Part(first, first).PointsStored();
  const auto keepsEvery = [&](std::size_t i) {
    const std::uint32_t next = i + 1 < shares.size() ? shares[i + 1].PointsStored() : storedAtEnd;
    return next - shares[i].PointsStored() == pieces[i].Points;
  };
  ForEachPiece(0, pieces.size(), [&](std::size_t i, TScanBuffer& buffer) {
    TTextPiece& piece = pieces[i];
    TPointCollector& share = shares[i];
    if (source.Stopped()) return;
    if (share.Complete()) return source.Passed(piece.End - piece.Begin);
    TLineScanner lines(source, buffer, piece.Begin, piece.End);
    store(lines, piece.Others, share, keepsEvery(i));
    if (share.Complete() && lines.ReadEnd() < piece.End) source.Passed(piece.End - lines.ReadEnd());
  });
  source.ReportSharedWork();
  for (const TPointCollector& share : shares) {
    if (!share.Complete()) return;
    points.Join(share);
  }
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

bool TakeObjVertex(TLine& line, TPointCollector& points) {
  double xyz[3];
  if (!ObjLinePoint(line, xyz)) return false;
  points.Take(xyz[0], xyz[1], xyz[2]);
  return true;
}

// A vertex without a colour in a file with coloured ones is black.
bool TakeObjColouredVertex(TLine& line, TPointCollector& points) {
  double xyz[3];
  double rgb[3];
  const TObjVertex vertex = ObjLineVertex(line, xyz, rgb);
  if (vertex == TObjVertex::None) return false;
  TPointExtras extras;
  if (vertex == TObjVertex::ColouredPoint) {
    extras.Colour = {ColourByteOfUnit(rgb[0]), ColourByteOfUnit(rgb[1]), ColourByteOfUnit(rgb[2])};
  }
  points.Take(xyz[0], xyz[1], xyz[2], extras);
  return true;
}

// Counts an OBJ piece; returns whether a vertex of it has a colour. Until a first coloured
// vertex, each vertex is looked at for its colour too.
bool CountObjPiece(TLineScanner& lines, TTextPiece& piece) {
  TLine line;
  std::uint64_t index = 0;
  bool coloured = false;
  while (!coloured && lines.Next(line)) {
    if (line.Begin == line.End) continue;
    const TObjVertex vertex = ObjLineVertex(line, nullptr, nullptr);
    if (vertex == TObjVertex::None) {
      piece.Others.Note(index);
    } else {
      ++piece.Points;
    }
    coloured = vertex == TObjVertex::ColouredPoint;
    ++index;
  }
  CountLines(lines, piece, index, [](TLine& l) { return ObjLinePoint(l, nullptr); });
  return coloured;
}

}  // namespace

TTextCount CountXyzPoints(TFileSource& source) { return CountXyzPoints(source, TTextCuts{}); }

TTextCount CountXyzPoints(TFileSource& source, const TTextCuts& cuts) {
  return CountXyzPoints(source, cuts, nullptr);
}

TTextCount CountXyzPoints(TFileSource& source, const TTextCuts& cuts, const TPlainRest& rest) {
  TTextCount count;
  std::vector<TTextPiece>& pieces = count.Pieces;
  pieces = CutAtLineStarts(source, cuts);
  // The pieces in order up to the line that decides the columns, on this thread.
  TColumnsDecision decision;
  std::size_t next = 0;
  {
    TScanBuffer buffer;
    while (next < pieces.size() && !decision.Judge && !source.Stopped()) {
      TTextPiece& piece = pieces[next++];
      TLineScanner lines(source, buffer, piece.Begin, piece.End);
      const std::uint64_t index = DecideXyzColumns(lines, piece, decision);
      if (decision.Judge) CountXyzRest(lines, piece, index, *decision.Judge);
    }
  }
  if (!decision.Judge) return count;
  TExtrasJudge& judge = *decision.Judge;
  // Columns left x y z only learn nothing from the lines after: no judge of theirs would drop a
  // column or change what the colours are.
  const bool restTaken = rest && next < pieces.size() && !source.Stopped() &&
                         judge.Columns().PlainXyz() && rest(count, next);
  if (!restTaken) {
    // The others side by side, each judging the columns kept so far by the lines before them.
    std::vector<std::optional<TExtrasJudge>> judges(pieces.size());
    ForEachPiece(next, pieces.size(), [&](std::size_t i, TScanBuffer& buffer) {
      if (source.Stopped()) return;
      TLineScanner lines(source, buffer, pieces[i].Begin, pieces[i].End);
      CountXyzRest(lines, pieces[i], 0, judges[i].emplace(judge.Columns()));
    });
    source.ReportSharedWork();
    for (const std::optional<TExtrasJudge>& later : judges) {
      if (later) judge.Merge(*later);
    }
  }
  count.Points = PointsOf(pieces);
  count.Columns = judge.Columns();
  count.UnitColours = judge.UnitColours();
  count.Fields.Colours = count.Columns.HasColours();
  count.Fields.Intensity = count.Columns.Has(TTextRole::Intensity);
  return count;
}

void StoreXyzPoints(TFileSource& source, TTextCount& count, TPointCollector& points) {
  const TTextColumns columns = count.Columns;
  const bool unitColours = count.UnitColours;
  const auto isPoint = [&columns](TLine& line) {
    return ColumnsLinePoint(line, columns, nullptr, nullptr);
  };
  if (columns.PlainXyz()) {
    StorePieces(source, count.Pieces, points,
                [](TLineScanner& lines, TOtherLines& others, TPointCollector& share,
                   bool keepsEvery) { StorePlainXyzLines(lines, others, share, keepsEvery); });
  } else if (!count.Fields.Colours && !count.Fields.Intensity) {
    StorePieces(source, count.Pieces, points,
                [&](TLineScanner& lines, TOtherLines& others, TPointCollector& share, bool) {
                  StoreLines(lines, others, share, isPoint, [&](TLine& line, TPointCollector& to) {
                    double xyz[3];
                    if (!ColumnsLinePoint(line, columns, xyz, nullptr)) return false;
                    to.Take(xyz[0], xyz[1], xyz[2]);
                    return true;
                  });
                });
  } else {
    StorePieces(source, count.Pieces, points,
                [&](TLineScanner& lines, TOtherLines& others, TPointCollector& share, bool) {
                  StoreLines(lines, others, share, isPoint, [&](TLine& line, TPointCollector& to) {
                    double xyz[3];
                    TTextValues values;
                    if (!ColumnsLinePoint(line, columns, xyz, &values)) return false;
                    to.Take(xyz[0], xyz[1], xyz[2], ExtrasOf(values, unitColours));
                    return true;
                  });
                });
  }
}

TTextCount CountObjPoints(TFileSource& source) { return CountObjPoints(source, TTextCuts{}); }

TTextCount CountObjPoints(TFileSource& source, const TTextCuts& cuts) {
  TTextCount count;
  std::vector<TTextPiece>& pieces = count.Pieces;
  pieces = CutAtLineStarts(source, cuts);
  std::vector<char> coloured(pieces.size(), 0);
  ForEachPiece(0, pieces.size(), [&](std::size_t i, TScanBuffer& buffer) {
    if (source.Stopped()) return;
    TLineScanner lines(source, buffer, pieces[i].Begin, pieces[i].End);
    coloured[i] = CountObjPiece(lines, pieces[i]);
  });
  source.ReportSharedWork();
  count.Points = PointsOf(pieces);
  count.Fields.Colours = std::ranges::find(coloured, 1) != coloured.end();
  return count;
}

void StoreObjPoints(TFileSource& source, TTextCount& count, TPointCollector& points) {
  const auto isPoint = [](TLine& line) { return ObjLinePoint(line, nullptr); };
  const bool colours = count.Fields.Colours;
  StorePieces(source, count.Pieces, points,
              [&](TLineScanner& lines, TOtherLines& others, TPointCollector& share, bool) {
                if (colours) {
                  StoreLines(lines, others, share, isPoint, TakeObjColouredVertex);
                } else {
                  StoreLines(lines, others, share, isPoint, TakeObjVertex);
                }
              });
}

}  // namespace lumivex
