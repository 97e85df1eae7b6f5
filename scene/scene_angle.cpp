/*
 * Looks up a list index in a table of degrees and converts the result to radians.
 */
#include "scene/scene_angle.h"

#include <array>
#include <cstddef>

#include "scene/geometry.h"

namespace lumivex {

std::int32_t AngleDegreesForIndex(std::int32_t index) {
  static constexpr std::array<std::int32_t, 10> Degrees{0, 10, 20, 30, 40, 45, 50, 60, 70, 80};
  // Tested while still signed: the cast below would turn -1 into a huge index past the table.
  if (index < 0 || index >= static_cast<std::int32_t>(Degrees.size())) return 0;
  return Degrees[static_cast<std::size_t>(index)];
}

double SceneAngleForIndex(std::int32_t index) {
  return static_cast<double>(AngleDegreesForIndex(index)) * DegreesToRadians;
}

}  // namespace lumivex
