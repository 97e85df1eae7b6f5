// The eye's distance, the perspective projection and the zoom that fits the perspective picture.
#include "scene/eye_projection.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "scene/fit.h"
#include "scene/geometry.h"

namespace lumivex {
namespace {

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

TEST(EyeDistance, IsThreeTimesTheFarthestPointAndOneForNone) {
  struct TCase {
    std::vector<TPoint3D> Points;
    double Distance;
  };
  const TCase cases[] = {
      {{}, 1.0},
      {{{0, 0, 0, 0}, {-0.0, 0, 0, 0}}, 1.0},
      {{{3, 4, 0, 0}}, 15.0},
      {{{1, 2, 2, 0}, {0, 0, -6, 0}, {-1, -2, -2, 0}}, 18.0},
      {{{Nan, 1e9, 0, 0}, {0, 2, 0, 0}}, 6.0},  // a point that is no number is left out
      {{{Nan, Inf, 0, 0}, {0, 0, 1, 0}}, 3.0},
      {{{1e300, 0, 0, 0}}, 3.0 * 1e300},
      {{{DBL_MAX, DBL_MAX, DBL_MAX, 0}}, DBL_MAX},
      {{{Inf, 0, 0, 0}}, DBL_MAX},
      {{{5e-324, 0, 0, 0}}, 3 * 5e-324},
      {{{1, 1e-200, -1e-200, 0}}, 3.0},  // squares that vanish
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(EyeDistance(c.Points), c.Distance) << c.Points.size();
  }
}

TEST(ProjectPerspective, KeepsTheObliqueScaleAtAngleZeroInThePlaneZEqualsZero) {
  const TPoint3D points[] = {{1, 1, 0, 0},      {-2.5, 0.5, 0, 0}, {0.125, -3.75, -0.0, 0},
                             {1e9, -1e9, 0, 0}, {0, 0, 0, 0},      {1e-9, 7, 0, 0}};
  const double zooms[] = {1.0, 2.0, 0.01, 250.0, 1e12, DBL_MAX};
  const double eyes[] = {1.0, 30.0, DBL_MAX};
  for (const TPoint3D& p : points) {
    for (double zoom : zooms) {
      for (double eye : eyes) {
        const std::optional<TScreenPoint> seen = ProjectPerspective(p, zoom, eye);
        ASSERT_TRUE(seen.has_value());
        const TScreenPoint oblique = ProjectPoint(p, 0.0, zoom);
        EXPECT_EQ(seen->X, oblique.X) << p.X << " " << zoom << " " << eye;
        EXPECT_EQ(seen->Y, oblique.Y) << p.Y << " " << zoom << " " << eye;
      }
    }
  }
}

TEST(ProjectPerspective, ScalesByTheEyeDistanceOverTheDepthAndDropsPointsNearTheEye) {
  struct TCase {
    TPoint3D Point;
    double Zoom, Eye;
    std::optional<TScreenPoint> Seen;
  };
  const TCase cases[] = {
      {{1, 1, 10, 0}, 100, 10, TScreenPoint{50, 50}},        // twice as far: half the size
      {{1, -1, -5, 0}, 100, 10, TScreenPoint{200, -200}},    // half as far: twice the size
      {{0.25, 0.75, 10, 0}, 100, 10, TScreenPoint{12, 38}},  // 12.5 and 37.5: halves to even
      {{1, 1, -9.4, 0}, 1, 10, TScreenPoint{17, 17}},        // 10 / 0.6 = 16.67, still drawn
      {{1, 1, -9.5, 0}, 1, 10, std::nullopt},                // D + z = 0.05 D: not drawn
      {{1, 1, -10, 0}, 1, 10, std::nullopt},                 // on the eye
      {{1, 1, -25, 0}, 1, 10, std::nullopt},                 // behind it
      {{1, 1, Nan, 0}, 1, 10, std::nullopt},
      {{1, 1, 1e300, 0}, 1, 10, TScreenPoint{0, 0}},  // far off, at the vanishing point
      {{0, 3, -9, 0}, DBL_MAX, 10, TScreenPoint{0, std::numeric_limits<std::int32_t>::max()}},
  };
  for (const TCase& c : cases) {
    const std::optional<TScreenPoint> seen = ProjectPerspective(c.Point, c.Zoom, c.Eye);
    ASSERT_EQ(seen.has_value(), c.Seen.has_value()) << c.Point.Z;
    if (!seen) continue;
    EXPECT_EQ(seen->X, c.Seen->X) << c.Point.Z;
    EXPECT_EQ(seen->Y, c.Seen->Y) << c.Point.Z;
  }
}

TEST(FitZoomPerspective, FollowsTheMarginOfFitZoomOverTheDrawnPoints) {
  struct TCase {
    std::vector<TPoint3D> Points;
    double Eye;
    double Zoom;
  };
  const TCase cases[] = {
      // Flat at z = 0: exactly the oblique fit at angle 0.
      {{{-2, -1, 0, 0}, {2, 1, 0, 0}}, 30, 150.57},
      // The near point is doubled (10 / 5), the far one shrunk: hx = hy = 2.
      {{{1, 1, -5, 0}, {-1, -1, 5, 0}}, 10, 142.02},
      // The point behind the eye is not drawn and does not count: hx 1, hy 0, and 0.95 * 317
      // comes out a hair below 301.15 in doubles, as in FitZoom.
      {{{100, 100, -20, 0}, {1, 0, 0, 0}}, 10, 301.14},
      {{{0, 0, 5, 0}}, 10, 1.00},
      {{}, 10, 1.00},
      {{{1e9, 1e9, 0, 0}}, 3e9, 0.01},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(FitZoomPerspective(c.Points, c.Eye, 317, 299), c.Zoom) << c.Points.size();
  }
  const std::vector<TPoint3D> flat = {{-2, -1, 0, 0}, {2, 1, 0, 0}, {0.5, -0.3, 0, 0}};
  EXPECT_EQ(FitZoomPerspective(flat, EyeDistance(flat), 317, 299), FitZoom(flat, 0.0, 317, 299));
}

// The largest offset of a drawn point from the centre, per axis, at a zoom.
std::pair<std::int32_t, std::int32_t> LargestOffsets(const std::vector<TPoint3D>& points,
                                                     double zoom, double eye) {
  std::int32_t x = 0;
  std::int32_t y = 0;
  for (const TPoint3D& p : points) {
    const std::optional<TScreenPoint> seen = ProjectPerspective(p, zoom, eye);
    if (!seen) continue;
    x = std::max(x, std::abs(seen->X));
    y = std::max(y, std::abs(seen->Y));
  }
  return {x, y};
}

TEST(FitZoomPerspective, IsTheLargestZoomOfTwoDecimalsThatKeepsTheMargin) {
  std::mt19937 random(23);
  std::uniform_real_distribution<double> coordinate(-4.0, 4.0);
  std::vector<TPoint3D> points(500);
  for (TPoint3D& p : points) p = {coordinate(random), coordinate(random), coordinate(random), 0};
  const double eye = EyeDistance(points);
  const std::int32_t centres[][2] = {{317, 299}, {959, 539}, {50, 400}};
  for (const auto& centre : centres) {
    const double zoom = FitZoomPerspective(points, eye, centre[0], centre[1]);
    const auto [x, y] = LargestOffsets(points, zoom, eye);
    // Within the margin, give or take the half pixel of the rounding.
    EXPECT_LE(x, 0.95 * centre[0] + 0.5) << centre[0];
    EXPECT_LE(y, 0.95 * centre[1] + 0.5) << centre[1];
    // A hundredth more and the margin is passed on one axis (by a pixel's rounding at most).
    double hx = 0.0;
    double hy = 0.0;
    for (const TPoint3D& p : points) {
      const double factor = eye / (eye + p.Z);
      hx = std::max(hx, std::fabs(p.X * factor));
      hy = std::max(hy, std::fabs(p.Y * factor));
    }
    const double more = zoom + 0.01;
    EXPECT_TRUE(hx * more > 0.95 * centre[0] || hy * more > 0.95 * centre[1]) << centre[0];
  }
}

}  // namespace
}  // namespace lumivex
