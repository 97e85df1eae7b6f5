#include "scene/own_coordinates.h"

#include <cstddef>

#include "scene/rotation_matrix.h"

namespace lumivex {
TXYZ OwnCoordinates(const TScene& scene, std::uint32_t index) {
  const TPoint3D& point = scene.Points[index];
  TXYZ own{point.X, point.Y, point.Z};
  // The table holds the set as shown less the turns it has not taken yet; with no turn at all
  // the stored values are the set's own, untouched by products with the identity.
  if (!scene.TotalRotation.IsIdentity() || !scene.PendingRotation.IsIdentity()) {
    own = Apply(Compose(Inverse(scene.TotalRotation), scene.PendingRotation), own);
  }
  return {own.X + scene.CentreTaken.X, own.Y + scene.CentreTaken.Y, own.Z + scene.CentreTaken.Z};
}

std::string CoordinateText(double value) {
  // A coordinate a hair below zero after a turn back would otherwise read "-0.000000".
  std::string text = FormatFixed(value, 6);
  if (text == "-0.000000") text.erase(0, 1);
  return text;
}

}  // namespace lumivex
