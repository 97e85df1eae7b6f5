/*
 * Checks the conversion of hue in degrees and saturation and luminance in percent to red, green
 * and blue, and the packing of those channels into one integer. A table of exact results pins the
 * rounding, the sector edges and the range checks. A sweep then covers both ends of luminance, and
 * the last test chains the two conversions.
 */
#include "scene/colour.h"

#include <gtest/gtest.h>

#include <limits>

namespace lumivex {
namespace {

struct THslCase {
  std::int32_t Hue;
  std::int32_t Saturation;
  std::int32_t Luminance;
  int Red;
  int Green;
  int Blue;
};

TEST(HslToRgb, GivesTheWheelsColoursWithEveryRoundingHalfToEven) {
  // A hue outside 0 to 359, or a percentage outside 0 to 100, gives black and is neither wrapped
  // nor clamped, so 360 is not read as 0.
  const THslCase cases[] = {
      {0, 100, 50, 255, 0, 0},
      {2, 100, 50, 255, 8, 0},     // 8.5 gives 8
      {6, 100, 50, 255, 26, 0},    // 25.5 gives 26
      {30, 100, 50, 255, 128, 0},  // 127.5 gives 128
      {60, 100, 50, 255, 255, 0},  // 60 is still in the first sector
      {61, 100, 50, 251, 255, 0},  // 250.75
      {120, 100, 50, 0, 255, 0},
      {200, 100, 50, 0, 170, 255},
      {240, 100, 50, 0, 0, 255},
      {330, 100, 50, 255, 0, 128},  // 127.5 gives 128
      {359, 100, 50, 255, 0, 4},
      {360, 100, 50, 0, 0, 0},  // out of range
      {-1, 100, 50, 0, 0, 0},
      {300, 101, 50, 0, 0, 0},
      {30, 50, 50, 192, 128, 64},  // 191.5 gives 192
      {30, 0, 50, 128, 128, 128},
      {60, 100, 75, 255, 255, 128},  // 127.5 gives 128
      {200, 100, 25, 0, 85, 128},    // 127.5 gives 128
      {0, 100, 100, 255, 255, 255},
      {0, 100, 0, 0, 0, 0},
      {120, 37, 63, 126, 196, 126},  // each step rounded before the next reads it
      // The remaining edges of the range checks.
      {0, -1, 50, 0, 0, 0},
      {0, 100, -1, 0, 0, 0},
      {0, 100, 101, 0, 0, 0},
      {std::numeric_limits<std::int32_t>::min(), 100, 50, 0, 0, 0},
      {std::numeric_limits<std::int32_t>::max(), 100, 50, 0, 0, 0},
      {180, 100, 50, 0, 255, 255},  // sector bounds belong to the sector above them
      {181, 100, 50, 0, 251, 255},
      {300, 100, 50, 255, 0, 255},
      {301, 100, 50, 255, 0, 251},
  };
  for (const THslCase& c : cases) {
    // The checks below carry on after a failure, so the trace has to name the input for them.
    SCOPED_TRACE(testing::Message() << c.Hue << ", " << c.Saturation << ", " << c.Luminance);
    const TRgb rgb = HslToRgb(c.Hue, c.Saturation, c.Luminance);
    EXPECT_EQ(rgb.Red, c.Red);
    EXPECT_EQ(rgb.Green, c.Green);
    EXPECT_EQ(rgb.Blue, c.Blue);
  }
}

TEST(HslToRgb, EndsInWhiteAtFullLuminanceAndBlackAtNone) {
  for (std::int32_t hue = 0; hue < 360; ++hue) {
    // Hue and saturation must drop out at both ends. ASSERT stops at the first bad pair, where
    // EXPECT could report all 1440.
    for (const std::int32_t saturation : {0, 5, 55, 100}) {
      const TRgb white = HslToRgb(hue, saturation, 100);
      const TRgb black = HslToRgb(hue, saturation, 0);
      ASSERT_EQ(RgbToColour(white), clWhite) << hue << ", " << saturation;
      ASSERT_EQ(RgbToColour(black), clBlack) << hue << ", " << saturation;
    }
  }
}

TEST(RgbToColour, PutsRedInTheLowByte) {
  EXPECT_EQ(RgbToColour({255, 0, 0}), 255u);
  EXPECT_EQ(RgbToColour({0, 255, 0}), 65280u);
  EXPECT_EQ(RgbToColour({0, 0, 255}), 16711680u);
  // Green adds 170 * 256 = 43520 and blue 255 * 65536 = 16711680, together 16755200.
  EXPECT_EQ(RgbToColour(HslToRgb(200, 100, 50)), 16755200u);
  EXPECT_EQ(RgbToColour({0xFF, 0xFB, 0xF0}), clCream);
}

}  // namespace
}  // namespace lumivex
