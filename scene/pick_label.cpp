/*
 * Builds the label text for one or two picked points. Coordinates come from OwnCoordinates, and
 * the distance and its parts both start from Delta, so they describe the same difference;
 * PickLabel stacks the lines without a trailing newline.
 */
#include "scene/pick_label.h"

#include <cmath>

#include "scene/own_coordinates.h"

namespace lumivex {
namespace {

std::string Value(double value) { return CoordinateText(value); }

// Second less first, so swapping the points flips the sign of each part but leaves the distance
// unchanged.
TXYZ Delta(const TScene& scene, std::uint32_t first, std::uint32_t second) {
  const TXYZ a = OwnCoordinates(scene, first);
  const TXYZ b = OwnCoordinates(scene, second);
  return {b.X - a.X, b.Y - a.Y, b.Z - a.Z};
}

}  // namespace

std::string PointLabel(const TScene& scene, std::uint32_t index) {
  const TXYZ own = OwnCoordinates(scene, index);
  // Widened to 64 bits before the 1 is added: index 4294967295 gives 4294967296 instead of
  // wrapping to 0.
  return "n° " + std::to_string(std::uint64_t{index} + 1) + " : X " + Value(own.X) + " ; Y " +
         Value(own.Y) + " ; Z " + Value(own.Z);
}

std::string DistanceLabel(const TScene& scene, std::uint32_t first, std::uint32_t second) {
  const TXYZ d = Delta(scene, first, second);
  // hypot keeps the distance finite where the squares of far-apart points would overflow.
  return "Distance : " + Value(std::hypot(d.X, d.Y, d.Z));
}

std::string DeltaLabel(const TScene& scene, std::uint32_t first, std::uint32_t second) {
  const TXYZ d = Delta(scene, first, second);
  return "ΔX " + Value(d.X) + " ; ΔY " + Value(d.Y) + " ; ΔZ " + Value(d.Z);
}

std::string PickLabel(const TScene& scene, std::uint32_t first,
                      std::optional<std::uint32_t> second) {
  std::string label = PointLabel(scene, first);
  if (!second) return label;
  label += '\n' + PointLabel(scene, *second);
  label += '\n' + DistanceLabel(scene, first, *second);
  label += '\n' + DeltaLabel(scene, first, *second);
  return label;
}

}  // namespace lumivex
