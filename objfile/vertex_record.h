// The line of one point in an object file, the one rule of "Sauve Data" and of save-as ".o3d":
// "v X Y Z" ended by CR LF, each coordinate with six decimals as AppendFixed6
// (objfile/fixed_text.h) writes it; written straight into a caller's buffer.
#pragma once

#include <cstddef>

#include "objfile/fixed_text.h"
#include "scene/scene_state.h"

namespace lumivex {

// "v ", three coordinates, two blanks and CR LF.
inline constexpr std::size_t MaxVertexRecordLength = 2 + 3 * MaxFixed6Length + 2 + 2;

// "X<separator>Y<separator>Z", each coordinate with six decimals, at `out`, which has room for
// 3 * MaxFixed6Length + 2 bytes; returns the end of what was written.
char* AppendFixed6Coordinates(char* out, const TPoint3D& point, char separator);

// Writes the line of `point` at `out`, which has room for MaxVertexRecordLength bytes; returns
// the end of what was written: "v 1.000000 -2.500000 0.000000\r\n".
char* AppendVertexRecord(char* out, const TPoint3D& point);

}  // namespace lumivex
