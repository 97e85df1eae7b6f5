// The lines of a file whose columns are x y z and nothing else, the most common of all: counted
// and stored by whole buffers of lines (files/line_scanner.h, NextLines) rather than line by
// line, with the rule of XyzLinePoint (pointfiles/text_formats.h) and exactly its results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "files/line_scanner.h"
#include "files/sampling.h"
#include "pointfiles/text_pieces.h"
#include "scene/scene_state.h"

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

// Counts and stores in one pass over the piece's lines, for a file read once: counts its points
// into piece.Points and notes its others as CountPlainXyzLines does, and puts each point, in file
// order, into `room` while it has room, with the hue of its entry, `room` starting at the table's
// entry `firstEntry`; past its room the lines are only counted. Returns the points stored. Only
// x, y, z and the hue of an entry are written, as the storing pass writes them.
std::size_t CountAndStorePlainXyzLines(TLineScanner& lines, TTextPiece& piece,
                                       std::span<TPoint3D> room, std::uint64_t firstEntry);

// A point's coordinates, kept aside until its place in the table is known.
struct TXyzValues {
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;
};

// The same for a piece whose first entry is not known yet: every point of it into `scratch`
// (emptied first, then grown as the piece needs, up to its points).
void CountAndKeepPlainXyzLines(TLineScanner& lines, TTextPiece& piece,
                               std::vector<TXyzValues>& scratch);

}  // namespace lumivex
