#include "render/background.h"

#include <algorithm>

namespace lumivex {

void DrawBackground(TScene& scene, TCanvas& canvas, std::int32_t angleIndex) {
  scene.SceneAngle = SceneAngleForIndex(angleIndex);
  // The same pixels as one cream line per column 0..MaxX from row 0 to MaxY, laid down a row at
  // a time: a row is contiguous in the buffer, a column is not.
  if (scene.MaxX >= 0) {
    const std::int64_t rows = std::min<std::int64_t>(std::int64_t{scene.MaxY} + 1, canvas.Height());
    for (std::int64_t y = 0; y < rows; ++y) canvas.FillRow(0, scene.MaxX, y, clCream);
  }
  canvas.SetPenColour(clSilver);
  canvas.Line(0, scene.CenterY, scene.MaxX, scene.CenterY);
  canvas.Line(scene.CenterX, 0, scene.CenterX, scene.MaxY);
}

}  // namespace lumivex
