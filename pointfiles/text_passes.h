// The two passes over the lines of an XYZ, CSV, TXT or OBJ file. The counting pass sees every
// line: it finds the points, decides the columns, and learns what the colour and intensity
// columns hold over the whole file, also on the lines that sampling will not keep. The storing
// pass then converts the lines it keeps under what was decided, and no other: every line is
// converted once at most.
//
// A big file is read in pieces on every core (pointfiles/text_pieces.h), with exactly the
// points, colours, facts and outcomes of a reading in one piece: the first line that names or
// decides the columns is found by reading the pieces in order up to it, and the pieces after it
// are counted side by side, what each learned of the columns merged in file order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "files/file_source.h"
#include "files/sampling.h"
#include "pointfiles/text_columns.h"
#include "pointfiles/text_pieces.h"
#include "scene/scene_state.h"

namespace lumivex {

// What a counting pass found.
struct TTextCount {
  std::uint64_t Points = 0;
  TPointFields Fields;  // what the file's points carry
  // XYZ: the columns of the whole file, the colours and the intensity kept only when they are
  // such on every point line.
  TTextColumns Columns;
  bool UnitColours = false;  // XYZ: the colours are fractions of full intensity
  // The file's pieces in file order with their points and other lines (one for a small file).
  std::vector<TTextPiece> Pieces;
};

// A line that the counting pass found to be a point and that is none when it is stored means
// that the file changed in between: the storing pass then stops short, and the collector is not
// complete. The pieces are cut as `cuts` says, or by default.
TTextCount CountXyzPoints(TFileSource& source);
TTextCount CountXyzPoints(TFileSource& source, const TTextCuts& cuts);

// The pieces after the line that decides the columns, left to a reader that can count them and
// store their points at once: `rest(count, first)` is asked once that line is found in piece
// first - 1 and the columns left are x y z only, with nothing left to learn from the other
// lines, count.Pieces [0, first) counted. Either it counts the pieces from `first` on (each
// piece's Points and Others) and returns true, or it returns false and the counting pass counts
// them. Called on the counting thread, never for a file of one piece.
using TPlainRest = std::function<bool(TTextCount& count, std::size_t first)>;
TTextCount CountXyzPoints(TFileSource& source, const TTextCuts& cuts, const TPlainRest& rest);
void StoreXyzPoints(TFileSource& source, TTextCount& count, TPointCollector& points);

TTextCount CountObjPoints(TFileSource& source);
TTextCount CountObjPoints(TFileSource& source, const TTextCuts& cuts);
void StoreObjPoints(TFileSource& source, TTextCount& count, TPointCollector& points);

}  // namespace lumivex
