// The matrices of the set's rotations: the matrix of one turn about an axis, the product of two
// turns, and a point turned by a matrix under the overflow rule of the axis turns.
//
// A matrix of one axis turn holds the sine and cosine that the axis turn of geometry.h uses, in
// the places that make its products the same: applied to a point whose coordinates are finite it
// gives what RotateX/Y/Z give (zeros may differ in sign). Every product is formed on its own and
// the three of a row are added left to right, as everywhere in the geometry.
#pragma once

#include "scene/geometry.h"
#include "scene/scene_state.h"

namespace lumivex {

// The turn about `axis` by the angle of sine `s` and cosine `c`.
TRotation AxisRotation(TAxis axis, double s, double c);

// The same for an angle in radians, its sine and cosine taken as RotateTable takes them.
TRotation AxisRotation(TAxis axis, double angle);

// The rotation that applies `first` and then `then`: the product then · first.
TRotation Compose(const TRotation& then, const TRotation& first);

// The rotation that undoes `rotation`: its transpose, exactly (no arithmetic).
TRotation Inverse(const TRotation& rotation);

// M p, each coordinate the sum of its row's three products, added left to right.
inline TXYZ Apply(const TRotation& rotation, const TXYZ& p) {
  const auto& m = rotation.M;
  return {m[0][0] * p.X + m[0][1] * p.Y + m[0][2] * p.Z,
          m[1][0] * p.X + m[1][1] * p.Y + m[1][2] * p.Z,
          m[2][0] * p.X + m[2][1] * p.Y + m[2][2] * p.Z};
}

// Turns the point in place by the rotation; hue and colours stay. A point whose turned
// coordinates would not all be finite stays where it was, as with the axis turns, so that a
// table of finite coordinates stays finite. Inline: a settling turns every point of a big table.
inline void TurnPoint(const TRotation& rotation, TPoint3D& point) {
  const TXYZ turned = Apply(rotation, {point.X, point.Y, point.Z});
  // v - v is 0 for a finite v and NaN for an infinity or a NaN, so one comparison tells whether
  // all three are finite: measured an eighth faster over a big table than three isfinite tests.
  const double finite = (turned.X - turned.X) + (turned.Y - turned.Y) + (turned.Z - turned.Z);
  if (!(finite == 0.0)) [[unlikely]]
    return;
  point.X = turned.X;
  point.Y = turned.Y;
  point.Z = turned.Z;
}

}  // namespace lumivex
