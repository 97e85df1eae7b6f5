// "Sauve Data": one line "v X Y Z" per point of the table, each coordinate with six decimals ("."
// whatever the locale), each line ended with CR LF; nothing of hues, zoom or shape. Each line is
// written by the one rule of objfile/vertex_record.h, which save-as ".o3d" writes through too.
//
// The file is written by WriteFileSafely (files/safe_writer.h), whose rule decides between the
// two roads: the target is replaced through a temporary file only when the replacement can carry
// the old file's owner, group, mode and every extended attribute and the old file has a single
// link; otherwise it is written in place, every write checked. A failed write in place can leave
// a partial file; it is reported as a failed save. Any other failed save leaves the target exactly
// as it was.
#pragma once

#include <cstdint>
#include <string>

#include "files/safe_writer.h"
#include "scene/scene_state.h"

namespace lumivex {

// The line of one point, CR LF included: "v 1.000000 -2.500000 0.000000\r\n".
std::string FormatVertexLine(const TPoint3D& point);

struct TSaveResult {
  bool Saved = false;              // false: see above for what the target then holds
  std::uint32_t LinesWritten = 0;  // the lines written: PointCount when Saved, else 0
  int Error = 0;                   // not Saved: the safe writer's errno (ENOMEM for memory)
};

// Writes Points[0 .. PointCount - 1] to `path` (bytes, as the file system spells it; PointCount
// capped at the table's size). An allocation failure is a failed save.
[[nodiscard]] TSaveResult SaveObjectFile(const TScene& scene, const std::string& path,
                                         TFileOperations& files = SystemFileOperations());

}  // namespace lumivex
