// The standard views: the set seen from the front, from above or from the side, whatever turns
// it has taken since the table was filled or read.
//
// A view is a rotation of the set from its own axes (as filled or read). Going to it turns the
// table by target · TotalRotationᵀ, the transpose of a rotation being its inverse, so that the
// points come to stand as the target alone would have turned them, and TotalRotation becomes the
// target.
#pragma once

#include "scene/scene_state.h"

namespace lumivex {

enum class TStandardView {
  Front,  // the set as filled or read: no turn
  Top,    // from the front, -90 degrees about X: the set seen from above
  Side,   // from the front, +90 degrees about Y
};

// The rotation of the view from the set's own axes; its entries are exactly 0, 1 and -1.
TRotation StandardViewRotation(TStandardView view);

// Settles any pending rotation, then turns points 0 .. PointCount-1 by the view's rotation times
// the transpose of TotalRotation (each point by TurnPoint, on every core for a big table, so a
// point whose turn would overflow stays where it was) and sets TotalRotation to the view's.
// Leaves the zoom, the pan and every other parameter as they are.
void TurnToStandardView(TScene& scene, TStandardView view);

}  // namespace lumivex
