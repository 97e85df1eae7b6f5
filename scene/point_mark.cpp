/*
 * Splits a clamped point size into pixel offsets.
 */
#include "scene/point_mark.h"

#include <algorithm>

namespace lumivex {

TMarkSpan PointMarkSpan(std::int32_t size) {
  const std::int32_t side = std::clamp(size, SmallestPointSize, LargestPointSize);
  // Integer division: size 4 gives -(3 / 2) = -1 and 4 / 2 = 2.
  return {-((side - 1) / 2), side / 2};
}

}  // namespace lumivex
