// The lines of a file whose columns are x y z and nothing else, the most common of all: counted
// and stored by whole buffers of lines (files/line_scanner.h, NextLines) rather than line by
// line, with the rule of XyzLinePoint (pointfiles/text_formats.h) and exactly its results.
#pragma once

#include <cstdint>

#include "files/line_scanner.h"
#include "files/sampling.h"
#include "pointfiles/text_pieces.h"

namespace lumivex {

// Counts the points among the piece's lines left into piece.Points, noting the others; `index`
// is the number of the piece's next non-empty line.
void CountPlainXyzLines(TLineScanner& lines, TTextPiece& piece, std::uint64_t index);

// Hands the collector the points it wants among the piece's lines, as the counting pass above
// found them: a line it found to be a point and that is none now stops the storing, the
// collector left incomplete. With `keepsEvery`, the collector stores every point of the lines:
// each line is then judged and converted from its bytes classified 64 at a time.
void StorePlainXyzLines(TLineScanner& lines, TOtherLines& others, TPointCollector& points,
                        bool keepsEvery);

}  // namespace lumivex
