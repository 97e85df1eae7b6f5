// The body of a PCD file of DATA binary: POINTS records of RecordSize bytes one after the other,
// each field's values little-endian at its offset. Read through one fixed buffer: records that
// fit in it are taken from it in runs, and longer ones (a field of a large COUNT) by the fields
// the reader takes, the rest passed over unread.
#pragma once

#include "files/file_source.h"
#include "files/sampling.h"
#include "pointfiles/pcd_header.h"

namespace lumivex {

// Hands every point of the body to `points` in order (pointfiles/pcd_values.h). TPcdFault::None
// when the body held every record; a stopped source also ends the walk (the caller asks it why).
TPcdFault WalkPcdBinary(TFileSource& source, const TPcdHeader& header, TPointCollector& points);

}  // namespace lumivex
