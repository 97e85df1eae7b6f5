// The object file writer: one line "v X Y Z" per point of the table, each coordinate with six
// decimals ("." whatever the locale), each line ended with CR LF; nothing of hues, zoom or shape.
//
// The new content goes to a temporary file beside the target, which replaces the target only once
// every line was written and the file closed without error; on any failure the temporary file is
// removed and the target is left exactly as it was. A target that exists but is no regular file
// the process may write (a directory, a read-only file) is not replaced. The new file keeps the
// permissions of the one it replaces; a new target gets those of any new file (umask). Through a
// symbolic link, the file it leads to is replaced and the link stays.
//
// A write past the process's file-size limit raises SIGXFSZ, which ends the process unless the
// program ignores that signal; ignored, it is one more failed save.
#pragma once

#include <cstdint>
#include <string>

#include "scene/scene_state.h"

namespace lumivex {

// The line of one point, CR LF included: "v 1.000000 -2.500000 0.000000\r\n".
std::string FormatVertexLine(const TPoint3D& point);

struct TSaveResult {
  bool Saved = false;             // false: the target is untouched
  std::uint32_t LinesWritten = 0;  // the lines written: PointCount when Saved, else 0
};

// Writes Points[0 .. PointCount - 1] to `path` (PointCount capped at the table's size).
[[nodiscard]] TSaveResult SaveObjectFile(const TScene& scene, const std::string& path);

}  // namespace lumivex
