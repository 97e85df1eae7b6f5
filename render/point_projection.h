// The projection of a point as the renderer shows it: the oblique projection of the point, or,
// while the set has a rotation it has not taken yet (TScene::PendingRotation), of that rotation
// applied to the point. A big table that moves is shown so rather than turned point by point at
// every step.
#pragma once

#include "scene/geometry.h"
#include "scene/scene_state.h"

namespace lumivex {

struct TPlainProjection {
  TScreenPoint operator()(const TPoint3D& point) const { return Project(point, projection); }
  TProjection projection;
};

// p' = M p, rows first: x' = M[0][0] x + M[0][1] y + M[0][2] z, and so on, each sum taken left
// to right; then p' is projected as a plain point.
struct TTurnedProjection {
  TScreenPoint operator()(const TPoint3D& point) const {
    const auto& m = rotation.M;
    TPoint3D turned;
    turned.X = m[0][0] * point.X + m[0][1] * point.Y + m[0][2] * point.Z;
    turned.Y = m[1][0] * point.X + m[1][1] * point.Y + m[1][2] * point.Z;
    turned.Z = m[2][0] * point.X + m[2][1] * point.Y + m[2][2] * point.Z;
    return Project(turned, projection);
  }
  TRotation rotation;
  TProjection projection;
};

// Stored field by field: GCC otherwise packs X and Y through the stack, and the wide reload
// of the two narrow stores stalls every point.
inline void Store(TScreenPoint& to, TScreenPoint from) {
  to.X = from.X;
  to.Y = from.Y;
}

// Calls `draw` with the projection of the scene's points as they stand: its scene angle and
// zoom, and its pending rotation unless that is the identity.
template <typename Draw>
void WithProjection(const TScene& scene, Draw draw) {
  const TProjection projection = MakeProjection(scene.SceneAngle, scene.Zoom);
  if (scene.PendingRotation.IsIdentity()) {
    draw(TPlainProjection{projection});
  } else {
    draw(TTurnedProjection{scene.PendingRotation, projection});
  }
}

}  // namespace lumivex
