// The object file reader and the model loader built on it.
//
// The format is plain text, one vertex per line; how a line reads (which lines are vertices, how
// they cut into tokens, which tokens are numbers) is stated in objfile/vertex_line.h. Hues are not
// stored: the k-th stored point gets hue (k - 1) mod 361. Lines end at LF, CR or CR LF; a last
// line without an end counts; a byte-order mark is part of the first line (which then is no
// vertex). Vertex lines past MaxPoints are counted, not stored. Numbers convert the same whatever
// the locale.
//
// Memory: the reader holds one read block and one line parser of fixed size, whatever the lengths
// of the file and of its lines.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>

#include "scene/scene_state.h"

namespace lumivex {

enum class TLoadOutcome {
  Loaded,     // read to its end; see VertexLines for the warning
  CutShort,   // the device failed part-way: the read ended there, with every whole line before
              // the failure stored (a line the failure broke off is dropped); nothing after it
  Missing,    // no such regular file (a directory does not count): the scene is unchanged
  NotOpened,  // exists but could not be opened, or memory ran short: the table is emptied,
              // Zoom is 1
};

struct TLoadResult {
  TLoadOutcome Outcome = TLoadOutcome::Loaded;
  std::uint64_t VertexLines = 0;  // all vertex lines met, stored or not (Loaded and CutShort)
  int Error = 0;  // NotOpened, CutShort: the errno of the call that failed; 0 when none did
  bool TooManyVertices() const { return VertexLines > MaxPoints; }
};

// Opens a file for reading; returns null when it cannot. Replaceable so that an open failure can
// be tested where permissions do not stop the process (root). `path` is the file's name as bytes.
using TFileOpener = std::function<std::unique_ptr<std::istream>(const std::string& path)>;
std::unique_ptr<std::istream> OpenForReading(const std::string& path);

// Loads the object file `path` (bytes, as the file system spells it): Missing leaves the scene as
// it is; otherwise PointCount := 0 and Zoom := 1, then on NotOpened nothing more; when Loaded or
// CutShort, the points are read and Zoom becomes `modelZoom`. An allocation failure anywhere in
// the load is NotOpened, with the table emptied and Zoom 1. The caller turns the outcome into the
// messages.
[[nodiscard]] TLoadResult LoadObjectFile(TScene& scene, const std::string& path, double modelZoom,
                                         const TFileOpener& open = OpenForReading);

// Replaces the table (PointCount, Points, hues) with the vertex lines of `in`, read to its end;
// touches nothing else. Outcome Loaded, or CutShort when the stream's buffer threw part-way (as a
// file's does on a device error; the stream's own state and exception mask play no part).
// std::bad_alloc, from the stream or the reader, is passed on, the table then holding the points
// stored so far.
[[nodiscard]] TLoadResult ReadObjectStream(TScene& scene, std::istream& in);

}  // namespace lumivex
