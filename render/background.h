// Wiping the picture: the whole image in cream, then the two silver axes through the centre.
// This is also where the scene angle is taken from the angle list.
#pragma once

#include <cstdint>

#include "render/canvas.h"
#include "scene/scene_state.h"

namespace lumivex {

// Degrees of the angle list's item `index` (0, 10, 20, 30, 40, 45, 50, 60, 70, 80); 0 for any
// other index, such as -1 when no item is selected.
std::int32_t AngleDegreesForIndex(std::int32_t index);

// Sets scene.SceneAngle from the list index, paints columns 0..MaxX, rows 0..MaxY cream, then the
// horizontal axis on row CenterY and the vertical axis on column CenterX in silver. Leaves the
// pen silver.
void DrawBackground(TScene& scene, TCanvas& canvas, std::int32_t angleIndex);

}  // namespace lumivex
