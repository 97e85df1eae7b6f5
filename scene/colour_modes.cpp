#include "scene/colour_modes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace lumivex {

namespace {

struct TBounds {
  double Low = std::numeric_limits<double>::infinity();
  double High = -std::numeric_limits<double>::infinity();
  void Take(double value) {
    // NaN fails both tests and so widens nothing.
    if (value < Low) Low = value;
    if (value > High) High = value;
  }
};

template <typename ValueOf>
void ShadeBy(std::span<TPoint3D> points, ValueOf valueOf) {
  TBounds bounds;
  for (std::size_t i = 0; i < points.size(); ++i) bounds.Take(valueOf(i));
  for (std::size_t i = 0; i < points.size(); ++i) {
    points[i].Shade = ShadeIndex(valueOf(i), bounds.Low, bounds.High);
  }
}

std::span<TPoint3D> PointsInUse(TScene& scene) {
  return {scene.Points.data(), std::min<std::size_t>(scene.PointCount, scene.Points.size())};
}

}  // namespace

bool ColourModeAvailable(const TPointFields& fields, TColourMode mode) {
  switch (mode) {
    case TColourMode::FileColours: return fields.Colours;
    case TColourMode::Intensity: return fields.Intensity;
    case TColourMode::Hues:
    case TColourMode::Height: return true;
  }
  return false;
}

TColourMode OpeningColourMode(const TPointFields& fields) {
  return fields.Colours ? TColourMode::FileColours : TColourMode::Height;
}

std::uint8_t ShadeIndex(double value, double low, double high) {
  if (std::isnan(value)) return 0;
  if (!(high > low)) return 128;
  // Halved only where the span is past the largest double (bounds of opposite signs near the
  // limits): halving bounds a few subnormals apart would lose them.
  const double span = high - low;
  const double share =
      std::isfinite(span) ? (value - low) / span : (value / 2 - low / 2) / (high / 2 - low / 2);
  const double index = std::floor(256.0 * share);
  if (!(index > 0.0)) return 0;
  return index >= 255.0 ? 255 : static_cast<std::uint8_t>(index);
}

void ShadeForColourMode(TScene& scene, TColourMode mode) {
  TableChanged(scene);
  const std::span<TPoint3D> points = PointsInUse(scene);
  if (mode == TColourMode::Height) {
    ShadeBy(points, [&](std::size_t i) { return points[i].Z; });
  } else if (mode == TColourMode::Intensity && scene.Fields.Intensity) {
    // An opened file's table has intensities only when the file has them.
    const std::span<TPoint3D> withIntensities =
        points.first(std::min(points.size(), scene.Intensities.size()));
    const float* intensities = scene.Intensities.data();
    ShadeBy(withIntensities, [&](std::size_t i) { return static_cast<double>(intensities[i]); });
  }
}

}  // namespace lumivex
