// The perspective view: the distance of the eye, the projection of a model point through it, and
// the zoom that fits the perspective picture.
//
// The eye is on the Z axis at z = -D and looks towards +Z; X runs to the right and Y up, as in
// the oblique view, and +Z goes away from the viewer. A point at depth z is drawn at
// Zoom * D / (D + z) times its X and Y, so the plane z = 0 keeps the scale of the oblique view at
// angle 0; a point with D + z <= 0.05 D (at, behind or too near the eye) is not drawn. Distances
// are model units, zooms pixels per model unit, screen points pixel offsets from the centre.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <optional>
#include <span>

#include "scene/geometry.h"
#include "scene/scene_state.h"

namespace lumivex {

inline constexpr double EyeDistanceFactor = 3.0;   // D over the farthest point's distance
inline constexpr double NearestDepthShare = 0.05;  // D + z must exceed this share of D

// D for the points: 3 times the largest distance of a point from the origin, 1 when that is 0
// (no point, or all at the origin). Never infinite: past the largest double it is the largest
// double. A point with a coordinate that is no number is left out. A turn about the origin keeps
// every distance, so D holds for the set however it is turned.
double EyeDistance(std::span<const TPoint3D> points);

// Whether a point at depth z is drawn with the eye at distance D (D positive): D + z > 0.05 D.
// A depth that is no number is not drawn.
inline bool IsInFrontOfEye(double z, double eyeDistance) {
  return eyeDistance + z > NearestDepthShare * eyeDistance;
}

// The point's screen offsets, each X * s and Y * s with s = zoom * (D / (D + z)) rounded as the
// oblique projection rounds (RoundToInt32, halves to even), or nothing when the point is not
// drawn. At z = 0 the factor is exactly 1, so the result is ProjectPoint(point, 0, zoom). The
// scale stops at the largest double, so a point on an axis stays on it at any zoom. Inline: the
// renderer calls it for every point.
inline std::optional<TScreenPoint> ProjectPerspective(const TPoint3D& point, double zoom,
                                                      double eyeDistance) {
  if (!IsInFrontOfEye(point.Z, eyeDistance)) return std::nullopt;
  const double scale = std::min(zoom * (eyeDistance / (eyeDistance + point.Z)), DBL_MAX);
  return TScreenPoint{RoundToInt32(point.X * scale), RoundToInt32(point.Y * scale)};
}

// The zoom that fits the perspective picture as FitZoom fits the oblique one: with
// hx = max |X D / (D + z)| and hy = max |Y D / (D + z)| over the points that are drawn, the
// margin, rounding and floor of FitZoomForExtents (fit.h) for the picture's CenterX and
// CenterY. The points as they are: the caller centres them first where it fits.
double FitZoomPerspective(std::span<const TPoint3D> points, double eyeDistance,
                          std::int32_t centerX, std::int32_t centerY);

}  // namespace lumivex
