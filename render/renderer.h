// The scene renderer: projects every point in use and draws it with the chosen tracer, in its
// hue colour or black, or draws every eight points as a wire-frame cube.
#pragma once

#include <cstdint>

#include "render/canvas.h"
#include "scene/scene_state.h"

namespace lumivex {

enum TTracerMode : std::int32_t { tmOnePoint = 1, tmFourPoints = 2, tmRectangle = 3 };

// "1 point" if checked, else "4 points" if checked, else "Rectangle".
TTracerMode GetTracerMode(bool onePointChecked, bool fourPointsChecked);

// The window's control states a redraw reads, passed as values.
struct TDrawOptions {
  bool Trace = false;  // keep the old picture: no background, the scene angle stays
  bool Rgb = true;     // hue colours; black otherwise
  TTracerMode Tracer = tmRectangle;
  std::int32_t AngleIndex = 0;  // the angle list's selected index, read by the background
};

// Half the side of the square tracer, in pixels.
inline constexpr std::int32_t SquareHalfSize = 3;

// Draws the whole table onto `canvas`, first wiping it (DrawBackground) unless options.Trace.
// Writes scene.ScreenPoints for every point drawn. A point at offset (X, Y) lands at column
// X + CenterX, row MaxY - (Y + CenterY). Points and cube edges off the image draw nothing.
void DrawScene(TScene& scene, TCanvas& canvas, const TDrawOptions& options);

}  // namespace lumivex
