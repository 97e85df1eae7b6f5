// The depth test: the nearest point is seen, and at equal depths the later one.
#include "scene/depth_buffer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <limits>
#include <vector>

namespace lumivex {
namespace {

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr float FloatInf = std::numeric_limits<float>::infinity();

// Every pixel's depth, row by row.
std::vector<float> Depths(const TDepthBuffer& buffer) {
  std::vector<float> depths;
  for (std::int32_t y = 0; y < buffer.Height(); ++y) {
    for (std::int32_t x = 0; x < buffer.Width(); ++x) depths.push_back(buffer.At(x, y));
  }
  return depths;
}

TEST(DepthBuffer, ShowsTheNearestPointAndAtEqualDepthsTheLater) {
  struct TCase {
    std::vector<double> Depths;  // in table order, all at one pixel
    int Seen;                    // the index of the point that stays on the pixel; -1 for none
  };
  const TCase cases[] = {
      {{5, 3, 4}, 1},
      {{3, 5, 3}, 2},  // equal to the nearest: the later wins
      {{3, 3, 3}, 2},
      {{-1, 0, 1}, 0},
      {{2, 1e-30, 0, -1e-30}, 3},
      {{Inf, 1e300}, 1},  // both held at the largest float: equal, the later
      {{-Inf, -1e300}, 1},
      {{Inf}, 0},  // the farthest depth still passes a cleared pixel
      {{Nan}, -1},
      {{Nan, 7, Nan}, 1},
      // Closer than a float tells apart: equal, the later is seen, whichever is nearer.
      {{1.0 + 1e-12, 1.0}, 1},
      {{1.0, 1.0 + 1e-12}, 1},
  };
  for (const TCase& c : cases) {
    TDepthBuffer buffer(1, 1);
    int seen = -1;
    for (std::size_t i = 0; i < c.Depths.size(); ++i) {
      if (buffer.Passes(0, 0, c.Depths[i])) seen = static_cast<int>(i);
    }
    EXPECT_EQ(seen, c.Seen) << c.Depths.size() << " " << c.Depths[0];
  }
}

TEST(DepthBuffer, PassesEveryPointOfASetWhoseDepthsAreAllEqual) {
  TDepthBuffer buffer(3, 2);
  const std::int32_t pixels[][2] = {{0, 0}, {1, 1}, {0, 0}, {2, 1}, {1, 1}, {0, 0}};
  for (double depth : {0.0, -2.5, 1e6}) {
    buffer.Clear();
    for (const auto& pixel : pixels) EXPECT_TRUE(buffer.Passes(pixel[0], pixel[1], depth));
  }
}

TEST(DepthBuffer, KeepsEachPixelApartAndIgnoresPixelsOutsideIt) {
  TDepthBuffer buffer(3, 2);
  EXPECT_TRUE(buffer.Passes(1, 0, 4.0));
  EXPECT_TRUE(buffer.Passes(2, 1, -1.5));
  const std::vector<float> expected = {FloatInf, 4.0F, FloatInf, FloatInf, FloatInf, -1.5F};
  EXPECT_EQ(Depths(buffer), expected);
  const std::int32_t outside[][2] = {{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {INT32_MIN, INT32_MAX}};
  for (const auto& pixel : outside) EXPECT_FALSE(buffer.Passes(pixel[0], pixel[1], -1e9));
  EXPECT_EQ(Depths(buffer), expected);
  EXPECT_EQ(buffer.At(-1, 0), FloatInf);
}

TEST(DepthBuffer, ClearsAndResizesToFarthestDepths) {
  TDepthBuffer buffer(2, 2);
  EXPECT_TRUE(buffer.Passes(1, 1, 0.0));
  buffer.Clear();
  EXPECT_EQ(Depths(buffer), std::vector<float>(4, FloatInf));
  EXPECT_TRUE(buffer.Passes(1, 1, 9.0));

  buffer.Resize(3, 1);
  EXPECT_EQ(buffer.Width(), 3);
  EXPECT_EQ(buffer.Height(), 1);
  EXPECT_EQ(Depths(buffer), std::vector<float>(3, FloatInf));

  const std::int32_t empties[][2] = {{0, 0}, {-4, 5}, {5, -4}};
  for (const auto& size : empties) {
    TDepthBuffer empty(size[0], size[1]);
    EXPECT_EQ(empty.Width() * empty.Height(), 0) << size[0] << " " << size[1];
    EXPECT_FALSE(empty.Passes(0, 0, 0.0));
  }
}

}  // namespace
}  // namespace lumivex
