#include "objfile/vertex_reader.h"

#include <algorithm>
#include <string_view>

#include "files/line_scanner.h"
#include "files/sampling.h"
#include "objfile/vertex_line.h"

namespace lumivex {

namespace {

// The rest of a line longer than the scanner's buffer is read in pieces of this size.
constexpr std::size_t RestPieceSize = 4096;

bool IsVertexLine(const TLine& line) { return line.Begin != line.End && *line.Begin == 'v'; }

// The point of a vertex line, its part past the scanner's buffer read on in pieces until the
// three tokens are whole (the format takes a line of any length whole). False when that part
// could not be read: the line is then not whole.
bool VertexOf(const TLine& line, TVertexValues& values) {
  TVertexLineParser parser;
  parser.Feed(std::string_view(line.Begin, static_cast<std::size_t>(line.End - line.Begin)));
  char piece[RestPieceSize];
  for (std::uint64_t done = 0; line.Truncated && done < line.RestLength && !parser.Settled();) {
    const std::size_t size =
        static_cast<std::size_t>(std::min<std::uint64_t>(sizeof piece, line.RestLength - done));
    const std::size_t got = line.Source->ReadAt(line.RestOffset + done, piece, size);
    if (got < size) return false;
    parser.Feed(std::string_view(piece, got));
    done += got;
  }
  return parser.Finish(values);
}

// Hands the collector the vertex lines in file order, converting only those it wants; stops at
// the file's end, at a line that is not whole, or, unless `toTheEnd`, once the collector is
// complete.
void CollectVertexLines(TFileSource& source, TPointCollector& points, bool toTheEnd) {
  TLineScanner lines(source);
  TLine line;
  while ((toTheEnd || !points.Complete()) && lines.Next(line)) {
    if (!IsVertexLine(line)) continue;
    if (!points.WantsNext()) {
      points.Skip();
      continue;
    }
    TVertexValues values;
    if (!VertexOf(line, values)) return;
    points.Take(values.X, values.Y, values.Z);
  }
}

}  // namespace

TVertexRead ReadVertexLines(TFileSource& source, std::span<TPoint3D> table, TKeepRule keep) {
  if (keep == TKeepRule::FirstPoints) {
    TPointCollector points = TPointCollector::FirstOf(table);
    CollectVertexLines(source, points, true);
    return {points.PointsSeen(), points.PointsStored(), true};
  }
  const std::uint64_t count = CountVertexLines(source);
  if (source.Stopped()) return {count, 0, count == 0};
  return StoreSampledVertexLines(source, table, count);
}

std::uint64_t CountVertexLines(TFileSource& source) {
  TLineScanner lines(source);
  TLine line;
  std::uint64_t count = 0;
  while (lines.Next(line)) count += IsVertexLine(line) ? 1 : 0;
  return count;
}

TVertexRead StoreSampledVertexLines(TFileSource& source, std::span<TPoint3D> table,
                                    std::uint64_t vertexLines) {
  if (vertexLines == 0) return {0, 0, true};
  TPointCollector points(table, vertexLines);
  CollectVertexLines(source, points, false);
  return {vertexLines, points.PointsStored(), points.Complete()};
}

}  // namespace lumivex
