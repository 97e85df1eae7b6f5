#include "scene/rotation_matrix.h"

#include <cmath>
#include <cstddef>

namespace lumivex {

// Row by row, the products of the axis turns: about X, y' = y c - z s and z' = z c + y s; about
// Y, x' = x c + z s and z' = z c - x s; about Z, x' = x c - y s and y' = y c + x s. A product
// with a zero entry adds an exact zero, so one axis matrix turns a point as the axis turn does.
TRotation AxisRotation(TAxis axis, double s, double c) {
  switch (axis) {
    case axX: return {{{{1.0, 0.0, 0.0}, {0.0, c, -s}, {0.0, s, c}}}};
    case axY: return {{{{c, 0.0, s}, {0.0, 1.0, 0.0}, {-s, 0.0, c}}}};
    case axZ: return {{{{c, -s, 0.0}, {s, c, 0.0}, {0.0, 0.0, 1.0}}}};
  }
  return {};
}

TRotation AxisRotation(TAxis axis, double angle) {
  return AxisRotation(axis, std::sin(angle), std::cos(angle));
}

TRotation Compose(const TRotation& then, const TRotation& first) {
  TRotation product;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      product.M[row][column] = then.M[row][0] * first.M[0][column] +
                               then.M[row][1] * first.M[1][column] +
                               then.M[row][2] * first.M[2][column];
    }
  }
  return product;
}

TRotation Inverse(const TRotation& rotation) {
  TRotation result;
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t column = 0; column < 3; ++column) {
      result.M[row][column] = rotation.M[column][row];
    }
  }
  return result;
}

}  // namespace lumivex
