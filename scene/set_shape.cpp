#include "scene/set_shape.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>

#include "scene/eye_projection.h"
#include "scene/rotation_matrix.h"

namespace lumivex {
namespace {

// Each axis's smallest and largest number among the points brought back to the set's own axes
// by `back`; an axis without a number stays at the origin.
void FindOwnBox(std::span<const TPoint3D> points, const TRotation& back, TSetShape& shape) {
  std::array<double, 3> low{INFINITY, INFINITY, INFINITY};
  std::array<double, 3> high{-INFINITY, -INFINITY, -INFINITY};
  for (const TPoint3D& point : points) {
    const TXYZ own = Apply(back, {point.X, point.Y, point.Z});
    const std::array<double, 3> values{own.X, own.Y, own.Z};
    for (std::size_t axis = 0; axis < 3; ++axis) {
      if (std::isnan(values[axis])) continue;
      low[axis] = std::min(low[axis], values[axis]);
      high[axis] = std::max(high[axis], values[axis]);
    }
  }
  for (std::size_t axis = 0; axis < 3; ++axis) {
    if (low[axis] > high[axis]) continue;
    shape.Min[axis] = low[axis];
    shape.Max[axis] = high[axis];
  }
}

}  // namespace

const TSetShape& SetShapeOf(TScene& scene) {
  if (scene.SetShape.Known) return scene.SetShape;
  const std::size_t count = std::min<std::size_t>(scene.PointCount, scene.Points.size());
  const std::span<const TPoint3D> points(scene.Points.data(), count);
  TSetShape shape;
  shape.Known = true;
  shape.EyeDistance = EyeDistance(points);
  // The table holds the set as shown less the turns it has not taken yet.
  const TRotation back = Compose(Inverse(scene.TotalRotation), scene.PendingRotation);
  FindOwnBox(points, back, shape);
  scene.SetShape = shape;
  return scene.SetShape;
}

}  // namespace lumivex
