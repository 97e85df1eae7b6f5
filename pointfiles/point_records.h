// The bytes of one point in each format a save writes, straight into a caller's buffer:
// - O3d: "v X Y Z" CR LF, the line "Sauve Data" writes, by the object file's own rule
//   (AppendVertexRecord, objfile/vertex_record.h);
// - Obj: "v X Y Z" LF; Xyz and Txt: "X Y Z" LF; Csv: "X;Y;Z" LF;
// - Ply: X, Y and Z as 8-byte little-endian IEEE doubles.
// Each text coordinate has six decimals, as AppendFixed6 (objfile/fixed_text.h) writes it.
// With the colour, each format but O3d adds the point's Red, Green and Blue after Z: Xyz, Txt and
// Csv as integers 0-255 behind the same separator; Obj as R / 255, G / 255 and B / 255 with six
// decimals, which read back as the same bytes; Ply as three bytes.
#pragma once

#include <cstddef>
#include <string_view>

#include "objfile/fixed_text.h"
#include "objfile/vertex_record.h"
#include "pointfiles/point_files.h"

namespace lumivex {

// "v ", three coordinates, two separators, three colours of at most eight characters ("1.000000")
// each behind a separator, and CR LF: no record is longer.
inline constexpr std::size_t MaxPointRecordLength = 2 + 3 * MaxFixed6Length + 2 + 3 * 9 + 2;
static_assert(MaxVertexRecordLength <= MaxPointRecordLength);

// Writes the record of `point` at `out`, which has room for MaxPointRecordLength bytes, with its
// colour when `colour`; returns the end of what was written.
char* AppendPointRecord(char* out, const TPoint3D& point, TPointFormat format, bool colour = false);

// The first line of a Csv file with colours: the names of its columns.
inline constexpr std::string_view CsvColourHeader = "x;y;z;r;g;b\n";

}  // namespace lumivex
