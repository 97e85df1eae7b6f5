// Wiping the picture: the whole image in cream, then the two silver axes through the centre.
// This is also where the scene angle is taken from the angle list, so that with tracing on a new
// angle waits for the next wipe.
#pragma once

#include <cstdint>

#include "render/canvas.h"
#include "scene/scene_angle.h"
#include "scene/scene_state.h"

namespace lumivex {

// Sets scene.SceneAngle from the list index (SceneAngleForIndex), paints columns 0..MaxX, rows
// 0..MaxY cream, then the horizontal axis on row CenterY and the vertical axis on column CenterX in
// silver. Leaves the pen silver.
void DrawBackground(TScene& scene, TCanvas& canvas, std::int32_t angleIndex);

}  // namespace lumivex
