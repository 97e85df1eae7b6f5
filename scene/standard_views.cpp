#include "scene/standard_views.h"

#include "scene/rotation_matrix.h"
#include "scene/set_rotation.h"

namespace lumivex {

TRotation StandardViewRotation(TStandardView view) {
  // Sines and cosines given exactly: the quarter turns of the rotation buttons are rounded angles,
  // and a view must land on its axes.
  switch (view) {
    case TStandardView::Front: return {};
    case TStandardView::Top: return AxisRotation(axX, -1.0, 0.0);
    case TStandardView::Side: return AxisRotation(axY, 1.0, 0.0);
  }
  return {};
}

void TurnToStandardView(TScene& scene, TStandardView view) {
  SettlePendingRotation(scene);
  const TRotation target = StandardViewRotation(view);
  // The settling turns the table by what is pending, on every core: the turn to the view rides on
  // it.
  scene.PendingRotation = Compose(target, Inverse(scene.TotalRotation));
  SettlePendingRotation(scene);
  scene.TotalRotation = target;
}

}  // namespace lumivex
