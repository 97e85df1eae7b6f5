// The scene angle that the "Angle de scène" list stands for: its items are whole degrees, and the
// background turns the selected one into the radians the projection uses.
#pragma once

#include <cstdint>

namespace lumivex {

// Degrees of the angle list's item `index` (0, 10, 20, 30, 40, 45, 50, 60, 70, 80); 0 for any
// other index, such as -1 when no item is selected.
std::int32_t AngleDegreesForIndex(std::int32_t index);

// The same in radians: the degrees times DegreesToRadians, one multiplication (45 gives
// 0.7853981633974483).
double SceneAngleForIndex(std::int32_t index);

}  // namespace lumivex
