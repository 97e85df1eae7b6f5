// Where a drawing reads the points it draws. A whole drawing reads the table. A drawing in part
// reads every s-th entry, and at a stride of a few entries of 32 bytes that touches nearly every
// memory line of the table: a step costs what a whole drawing of those lines would. While the set
// moves the table stands still (its turns wait in the pending rotation), so the first drawing in
// part of a motion copies the points it reads side by side into the scene's MotionCopy as it
// draws them, and the later ones at the same stride read the copy alone: 32 bytes a drawn point
// rather than a line. The copy holds the table's records as they are, so a drawing from it is the
// drawing from the table, pixel for pixel. It goes when the table changes (TableVersion), when the
// stride or the table does, and at the first whole drawing: at rest it takes no memory. Its size
// is the subset's, N / s records of 32 bytes.
#pragma once

#include <cstdint>

#include "render/motion_subset.h"
#include "scene/scene_state.h"

namespace lumivex {

// The points of a subset as a drawing reads them: entry k of the subset (table entry
// k * subset stride) is Points[k * Stride]; with CopyTo, it is also written to CopyTo[k].
struct TSubsetSource {
  const TPoint3D* Points = nullptr;
  std::uint64_t Stride = 1;
  TPoint3D* CopyTo = nullptr;
};

// The source of a drawing of `subset`: the table for a whole drawing (the copy freed), the copy
// when it holds this subset of the table as it stands, else the table with its stride, copying
// into a copy made for the subset (none when its memory cannot be had: the drawing then reads
// the table alone). Never throws.
TSubsetSource SourceForDrawing(TScene& scene, TPointSubset subset);

// The drawing that copied through `source` has written every entry of the copy.
void SourceDrawn(TScene& scene, const TSubsetSource& source);

// Frees the copy.
void ForgetMotionCopy(TScene& scene);

}  // namespace lumivex
