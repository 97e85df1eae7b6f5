#include "pointfiles/plain_lines.h"

#include "pointfiles/text_formats.h"

namespace lumivex {

void CountPlainXyzLines(TLineScanner& lines, TTextPiece& piece, std::uint64_t index) {
  TLine line;
  std::uint64_t points = 0;
  while (lines.Next(line)) {
    if (line.Begin == line.End) continue;
    if (XyzLinePoint(line, nullptr)) {
      ++points;
    } else {
      piece.Others.Note(index);
    }
    ++index;
  }
  piece.Points += points;
}

void StorePlainXyzLines(TLineScanner& lines, TOtherLines& others, TPointCollector& points) {
  TLine line;
  for (std::uint64_t index = 0; !points.Complete() && lines.Next(line);) {
    if (line.Begin == line.End) continue;
    const bool known = others.Known();
    const bool wasPoint = known && others.WasPoint(index++);
    if (known && !wasPoint) continue;
    if (!points.WantsNext()) {
      if (known || XyzLinePoint(line, nullptr)) points.Skip();
      continue;
    }
    double xyz[3];
    if (XyzLinePoint(line, xyz)) {
      points.Take(xyz[0], xyz[1], xyz[2]);
    } else if (known) {
      return;
    }
  }
}

}  // namespace lumivex
