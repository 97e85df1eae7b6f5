// Rotations of one point about the axes, the turning of the whole table, and the oblique
// projection of a model point to integer screen offsets.
//
// Angles are radians. A positive angle about X turns +Y towards +Z, about Y turns +Z towards +X,
// about Z turns +X towards +Y. Every product is formed on its own and then added (the build
// forbids fused multiply-add), so the results are the same on every machine.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "scene/scene_state.h"

namespace lumivex {

struct TXYZ {
  double X;
  double Y;
  double Z;

  bool operator==(const TXYZ&) const = default;  // coordinate by coordinate, as doubles compare
};

inline constexpr double DegreesToRadians = 0.017453292519943295;  // pi / 180

// The axis codes the rotation commands pass.
enum TAxis : std::uint8_t { axX = 1, axY = 2, axZ = 3 };

// The four angles the rotation commands use, as the six-decimal numbers they are (not exact
// multiples of pi: the drift they cause belongs to the viewer's behaviour).
inline constexpr double PlusOneDegree = 0.017453;
inline constexpr double MinusOneDegree = 6.265732;
inline constexpr double PlusQuarterTurn = 1.570796;
inline constexpr double MinusQuarterTurn = 4.712389;

// A turn that would leave any of the three coordinates infinite or NaN (a point near the largest
// double, or one that was no number already) leaves the point as it was.
TXYZ RotateX(double x, double y, double z, double angle);
TXYZ RotateY(double x, double y, double z, double angle);
TXYZ RotateZ(double x, double y, double z, double angle);

// Turns points 0 .. PointCount-1 in place about `axis`; hues and PointCount stay. The sine and
// cosine are taken once for the table; the turned values are the new model, so turns and their
// rounding drift accumulate. A point whose turn would not be finite stays where it was, as with
// RotateX/Y/Z, so that a table of finite coordinates stays finite. A pending rotation is settled
// first (set_rotation.h), and the turn's matrix is composed into TotalRotation. A table of more
// than MaxPoints points is turned on every core, each point as one core would turn it.
void RotateTable(TScene& scene, TAxis axis, double angle);

// Rounds to the nearest integer in the current rounding mode (halves to even by default), after
// clamping to the 32-bit range, so that any coordinate and any zoom give a defined integer; NaN
// gives INT32_MIN, a position far off every image. Inline: the renderer calls it twice per point.
inline std::int32_t RoundToInt32(double value) {
  constexpr double lo = std::numeric_limits<std::int32_t>::min();
  constexpr double hi = std::numeric_limits<std::int32_t>::max();
  if (!(value >= lo)) value = lo;  // also NaN
  if (value > hi) value = hi;
  // 1.5 * 2^52, with the sign of the value: every sum with |value| <= 2^31 then lies where
  // doubles are whole numbers and has the value's sign, so the one addition rounds it to an
  // integer in the current mode (towards zero included), exactly as nearbyint would, and the
  // subtraction is exact. It stays inline where nearbyint is a library call.
  static_assert(FLT_EVAL_METHOD == 0, "the rounding shift needs plain double arithmetic");
  const double shift = std::copysign(6755399441055744.0, value);
  const double rounded = (value + shift) - shift;
  return static_cast<std::int32_t>(rounded);
}

// The parts of a projection that are the same for every point of one redraw.
struct TProjection {
  double Cos;   // cos of the scene angle
  double Sin;   // sin of the scene angle
  double Zoom;  // pixels per model unit
};

TProjection MakeProjection(double angle, double zoom);

// Offsets zoom * (X + Z cos a, Y + Z sin a), each rounded once. ProjectPoint is this with a
// fresh TProjection, so a loop that hoists the projection gets the same integers.
inline TScreenPoint Project(const TPoint3D& point, const TProjection& projection) {
  const double t = point.Z * projection.Zoom;
  const double x = t * projection.Cos + point.X * projection.Zoom;
  const double y = t * projection.Sin + point.Y * projection.Zoom;
  return {RoundToInt32(x), RoundToInt32(y)};
}

TScreenPoint ProjectPoint(TPoint3D point, double angle, double zoom);

}  // namespace lumivex
