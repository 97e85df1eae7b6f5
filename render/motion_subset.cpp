/*
 * Works out how many points fit one frame's time, and the index step that keeps a drawing within
 * that number.
 */
#include "render/motion_subset.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumivex {

std::uint32_t MotionBudget(std::uint32_t pointsDrawn, double drawSeconds, double frameSeconds) {
  constexpr double most = std::numeric_limits<std::uint32_t>::max();
  const double budget = pointsDrawn * frameSeconds / drawSeconds;
  if (!(budget >= MinMotionBudget)) return MinMotionBudget;  // also NaN
  // Catches infinity too; converting a double past the 32-bit range would be undefined.
  if (budget >= most) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(std::floor(budget));
}

std::uint32_t MotionStride(std::uint32_t pointCount, std::uint32_t budget) {
  if (budget == 0) return 1;
  const std::uint64_t perFrame = std::max(budget, MinMotionBudget);
  // Rounds up: at 1,000,000 a frame, 3,300,000 points give 4,299,999 / 1,000,000 = 4, so 825,000
  // are drawn.
  const std::uint64_t stride = (std::uint64_t{pointCount} + perFrame - 1) / perFrame;
  return static_cast<std::uint32_t>(std::max<std::uint64_t>(stride, 1));
}

}  // namespace lumivex
