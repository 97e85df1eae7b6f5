#include "scene/colour_steps.h"

#include <gtest/gtest.h>

#include <limits>

namespace lumivex {
namespace {

TEST(ColourSteps, MoveByFiveAndStopAtTheGuards) {
  struct TCase {
    std::int32_t Value;
    std::int32_t Up;
    std::int32_t Down;
  };
  const TCase cases[] = {
      {50, 55, 45},    // the start luminance
      {100, 100, 95},  // the start saturation: the top of the grid
      {95, 100, 90},   // the last value that still steps up
      {96, 96, 91},    // off the grid, above the upper guard
      {10, 15, 5},     // the last value that still steps down
      {5, 10, 5},      // the bottom of the grid
      {6, 11, 1},      // off the grid, above the lower guard
      {0, 5, 0},
      {-3, 2, -3},
      {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(),
       std::numeric_limits<std::int32_t>::max() - 5},
      {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min() + 5,
       std::numeric_limits<std::int32_t>::min()},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ColourStepUp(c.Value), c.Up) << c.Value;
    EXPECT_EQ(ColourStepDown(c.Value), c.Down) << c.Value;
  }
}

}  // namespace
}  // namespace lumivex
