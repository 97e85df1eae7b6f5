// The bytes of one point in each format a save writes, straight into a caller's buffer:
// - O3d: "v X Y Z" CR LF, the line "Sauve Data" writes, by the object file's own rule
//   (AppendVertexRecord, objfile/vertex_record.h);
// - Obj: "v X Y Z" LF; Xyz and Txt: "X Y Z" LF; Csv: "X;Y;Z" LF;
// - Ply: X, Y and Z as 8-byte little-endian IEEE doubles.
// Each text coordinate has six decimals, as AppendFixed6 (objfile/fixed_text.h) writes it.
#pragma once

#include <cstddef>

#include "objfile/fixed_text.h"
#include "objfile/vertex_record.h"
#include "pointfiles/point_files.h"

namespace lumivex {

// "v ", three coordinates, two separators and CR LF: no record is longer.
inline constexpr std::size_t MaxPointRecordLength = 2 + 3 * MaxFixed6Length + 2 + 2;
static_assert(MaxVertexRecordLength <= MaxPointRecordLength);

// Writes the record of `point` at `out`, which has room for MaxPointRecordLength bytes; returns
// the end of what was written.
char* AppendPointRecord(char* out, const TPoint3D& point, TPointFormat format);

}  // namespace lumivex
