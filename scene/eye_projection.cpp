#include "scene/eye_projection.h"

#include <cmath>

#include "scene/fit.h"

namespace lumivex {
namespace {

// The distance from the origin, scaled by the largest coordinate so that no square overflows or
// vanishes; the library's three-argument hypot gives NaN for an infinite coordinate here.
double DistanceFromOrigin(const TPoint3D& p) {
  const double x = std::fabs(p.X);
  const double y = std::fabs(p.Y);
  const double z = std::fabs(p.Z);
  const double largest = std::max({x, y, z});
  if (largest == 0.0 || std::isinf(largest)) return largest;
  const double sx = x / largest;
  const double sy = y / largest;
  const double sz = z / largest;
  return largest * std::sqrt(sx * sx + sy * sy + sz * sz);
}

}  // namespace

double EyeDistance(std::span<const TPoint3D> points) {
  double farthest = 0.0;
  for (const TPoint3D& p : points) {
    if (std::isnan(p.X) || std::isnan(p.Y) || std::isnan(p.Z)) continue;
    // The distance may pass the largest double even when every coordinate is below it.
    const double distance = DistanceFromOrigin(p);
    farthest = std::max(farthest, std::min(distance, DBL_MAX));
  }
  if (farthest == 0.0) return 1.0;
  return std::min(EyeDistanceFactor * farthest, DBL_MAX);
}

double FitZoomPerspective(std::span<const TPoint3D> points, double eyeDistance,
                          std::int32_t centerX, std::int32_t centerY) {
  double hx = 0.0;
  double hy = 0.0;
  for (const TPoint3D& p : points) {
    if (!IsInFrontOfEye(p.Z, eyeDistance)) continue;
    const double factor = eyeDistance / (eyeDistance + p.Z);
    hx = std::max(hx, std::fabs(p.X * factor));
    hy = std::max(hy, std::fabs(p.Y * factor));
  }
  return FitZoomForExtents(hx, hy, centerX, centerY);
}

}  // namespace lumivex
