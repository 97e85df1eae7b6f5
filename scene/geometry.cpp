#include "scene/geometry.h"

#include <cmath>

#include "scene/rotation_matrix.h"
#include "scene/set_rotation.h"
#include "scene/table_walk.h"

namespace lumivex {

namespace {

// The three turns in place, with their sine and cosine given. RotateX/Y/Z take them afresh for
// one point, RotateTable once for the whole table; both form the same products in the same
// order, so a table turn gives every point bit for bit what turning it alone gives. The axis
// coordinate is left alone, so a table turn stores only the two that change.
void TurnX(double& /*x*/, double& y, double& z, double s, double c) {
  const double ny = y * c - z * s;
  const double nz = z * c + y * s;
  y = ny;
  z = nz;
}

void TurnY(double& x, double& /*y*/, double& z, double s, double c) {
  const double nx = x * c + z * s;
  const double nz = z * c - x * s;
  x = nx;
  z = nz;
}

void TurnZ(double& x, double& y, double& /*z*/, double s, double c) {
  const double nx = x * c - y * s;
  const double ny = y * c + x * s;
  x = nx;
  y = ny;
}

using TTurn = void (*)(double&, double&, double&, double, double);

// A point whose turn overflows (near the largest double, two products can add up past it) is
// left where it was: an infinity would go on into every later turn and into saved files, which
// the program then refuses to read. The turned values themselves decide, formed by the same
// products as ever, so a point that turns finitely gets bit for bit what it got before.
template <TTurn Turn>
void TurnIfFinite(double& x, double& y, double& z, double s, double c) {
  double nx = x, ny = y, nz = z;
  Turn(nx, ny, nz, s, c);
  if (!(std::isfinite(nx) && std::isfinite(ny) && std::isfinite(nz))) [[unlikely]]
    return;
  x = nx;
  y = ny;
  z = nz;
}

template <TTurn Turn>
TXYZ RotatePoint(double x, double y, double z, double angle) {
  TurnIfFinite<Turn>(x, y, z, std::sin(angle), std::cos(angle));
  return {x, y, z};
}

// Each point is turned on its own, so a big table shared out on every core gets bit for bit what
// one core would give it.
template <TTurn Turn>
void TurnTable(TPoint3D* points, std::uint32_t count, double s, double c) {
  WalkTable(count, [=](std::uint32_t begin, std::uint32_t end) {
    for (std::uint32_t i = begin; i < end; ++i) {
      TurnIfFinite<Turn>(points[i].X, points[i].Y, points[i].Z, s, c);
    }
  });
}

void TurnTableAbout(TAxis axis, TPoint3D* points, std::uint32_t count, double s, double c) {
  switch (axis) {
    case axX: TurnTable<TurnX>(points, count, s, c); return;
    case axY: TurnTable<TurnY>(points, count, s, c); return;
    case axZ: TurnTable<TurnZ>(points, count, s, c); return;
  }
}

}  // namespace

TXYZ RotateX(double x, double y, double z, double angle) {
  return RotatePoint<TurnX>(x, y, z, angle);
}

TXYZ RotateY(double x, double y, double z, double angle) {
  return RotatePoint<TurnY>(x, y, z, angle);
}

TXYZ RotateZ(double x, double y, double z, double angle) {
  return RotatePoint<TurnZ>(x, y, z, angle);
}

void RotateTable(TScene& scene, TAxis axis, double angle) {
  // The turns a moving big table has not taken yet come before this one.
  SettlePendingRotation(scene);
  TableChanged(scene);
  const double s = std::sin(angle);
  const double c = std::cos(angle);
  TurnTableAbout(axis, scene.Points.data(), scene.PointCount, s, c);
  scene.TotalRotation = Compose(AxisRotation(axis, s, c), scene.TotalRotation);
}

TProjection MakeProjection(double angle, double zoom) {
  return {std::cos(angle), std::sin(angle), zoom};
}

TScreenPoint ProjectPoint(TPoint3D point, double angle, double zoom) {
  return Project(point, MakeProjection(angle, zoom));
}

}  // namespace lumivex
