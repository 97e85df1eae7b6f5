#include "render/background.h"

#include <algorithm>

#include "scene/pan.h"

namespace lumivex {

void DrawBackground(TScene& scene, TCanvas& canvas, std::int32_t angleIndex) {
  scene.SceneAngle = SceneAngleForIndex(angleIndex);
  // The same pixels as one cream line per column 0..MaxX from row 0 to MaxY, laid down a row at
  // a time: a row is contiguous in the buffer, a column is not.
  if (scene.MaxX >= 0) {
    const std::int64_t rows = std::min<std::int64_t>(std::int64_t{scene.MaxY} + 1, canvas.Height());
    for (std::int64_t y = 0; y < rows; ++y) canvas.FillRow(0, scene.MaxX, y, clCream);
  }
  // Held to the view rules' limit, as the points' placement holds it.
  const std::int64_t panX = std::clamp(scene.Pan.X, -PanLimit, PanLimit);
  const std::int64_t panY = std::clamp(scene.Pan.Y, -PanLimit, PanLimit);
  const std::int64_t row = std::int64_t{scene.CenterY} + panY;
  const std::int64_t column = std::int64_t{scene.CenterX} + panX;
  canvas.SetPenColour(clSilver);
  canvas.Line(0, row, scene.MaxX, row);
  canvas.Line(column, 0, column, scene.MaxY);
}

}  // namespace lumivex
