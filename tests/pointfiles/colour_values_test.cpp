// One colour value to one byte, whatever the format that wrote it.
#include "pointfiles/colour_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using namespace lumivex;

// Checks the conversions of colour values to one byte against tables of worked results. Floats are
// read both as fractions of 1 and on a 0 to 255 scale, while integers are scaled by the limits
// passed with them. Results go to the nearest byte, and values out of range to the nearer end.
TEST(ColourValues, FloatsRoundHalvesToEvenAndClamp) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct TCase {
    double Value;
    std::uint8_t Unit;
    std::uint8_t Byte;
  };
  // Halves go to the even neighbour: 2.5 gives 2, but 127.5 gives 128. NaN, which has no nearer
  // end, must give 0.
  const TCase cases[] = {
      {0.0, 0, 0},       {1.0, 255, 1},     {0.5, 128, 0},  // 127.5 and 0.5: to even
      {0.3, 76, 0},      {2.5, 255, 2},     {127.5, 255, 128}, {254.5, 255, 254},
      {255.0, 255, 255}, {300.0, 255, 255}, {-0.2, 0, 0},      {-1e300, 0, 0},
      {1e300, 255, 255}, {nan, 0, 0},       {1.0 / 255, 1, 0}, {0.998, 254, 1},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ColourByteOfUnit(c.Value), c.Unit) << c.Value;
    EXPECT_EQ(ColourByteOf255(c.Value), c.Byte) << c.Value;
  }
}

TEST(ColourValues, IntegersScaleTheirTypesWholeRangeOntoTheByte) {
  struct TCase {
    std::uint64_t Value;
    std::uint64_t Largest;
    std::uint8_t Byte;
  };
  // 65535 is 255 * 257, so 32896, which is 128 * 257, gives exactly 128.
  const TCase unsignedCases[] = {
      {0, 255, 0},
      {200, 255, 200},
      {255, 255, 255},
      {65535, 65535, 255},
      {32896, 65535, 128},
      {257, 65535, 1},
      {128, 65535, 0},
      {129, 65535, 1},  // 128 * 255 / 65535 = 0.498.., 129: 0.501..
      {4294967295u, 4294967295u, 255},
      {2147483648u, 4294967295u, 128},
      {70000, 65535, 255},  // past the type's range: the largest
  };
  for (const TCase& c : unsignedCases)
    EXPECT_EQ(ColourByteOfUnsigned(c.Value, c.Largest), c.Byte) << c.Value << " of " << c.Largest;

  EXPECT_EQ(ColourByteOfSigned(-128, -128, 127), 0);
  EXPECT_EQ(ColourByteOfSigned(127, -128, 127), 255);
  // Signed values count from the smallest: (0 + 128) * 255 / 255 = 128.
  EXPECT_EQ(ColourByteOfSigned(0, -128, 127), 128);
  EXPECT_EQ(ColourByteOfSigned(-32768, -32768, 32767), 0);
  EXPECT_EQ(ColourByteOfSigned(32767, -32768, 32767), 255);
  const std::int64_t intMin = std::numeric_limits<std::int32_t>::min();
  const std::int64_t intMax = std::numeric_limits<std::int32_t>::max();
  EXPECT_EQ(ColourByteOfSigned(intMin, intMin, intMax), 0);
  EXPECT_EQ(ColourByteOfSigned(intMax, intMin, intMax), 255);
  // 2147483647 * 255 / 4294967295 is just under 127.5, hence 127.
  EXPECT_EQ(ColourByteOfSigned(-1, intMin, intMax), 127);
}

}  // namespace
