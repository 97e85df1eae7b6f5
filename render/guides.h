// The guides drawn over the points and cubes: the set's box turned with the set, and the
// trihedron of its own axes in the picture's lower left corner (view_guides.h says where they
// lie). They take no part in the depth test.
#pragma once

#include "render/canvas.h"
#include "scene/colour.h"
#include "scene/scene_state.h"

namespace lumivex {

// The X, Y and Z axes of the trihedron, in the system's colours: red, green and blue.
inline constexpr TColour TrihedronColours[3] = {0x0000FF, 0x00FF00, 0xFF0000};
inline constexpr TColour BoxColour = clGray;

// With View.Box, the twelve edges of the set's own box (SetShapeOf's Min and Max) turned by the
// total rotation, projected by the view (the oblique projection of the scene angle, or the
// perspective) and placed with the pan as the points are, in grey; no box without a point in
// use. In perspective an edge with an end not drawn (at, behind or too near the eye) is left
// out whole. Then with View.Axes the three segments of TrihedronSegments for the total rotation
// and the picture's MaxY + 1 rows, not panned, X red, Y green, Z blue in that order; an axis
// seen end on is a segment of no length and draws its one pixel. Lines are clipped to the
// canvas. The pen is left in the colour of the last guide drawn (the Z axis's blue, or the
// box's grey), and as it was without a guide.
void DrawGuides(TScene& scene, TCanvas& canvas);

}  // namespace lumivex
