// Wiping the picture: the whole image in cream, then the two silver axes through the panned
// centre.
// This is also where the scene angle is taken from the angle list, so that with tracing on a new
// angle waits for the next wipe.
#pragma once

#include <cstdint>

#include "render/canvas.h"
#include "scene/scene_angle.h"
#include "scene/scene_state.h"

namespace lumivex {

// Sets scene.SceneAngle from the list index (SceneAngleForIndex), paints columns 0..MaxX, rows
// 0..MaxY cream, then in silver the horizontal axis across columns 0..MaxX on row
// CenterY + Pan.Y and the vertical axis down rows 0..MaxY on column CenterX + Pan.X (each part
// of the pan held within +-PanLimit); an axis panned off the picture is not drawn. With no pan
// they are the axes the picture always had. Leaves the pen silver.
void DrawBackground(TScene& scene, TCanvas& canvas, std::int32_t angleIndex);

}  // namespace lumivex
