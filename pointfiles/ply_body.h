// The body of a PLY file: the elements before "vertex" are walked past (all at once when their
// records have a fixed size), then every vertex is met in order; elements after it are not read.
// A file is read in two passes: one counts its points and learns the scale of its float colours
// (ply_extras.h), the other stores the points it wants with their colour and intensity.
#pragma once

#include <cstdint>

#include "files/file_source.h"
#include "files/sampling.h"
#include "pointfiles/ply_header.h"

namespace lumivex {

// What a counting pass found.
struct TPlyCount {
  TPlyFault Fault = TPlyFault::None;
  std::uint64_t Points = 0;
  bool FloatColoursOnByteScale = false;  // some point's float colour channel is above 1
};

// Counts the vertices with finite coordinates; vertices with a coordinate that is not finite are
// no points. Fault None when the body held every vertex; a stopped source also ends the walk
// (the caller asks it why).
TPlyCount CountPlyVertices(TFileSource& source, const TPlyHeader& header);

// Hands each point to `points` (Take with its colour and intensity when the file gives them, or
// Skip when its values are not wanted), its float colours read on the scale `count` found.
// TPlyFault::None when the body held every vertex, as above.
TPlyFault StorePlyVertices(TFileSource& source, const TPlyHeader& header, const TPlyCount& count,
                           TPointCollector& points);

}  // namespace lumivex
