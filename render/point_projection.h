// The projection of a point as the renderer shows it: the oblique projection of the point, or,
// while the set has a rotation it has not taken yet (TScene::PendingRotation), of that rotation
// applied to the point. A big table that moves is shown so rather than turned point by point at
// every step.
#pragma once

#include "scene/geometry.h"
#include "scene/rotation_matrix.h"
#include "scene/scene_state.h"

namespace lumivex {

struct TPlainProjection {
  TScreenPoint operator()(const TPoint3D& point) const { return Project(point, projection); }
  TProjection projection;
};

// p' = M p, rows first: x' = M[0][0] x + M[0][1] y + M[0][2] z, and so on, each sum taken left
// to right; then p' is projected as a plain point. A point whose turn would not be finite is
// shown where it is, as the settling of the rotation will leave it.
struct TTurnedProjection {
  TScreenPoint operator()(const TPoint3D& point) const {
    TPoint3D turned = point;
    TurnPoint(rotation, turned);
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
