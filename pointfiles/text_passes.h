// The two passes over the lines of an XYZ, CSV, TXT or OBJ file. The counting pass sees every
// line: it finds the points, decides the columns, and learns what the colour and intensity
// columns hold over the whole file, also on the lines that sampling will not keep. The storing
// pass then converts the lines it keeps under what was decided.
#pragma once

#include <array>
#include <cstdint>

#include "files/file_source.h"
#include "files/sampling.h"
#include "pointfiles/text_columns.h"
#include "scene/scene_state.h"

namespace lumivex {

// The non-empty lines of a file that are not points, noted by the counting pass while they are
// few (a header, a comment or two), so that the storing pass need not judge every other line
// again: it then only finds line ends and converts the lines it keeps. Empty lines (also those
// between the CR and LF of a CR LF end) are never points, and not numbered.
class TOtherLines {
 public:
  void Note(std::uint64_t line) {
    if (Count < Lines.size()) Lines[Count] = line;
    ++Count;
  }
  bool Known() const { return Count <= Lines.size(); }
  // Whether non-empty line `line` was a point; asked for lines in increasing order.
  bool WasPoint(std::uint64_t line) {
    while (Next < Count && Lines[Next] < line) ++Next;
    return Next == Count || Lines[Next] != line;
  }

 private:
  std::array<std::uint64_t, 64> Lines{};
  std::uint64_t Count = 0;
  std::uint64_t Next = 0;
};

// What a counting pass found.
struct TTextCount {
  std::uint64_t Points = 0;
  TPointFields Fields;  // what the file's points carry
  // XYZ: the columns of the whole file, the colours and the intensity kept only when they are
  // such on every point line.
  TTextColumns Columns;
  bool UnitColours = false;  // XYZ: the colours are fractions of full intensity
  TOtherLines Others;
};

// A line that the counting pass found to be a point and that is none when it is stored means
// that the file changed in between: the storing pass then stops short, and the collector is not
// complete.
TTextCount CountXyzPoints(TFileSource& source);
void StoreXyzPoints(TFileSource& source, TTextCount& count, TPointCollector& points);

TTextCount CountObjPoints(TFileSource& source);
void StoreObjPoints(TFileSource& source, TTextCount& count, TPointCollector& points);

}  // namespace lumivex
