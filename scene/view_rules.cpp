#include "scene/view_rules.h"

#include <algorithm>
#include <cfloat>
#include <numbers>

#include "scene/geometry.h"

namespace lumivex {
namespace {

constexpr double StepOutGuard = 1.0;  // the "-" commands act only above it
constexpr double RadiansPerPixel = DragDegreesPerPixel * std::numbers::pi / 180.0;

double Radians(std::int64_t pixels) { return static_cast<double>(pixels) * RadiansPerPixel; }

// An infinite zoom would stay infinite through every later step (and the field would read "inf"),
// so a step that would pass the largest double does nothing.
double WithinDoubles(double zoom, double stepped) { return stepped <= DBL_MAX ? stepped : zoom; }

}  // namespace

double ZoomStepIn(double zoom) { return WithinDoubles(zoom, zoom + ZoomStep); }

double ZoomStepOut(double zoom) {
  if (!(zoom > StepOutGuard)) return zoom;
  return std::max(zoom - ZoomStep, ZoomFloor);
}

double ZoomScaledIn(double zoom) { return WithinDoubles(zoom, zoom * ZoomFactor); }

double ZoomScaledOut(double zoom) { return std::max(zoom / ZoomFactor, ZoomFloor); }

void AddDragMove(TDragMotion& motion, std::int64_t dx, std::int64_t dy, bool shift) {
  if (shift) {
    motion.AboutZ += dx;
    return;
  }
  motion.Horizontal += dx;
  motion.Vertical += dy;
}

TDragTurn DragTurn(const TDragMotion& motion) {
  // Screen y grows downwards, so moving up is a negative dy and a positive turn about X.
  return {-Radians(motion.Vertical), -Radians(motion.Horizontal), -Radians(motion.AboutZ)};
}

void TurnTableByDrag(TScene& scene, const TDragTurn& turn) {
  if (turn.AboutY != 0.0) RotateTable(scene, axY, turn.AboutY);
  if (turn.AboutX != 0.0) RotateTable(scene, axX, turn.AboutX);
  if (turn.AboutZ != 0.0) RotateTable(scene, axZ, turn.AboutZ);
}

}  // namespace lumivex
