// The body of a PCD file of DATA ascii: a line per point, its values (ValueCount of them, in
// the order of the fields) separated by blanks and tabs. Empty lines and lines of blanks are
// passed over; a line with more values than the record keeps the first ones; lines after the
// POINTS-th point are not read.
// - x, y, z: numbers as pointfiles/numbers.h reads them; a point with a coordinate that is not
//   one ("nan", any other word) or beyond the double's range is no point.
// - rgb, rgba: an integer (digits after an optional sign, from -2^31 to 2^32 - 1) is the packed
//   colour's bits (a negative one in 32-bit two's complement); a number with a point or an
//   exponent is a float whose bits are the colour's; any other word is black.
// - intensity: a number, kept as a float; any other word ("nan") is NaN.
// A line holding fewer values than the record is a body cut short. The values the reader takes
// must lie within the first ReadBufferSize bytes of their line; past them, a line's values are
// not counted.
#pragma once

#include "files/file_source.h"
#include "files/sampling.h"
#include "pointfiles/pcd_header.h"

namespace lumivex {

// Hands every point of the body to `points` in order. TPcdFault::None when the body held a line
// for every point; a stopped source also ends the walk (the caller asks it why).
TPcdFault WalkPcdAscii(TFileSource& source, const TPcdHeader& header, TPointCollector& points);

}  // namespace lumivex
