#include "scene/fit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "scene/eye_projection.h"
#include "scene/scene_angle.h"
#include "scene/set_rotation.h"
#include "scene/set_shape.h"
#include "scene/view_rules.h"

namespace lumivex {

namespace {

constexpr double FitMargin = 0.95;

// The room of one axis: centre / half-extent, or nothing (0) when the extent is zero.
double AxisZoom(std::int32_t centre, double halfExtent) {
  return halfExtent > 0.0 ? static_cast<double>(centre) / halfExtent : 0.0;
}

}  // namespace

TCentreTaken CentrePoints(std::span<TPoint3D> points) {
  if (points.empty()) return {};
  TPoint3D low = points.front();
  TPoint3D high = points.front();
  for (const TPoint3D& p : points) {
    low.X = std::min(low.X, p.X), high.X = std::max(high.X, p.X);
    low.Y = std::min(low.Y, p.Y), high.Y = std::max(high.Y, p.Y);
    low.Z = std::min(low.Z, p.Z), high.Z = std::max(high.Z, p.Z);
  }
  const double cx = low.X / 2 + high.X / 2;
  const double cy = low.Y / 2 + high.Y / 2;
  const double cz = low.Z / 2 + high.Z / 2;
  for (TPoint3D& p : points) {
    p.X -= cx;
    p.Y -= cy;
    p.Z -= cz;
  }
  return {cx, cy, cz};
}

double FitZoom(std::span<const TPoint3D> points, double angle, std::int32_t centerX,
               std::int32_t centerY) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  double hx = 0.0;
  double hy = 0.0;
  for (const TPoint3D& p : points) {
    hx = std::max(hx, std::fabs(p.X + p.Z * c));
    hy = std::max(hy, std::fabs(p.Y + p.Z * s));
  }
  return FitZoomForExtents(hx, hy, centerX, centerY);
}

double FitZoomForExtents(double hx, double hy, std::int32_t centerX, std::int32_t centerY) {
  const double zx = AxisZoom(centerX, hx);
  const double zy = AxisZoom(centerY, hy);
  if (hx == 0.0 && hy == 0.0) return 1.0;
  // A zero extent drops out; a zero centre (a one-pixel picture) still counts and gives the floor.
  double zoom = hx == 0.0 ? zy : hy == 0.0 ? zx : std::min(zx, zy);
  zoom = std::floor(FitMargin * zoom * 100.0) / 100.0;
  if (!std::isfinite(zoom)) return DBL_MAX;
  return std::max(zoom, ZoomFloor);
}

double CentreAndFit(TScene& scene, std::int32_t angleIndex) {
  // The box is the box of the set as shown, so the turns a moving big table has not taken yet
  // come first.
  SettlePendingRotation(scene);
  const std::size_t count = std::min<std::size_t>(scene.PointCount, scene.Points.size());
  if (count == 0) return scene.Zoom;
  const std::span<TPoint3D> points(scene.Points.data(), count);
  TableChanged(scene);
  const TCentreTaken centre = CentrePoints(points);
  scene.CentreTaken.X += centre.X;
  scene.CentreTaken.Y += centre.Y;
  scene.CentreTaken.Z += centre.Z;
  scene.SetShape = {};  // the set moved: its distances from the origin changed
  if (scene.View.Kind == TViewKind::Perspective) {
    scene.Zoom =
        FitZoomPerspective(points, SetShapeOf(scene).EyeDistance, scene.CenterX, scene.CenterY);
  } else {
    scene.Zoom = FitZoom(points, SceneAngleForIndex(angleIndex), scene.CenterX, scene.CenterY);
  }
  return scene.Zoom;
}

}  // namespace lumivex
