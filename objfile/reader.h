// The model loader: the model buttons' reading of an object file into the scene, through the
// object file reader (objfile/vertex_reader.h) with its rule "the first MaxPoints": vertex lines
// past MaxPoints are counted, not stored.
#pragma once

#include <cstdint>
#include <string>

#include "files/read_calls.h"
#include "scene/scene_state.h"

namespace lumivex {

enum class TLoadOutcome {
  Loaded,     // read to its end; see VertexLines for the warning
  CutShort,   // a read failed part-way: the read ended there, with every whole line before the
              // failure stored (a line the failure broke off is dropped); nothing after it
  Missing,    // no such regular file (a directory does not count): the scene is unchanged
  NotOpened,  // exists but could not be opened, or memory ran short: the table is emptied,
              // Zoom is 1
};

struct TLoadResult {
  TLoadOutcome Outcome = TLoadOutcome::Loaded;
  std::uint64_t VertexLines = 0;  // all vertex lines met, stored or not (Loaded and CutShort)
  // The errno of the call that failed, 0 when none did. Missing: ENOENT, ENOTDIR or EISDIR from
  // the open (0 for a directory found by fstat); NotOpened: from the open or the fstat, ENOMEM
  // when memory ran short; CutShort: from the read, 0 when the file shrank while it was read.
  int Error = 0;
  bool TooManyVertices() const { return VertexLines > MaxPoints; }
};

// Loads the object file `path` (bytes, as the file system spells it), opened through `open` and
// read through `read`: Missing leaves the scene as it is; otherwise PointCount := 0 and Zoom :=
// 1, then on NotOpened nothing more; when Loaded or CutShort, the points are read and Zoom
// becomes `modelZoom`. An allocation failure anywhere in the load (the seams' calls included) is
// NotOpened, with the table emptied and Zoom 1. The caller turns the outcome into the messages.
[[nodiscard]] TLoadResult LoadObjectFile(TScene& scene, const std::string& path, double modelZoom,
                                         const TFileOpener& open = OpenForReading,
                                         const TFileReader& read = ReadFileAt);

// Replaces the table (PointCount, Points, hues) with the vertex lines of the regular file open at
// `fd` (not closed here), read through `read` from its start to the size fstat gives now;
// touches nothing else. Outcome Loaded, or CutShort when a read failed; a descriptor whose fstat
// fails or that is no regular file is CutShort with nothing stored. std::bad_alloc is passed on.
[[nodiscard]] TLoadResult ReadObjectFile(TScene& scene, int fd,
                                         const TFileReader& read = ReadFileAt);

}  // namespace lumivex
