// The writer's own six-decimal formatting must give the text of FormatFixed(value, 6) for every
// double, including the exact ties and the values around its fast path's limits.
#include "objfile/fixed_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "scene/scene_state.h"

namespace lumivex {
namespace {

std::string Fixed6(double value) {
  char text[MaxFixed6Length];
  return std::string(text, AppendFixed6(text, value));
}

TEST(AppendFixed6, MatchesFormatFixedOnEdgeValues) {
  const double values[] = {
      0.0, -0.0, 1.0, -2.5, 200.0, 0.1234567, 1234567.0,
      // Exact ties at the sixth decimal: odd multiples of 1/128 lie exactly halfway.
      1.0 / 128, 3.0 / 128, 5.0 / 128, -7.0 / 128, 1001.0 / 128, 12345679.0 / 128,
      // Not ties, though their decimal texts look like one.
      0.0000005, 0.0000015, 0.0000025, -0.0000004, 0.9999995, 9.9999995, 0.1234565,
      // Carries through every digit.
      0.9999999, 999999.9999996, -99.9999999,
      // Tiny, denormal and far below half a unit.
      2.5e-7, 5e-7, 4.9999999e-7, 1e-20, 1e-300, std::numeric_limits<double>::denorm_min(),
      -std::numeric_limits<double>::min(),
      // Around the limit of the fast path and far above it.
      8.999999999999e12, 9e12, std::nextafter(9e12, 0.0), -9.000000000001e12, 1e15 + 0.5, 1e300,
      std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
      std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::quiet_NaN()};
  for (const double value : values) {
    EXPECT_EQ(Fixed6(value), FormatFixed(value, 6)) << std::hexfloat << value;
  }
}

TEST(AppendFixed6, MatchesFormatFixedOnRandomValuesOfEveryScale) {
  std::mt19937_64 random(5150);
  std::uniform_int_distribution<int> exponent(-40, 50);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  for (int i = 0; i < 200000; ++i) {
    const double value = std::ldexp(mantissa(random), exponent(random));
    ASSERT_EQ(Fixed6(value), FormatFixed(value, 6)) << std::hexfloat << value;
  }
  // Every bit pattern: any finite or non-finite double.
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t bits = random();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    ASSERT_EQ(Fixed6(value), FormatFixed(value, 6)) << std::hexfloat << value;
  }
}

}  // namespace
}  // namespace lumivex
