// The guides drawn over the set: the trihedron of the set's own axes in the picture's lower left
// corner, and the twelve edges of the set's bounding box turned with the set.
//
// Screen pixels are columns to the right and rows downwards from the picture's top left; model
// coordinates follow geometry.h (+X right, +Y up, +Z away from the viewer).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <utility>

#include "scene/geometry.h"
#include "scene/scene_state.h"

namespace lumivex {

inline constexpr std::int32_t TrihedronAxisLength = 40;  // pixels, an axis seen side on
// Between the corner and the trihedron's origin on each side: an axis pointing left or down
// still keeps this gap to the picture's edge.
inline constexpr std::int32_t TrihedronInset = TrihedronAxisLength + 8;

// One segment on the screen, from (Column0, Row0) to (Column1, Row1).
struct TScreenSegment {
  std::int32_t Column0 = 0;
  std::int32_t Row0 = 0;
  std::int32_t Column1 = 0;
  std::int32_t Row1 = 0;
  bool operator==(const TScreenSegment&) const = default;
};

// The axes of the set's own X, Y and Z, in that order, as segments from the trihedron's origin
// at column TrihedronInset and row pictureHeight - 1 - TrihedronInset: each unit axis turned by
// the total rotation, seen orthographically (+X right, +Y up, Z dropped) and 40 pixels long,
// each end rounded as the projection rounds. An axis pointing straight at or away from the
// viewer is a segment of no length. A picture too small for the corner gives segments outside
// it, for the drawing to clip.
std::array<TScreenSegment, 3> TrihedronSegments(const TRotation& totalRotation,
                                                std::int32_t pictureHeight);

// The box of the points, the smallest and largest coordinate of each axis; both the origin for
// no point. A coordinate that is no number is left out.
struct TBox {
  TXYZ Min{0.0, 0.0, 0.0};
  TXYZ Max{0.0, 0.0, 0.0};
};
TBox BoxOf(std::span<const TPoint3D> points);

// The twelve edges of the box from min to max, each end turned by the rotation (Apply, so a
// corner past the doubles comes out infinite for the drawing to clip): the four edges along X,
// then the four along Y, then the four along Z, each from its lower end.
using TEdge = std::pair<TXYZ, TXYZ>;
std::array<TEdge, 12> BoxEdges(const TXYZ& min, const TXYZ& max, const TRotation& rotation);

}  // namespace lumivex
