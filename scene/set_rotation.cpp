/*
 * Turns the set either at once in the table or, for a big moving one, by accumulating matrices
 * that SettlePendingRotation later applies in one walk.
 */
#include "scene/set_rotation.h"

#include <algorithm>

#include "scene/rotation_matrix.h"
#include "scene/table_walk.h"

namespace lumivex {

void TurnSet(TScene& scene, TAxis axis, double angle, TMotion motion) {
  if (motion == TMotion::Moving && DefersMovingTurns(scene)) {
    const TRotation step = AxisRotation(axis, angle);
    // The new step goes on the left because it acts after the turns already pending; matrix
    // products do not commute.
    scene.PendingRotation = Compose(step, scene.PendingRotation);
    scene.TotalRotation = Compose(step, scene.TotalRotation);
    return;
  }
  RotateTable(scene, axis, angle);
}

void TurnSetByDrag(TScene& scene, const TDragTurn& turn, TMotion motion) {
  if (turn.AboutY != 0.0) TurnSet(scene, axY, turn.AboutY, motion);
  if (turn.AboutX != 0.0) TurnSet(scene, axX, turn.AboutX, motion);
  if (turn.AboutZ != 0.0) TurnSet(scene, axZ, turn.AboutZ, motion);
}

void SettlePendingRotation(TScene& scene) {
  // Leaving before TableChanged keeps TableVersion as it is, so a copy of an unchanged table stays
  // current.
  if (scene.PendingRotation.IsIdentity()) return;
  const TRotation rotation = scene.PendingRotation;
  TableChanged(scene);
  TPoint3D* points = scene.Points.data();
  // A count past the table (a caller that set it wrong) turns no point that is not there.
  const auto count =
      static_cast<std::uint32_t>(std::min<std::size_t>(scene.PointCount, scene.Points.size()));
  WalkTable(count, [&](std::uint32_t begin, std::uint32_t end) {
    for (std::uint32_t i = begin; i < end; ++i) TurnPoint(rotation, points[i]);
  });
  // Without this reset the next settling would turn the same points again.
  scene.PendingRotation = {};
}

}  // namespace lumivex
