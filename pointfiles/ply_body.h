// The body of a PLY file: the elements before "vertex" are walked past (all at once when their
// records have a fixed size), then every vertex is met in order; elements after it are not read.
#pragma once

#include "files/file_source.h"
#include "files/sampling.h"
#include "pointfiles/ply_header.h"

namespace lumivex {

// Hands each vertex with finite coordinates to `points` (Take, or Skip when its values are not
// wanted); vertices with a coordinate that is not finite are no points. TPlyFault::None when
// the body held every vertex; a stopped source also ends the walk (the caller asks it why).
TPlyFault WalkPlyVertices(TFileSource& source, const TPlyHeader& header, TPointCollector& points);

}  // namespace lumivex
