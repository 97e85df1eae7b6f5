// Reading an XYZ, CSV or TXT file. A file whose columns are x y z and nothing else, big enough to
// be cut into pieces, is read in one pass when its table can be had before it is counted: the
// pieces up to the line that decides the columns are counted first, as the counting pass counts
// them, and give how many points the file likely holds; the table is the caller's, or one made
// for a few more points than that (and cut down to the points found), and the first pieces are
// stored and the others counted and stored at once. A file that proves to hold more points than
// that table then goes on as two passes do after counting: a table for the points found, sampled
// if need be, and a storing pass. Any other file is counted, then stored.
#pragma once

#include "files/file_source.h"
#include "files/table_request.h"
#include "pointfiles/point_files.h"
#include "pointfiles/text_pieces.h"

namespace lumivex {

// How a read goes: where the file is cut, and whether a file that can be read in one pass is
// (else every file is counted, then stored: the reading one pass must equal).
struct TXyzReading {
  TTextCuts Cuts;
  bool OnePass = true;
};

// The file's points into the table `tables` gives; NoPoint when no line is a point. Format and
// normals are left to the caller.
[[nodiscard]] TOpenResult ReadXyzLines(TFileSource& source, const TTableSource& tables,
                                       const TXyzReading& how = {});

}  // namespace lumivex
