// Rotations of one point about the axes, the turning of the whole table, and the oblique
// projection of a model point to integer screen offsets.
//
// Angles are radians. A positive angle about X turns +Y towards +Z, about Y turns +Z towards +X,
// about Z turns +X towards +Y. Every product is formed on its own and then added (the build
// forbids fused multiply-add), so the results are the same on every machine.
#pragma once

#include <cstdint>

#include "scene/scene_state.h"

namespace lumivex {

struct TXYZ {
  double X;
  double Y;
  double Z;
};

// The axis codes the rotation commands pass.
enum TAxis : std::uint8_t { axX = 1, axY = 2, axZ = 3 };

// The four angles the rotation commands use, as the six-decimal numbers they are (not exact
// multiples of pi: the drift they cause belongs to the viewer's behaviour).
inline constexpr double PlusOneDegree = 0.017453;
inline constexpr double MinusOneDegree = 6.265732;
inline constexpr double PlusQuarterTurn = 1.570796;
inline constexpr double MinusQuarterTurn = 4.712389;

TXYZ RotateX(double x, double y, double z, double angle);
TXYZ RotateY(double x, double y, double z, double angle);
TXYZ RotateZ(double x, double y, double z, double angle);

// Turns points 0 .. PointCount-1 in place about `axis`; hues and PointCount stay. The sine and
// cosine are taken once for the table; the turned values are the new model, so turns and their
// rounding drift accumulate.
void RotateTable(TScene& scene, TAxis axis, double angle);

// Rounds to the nearest integer, halves to even (the current rounding mode), and clamps to the
// 32-bit range first, so that any coordinate and any zoom give a defined integer; NaN gives
// INT32_MIN, a position far off every image.
std::int32_t RoundToInt32(double value);

// Offsets zoom * (X + Z cos a, Y + Z sin a), each rounded once; the hue is copied.
TScreenPoint ProjectPoint(TPoint3D point, double angle, double zoom);

}  // namespace lumivex
