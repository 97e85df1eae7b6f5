// The one reader of object files (.o3d): the vertex lines of a file, read through one fixed
// buffer, into a caller's table, under a rule for which of them are kept. The model buttons keep
// the first ones; the opening of a point file keeps them evenly sampled.
//
// The format is plain text, one vertex per line; how a line reads (which lines are vertices, how
// they cut into tokens, which tokens are numbers) is stated in objfile/vertex_line.h. Hues are not
// stored: the k-th stored point gets hue k mod HueCycle (0 .. 360, then 0 again). Lines end at
// LF, CR or CR LF; a last line without an end counts; a byte-order mark is part of the first line
// (which then is no vertex). Numbers convert the same whatever the locale.
//
// Memory: the line scanner's one read buffer of ReadBufferSize bytes (files/line_scanner.h,
// files/read_control.h; a line longer than that is read on in pieces of a few kilobytes) and one
// line parser, whatever the lengths of the file and of its lines.
#pragma once

#include <cstdint>
#include <span>

#include "files/file_source.h"
#include "scene/scene_state.h"

namespace lumivex {

// Which vertex lines of a file of N the table keeps, its capacity being min(table size,
// MaxPoints).
enum class TKeepRule : std::uint8_t {
  // The first `capacity` vertex lines, in one pass; the file is still read to its end and every
  // vertex line counted.
  FirstPoints,
  // The vertex lines of 0-based index floor(k * N / capacity), k = 0 .. capacity - 1 (every one
  // when N <= capacity): one pass counts N, a second stores.
  EvenlySampled,
};

struct TVertexRead {
  std::uint64_t VertexLines = 0;  // FirstPoints: every vertex line met; EvenlySampled: N
  std::uint32_t Stored = 0;       // the points written to the table's first entries
  // EvenlySampled: the storing pass met every line it was to store (false: the file changed
  // between the passes). Always true for FirstPoints.
  bool Complete = true;
};

// Reads the vertex lines of `source` from its start. When the source stops (a read failed, a
// cancel), the read ends there: every whole line before is taken, a line the failure broke off
// is not; the caller asks the source why.
[[nodiscard]] TVertexRead ReadVertexLines(TFileSource& source, std::span<TPoint3D> table,
                                          TKeepRule keep);

// The two passes of EvenlySampled one by one, for a caller that makes its table once it knows N:
// the vertex lines of the whole source, then the storing of them into `table` by that count (0
// stores nothing and is complete).
[[nodiscard]] std::uint64_t CountVertexLines(TFileSource& source);
[[nodiscard]] TVertexRead StoreSampledVertexLines(TFileSource& source, std::span<TPoint3D> table,
                                                  std::uint64_t vertexLines);

}  // namespace lumivex
