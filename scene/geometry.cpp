#include "scene/geometry.h"

#include <cmath>

namespace lumivex {

TXYZ RotateX(double x, double y, double z, double angle) {
  const double s = std::sin(angle);
  const double c = std::cos(angle);
  const double ny = y * c - z * s;
  const double nz = z * c + y * s;
  return {x, ny, nz};
}

TXYZ RotateY(double x, double y, double z, double angle) {
  const double s = std::sin(angle);
  const double c = std::cos(angle);
  const double nx = x * c + z * s;
  const double nz = z * c - x * s;
  return {nx, y, nz};
}

TXYZ RotateZ(double x, double y, double z, double angle) {
  const double s = std::sin(angle);
  const double c = std::cos(angle);
  const double nx = x * c - y * s;
  const double ny = y * c + x * s;
  return {nx, ny, z};
}

void RotateTable(TScene& scene, TAxis axis, double angle) {
  const double s = std::sin(angle);
  const double c = std::cos(angle);
  const std::uint32_t n = scene.PointCount;
  TPoint3D* p = scene.Points.data();
  // Same arithmetic as RotateX/Y/Z with the sine and cosine hoisted out of the loop.
  switch (axis) {
    case axX:
      for (std::uint32_t i = 0; i < n; ++i) {
        const double y = p[i].Y, z = p[i].Z;
        p[i].Y = y * c - z * s;
        p[i].Z = z * c + y * s;
      }
      break;
    case axY:
      for (std::uint32_t i = 0; i < n; ++i) {
        const double x = p[i].X, z = p[i].Z;
        p[i].X = x * c + z * s;
        p[i].Z = z * c - x * s;
      }
      break;
    case axZ:
      for (std::uint32_t i = 0; i < n; ++i) {
        const double x = p[i].X, y = p[i].Y;
        p[i].X = x * c - y * s;
        p[i].Y = y * c + x * s;
      }
      break;
  }
}

TProjection MakeProjection(double angle, double zoom) {
  return {std::cos(angle), std::sin(angle), zoom};
}

TScreenPoint ProjectPoint(TPoint3D point, double angle, double zoom) {
  return Project(point, MakeProjection(angle, zoom));
}

}  // namespace lumivex
