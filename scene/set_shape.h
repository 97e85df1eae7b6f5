// The set's shape as every view of it needs it: the eye's distance for the perspective view and
// the box of the set in its own coordinates, found once per filling or centring of the table.
#pragma once

#include "scene/scene_state.h"

namespace lumivex {

// The scene's TSetShape, found now from the PointCount points in use unless it is Known:
// EyeDistance is EyeDistance (eye_projection.h) of the points, which no turn about the origin
// changes; Min and Max are the box of the points turned back to the set's own axes (the inverse
// of TotalRotation applied to each point as shown), the origin for no point, coordinates that
// are no number left out.
const TSetShape& SetShapeOf(TScene& scene);

}  // namespace lumivex
