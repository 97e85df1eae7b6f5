#include "scene/scene_state.h"

#include <array>
#include <charconv>
#include <cmath>
#include <new>

namespace lumivex {

TScene::TScene() : Points(MaxPoints), ScreenPoints(MaxPoints), Intensities(MaxPoints) {}

namespace {

// Moved from, each vector lets its memory go (clearing or assigning {} would keep it).
void FreeTables(TScene& scene) {
  scene.Points = std::vector<TPoint3D>();
  scene.ScreenPoints = std::vector<TScreenPoint>();
  scene.Intensities = std::vector<float>();
}

}  // namespace

bool UseShapeTables(TScene& scene) {
  if (scene.Points.size() == MaxPoints && scene.ScreenPoints.size() == MaxPoints &&
      scene.Intensities.size() == MaxPoints)
    return true;
  // The table is about to be filled anew: what it holds is of no use, and a big one goes before
  // the small ones are made, so that the two never take memory together.
  scene.PointCount = 0;
  FreeTables(scene);
  try {
    scene.Points.resize(MaxPoints);
    scene.ScreenPoints.resize(MaxPoints);
    scene.Intensities.resize(MaxPoints);
  } catch (const std::bad_alloc&) {
    FreeTables(scene);
    return false;
  }
  return true;
}

void InitScene(TScene& scene, std::int32_t width, std::int32_t height) {
  scene.ShapeKind = skPoints;
  scene.Saturation = 100;
  scene.Luminance = 50;
  // An image has no negative size; treating one as empty keeps width - 1 from overflowing.
  scene.MaxX = (width > 0 ? width : 0) - 1;
  scene.MaxY = (height > 0 ? height : 0) - 1;
  scene.CenterX = scene.MaxX / 2;
  scene.CenterY = scene.MaxY / 2;
}

void ResetTableFacts(TScene& scene) {
  TableChanged(scene);
  scene.CentreTaken = {};
  scene.Fields = {};
  scene.TotalRotation = {};
  scene.PendingRotation = {};
  scene.SetShape = {};
}

std::string FormatFixed(double value, std::uint8_t decimals) {
  // The largest double has 309 integer digits; 255 decimals more still fit.
  std::array<char, 640> buffer{};
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                              std::chars_format::fixed, decimals);
  return std::string(buffer.data(), result.ptr);
}

std::string FormatZoom(double zoom) {
  constexpr double FixedBelow = 1e12;
  if (std::fabs(zoom) < FixedBelow) return FormatFixed(zoom, 2);
  std::array<char, 32> buffer{};
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), zoom,
                              std::chars_format::scientific, 2);
  return std::string(buffer.data(), result.ptr);
}

}  // namespace lumivex
