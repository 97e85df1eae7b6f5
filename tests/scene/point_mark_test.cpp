// The square of a point at each point size.
#include "scene/point_mark.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace lumivex {
namespace {

TEST(PointMarkSpan, CentresOddSquaresAndPutsTheExtraPixelOfEvenOnesRightAndBelow) {
  struct TCase {
    std::int32_t Size;
    TMarkSpan Span;
  };
  const TCase cases[] = {
      {1, {0, 0}},
      {2, {0, 1}},
      {3, {-1, 1}},
      {4, {-1, 2}},
      {5, {-2, 2}},
      {6, {-2, 3}},
      {7, {-3, 3}},
      {8, {-3, 4}},
      {9, {-4, 4}},
      {0, {0, 0}},  // below the sizes: one pixel
      {-3, {0, 0}},
      {10, {-4, 4}},  // above them: the largest
      {std::numeric_limits<std::int32_t>::min(), {0, 0}},
      {std::numeric_limits<std::int32_t>::max(), {-4, 4}},
  };
  for (const TCase& c : cases) EXPECT_EQ(PointMarkSpan(c.Size), c.Span) << c.Size;
}

}  // namespace
}  // namespace lumivex
