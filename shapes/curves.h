// The six built-in space curves. Each fills the table with samples of its curve from t = 0 on,
// the parameter advanced by repeated addition of the step (never recomputed), while t stays at or
// below the limit; hues count 0, 1, ..., 360 and start again at 0.
//
// Coordinates are model units. The sample counts follow from the accumulated additions alone:
// 6284 (Hypotrochoid, Sinusoids, Solenoid), 12567 (Knot), 3770 (Astroid), 629 (ConicalSpiral),
// all far below MaxPoints.
#pragma once

#include <cstdint>

#include "scene/scene_state.h"

namespace lumivex {

enum class TCurve { Hypotrochoid, Sinusoids, Knot, Solenoid, Astroid, ConicalSpiral };

// Replaces the table with the curve's samples, sets PointCount, the curve's start Zoom and
// ShapeKind skPoints, in tables of MaxPoints entries (UseShapeTables: an opened file's go, and
// when no memory is left for the new ones the table stays empty). Entries above the new
// PointCount keep what they held. Draws nothing and touches no other field: the window brackets
// it with the background, the texts and the redraw. Deterministic: the same curve twice gives the
// same table.
void FillCurve(TScene& scene, TCurve curve);

// The start zoom of a curve (200, 180, 30, 10, 80, 2), in pixels per model unit.
double CurveZoom(TCurve curve);

}  // namespace lumivex
