#include "scene/view_guides.h"

#include <algorithm>
#include <cmath>

#include "scene/rotation_matrix.h"

namespace lumivex {
namespace {

// The corner of the box with X from max when bit 0 is set, Y with bit 1 and Z with bit 2.
TXYZ Corner(const TXYZ& min, const TXYZ& max, std::uint32_t bits) {
  return {(bits & 1U) != 0 ? max.X : min.X, (bits & 2U) != 0 ? max.Y : min.Y,
          (bits & 4U) != 0 ? max.Z : min.Z};
}

bool HasNoNumber(const TPoint3D& p) {
  return std::isnan(p.X) || std::isnan(p.Y) || std::isnan(p.Z);
}

}  // namespace

std::array<TScreenSegment, 3> TrihedronSegments(const TRotation& totalRotation,
                                                std::int32_t pictureHeight) {
  const std::int32_t column = TrihedronInset;
  const std::int32_t row =
      static_cast<std::int32_t>(std::int64_t{pictureHeight} - 1 - TrihedronInset);
  const auto& m = totalRotation.M;
  std::array<TScreenSegment, 3> axes;
  for (std::size_t axis = 0; axis < 3; ++axis) {
    // The turned unit axis is the matrix's column; screen rows grow downwards, model Y up.
    const std::int32_t right = RoundToInt32(m[0][axis] * TrihedronAxisLength);
    const std::int32_t up = RoundToInt32(m[1][axis] * TrihedronAxisLength);
    axes[axis] = {column, row, column + right, row - up};
  }
  return axes;
}

TBox BoxOf(std::span<const TPoint3D> points) {
  TBox box;
  bool first = true;
  for (const TPoint3D& p : points) {
    if (HasNoNumber(p)) continue;
    if (first) {
      box.Min = box.Max = {p.X, p.Y, p.Z};
      first = false;
      continue;
    }
    box.Min = {std::min(box.Min.X, p.X), std::min(box.Min.Y, p.Y), std::min(box.Min.Z, p.Z)};
    box.Max = {std::max(box.Max.X, p.X), std::max(box.Max.Y, p.Y), std::max(box.Max.Z, p.Z)};
  }
  return box;
}

std::array<TEdge, 12> BoxEdges(const TXYZ& min, const TXYZ& max, const TRotation& rotation) {
  std::array<TEdge, 12> edges;
  std::size_t next = 0;
  for (std::uint32_t along = 1; along <= 4; along <<= 1) {
    for (std::uint32_t bits = 0; bits < 8; ++bits) {
      if ((bits & along) != 0) continue;  // each edge once, from its lower end
      edges[next++] = {Apply(rotation, Corner(min, max, bits)),
                       Apply(rotation, Corner(min, max, bits | along))};
    }
  }
  return edges;
}

}  // namespace lumivex
