// The trihedron of the set's axes and the edges of its box.
#include "scene/view_guides.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "scene/rotation_matrix.h"

namespace lumivex {
namespace {

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();

TEST(TrihedronSegments, ShowsWhereTheTurnedAxesPointFromTheLowerLeftCorner) {
  const double half = std::sqrt(0.5);
  struct TCase {
    const char* Name;
    TRotation Rotation;
    std::int32_t Height;
    std::array<TScreenSegment, 3> Axes;  // X, Y, Z
  };
  // The origin at column 48, row 600 - 1 - 48 = 551 in the laid-out picture.
  const TCase cases[] = {
      {"unturned", {}, 600, {{{48, 551, 88, 551}, {48, 551, 48, 511}, {48, 551, 48, 551}}}},
      // A quarter turn about Y carries +Z to +X and +X away from the viewer.
      {"Y quarter",
       AxisRotation(axY, 1.0, 0.0),
       600,
       {{{48, 551, 48, 551}, {48, 551, 48, 511}, {48, 551, 88, 551}}}},
      // A quarter turn about X carries +Y away and +Z down the screen.
      {"X quarter",
       AxisRotation(axX, 1.0, 0.0),
       600,
       {{{48, 551, 88, 551}, {48, 551, 48, 551}, {48, 551, 48, 591}}}},
      // An eighth about Z: X up and right, Y up and left; 40 sqrt(1/2) = 28.28.
      {"Z eighth",
       AxisRotation(axZ, half, half),
       600,
       {{{48, 551, 76, 523}, {48, 551, 20, 523}, {48, 551, 48, 551}}}},
      {"half about Y",
       AxisRotation(axY, 0.0, -1.0),
       100,
       {{{48, 51, 8, 51}, {48, 51, 48, 11}, {48, 51, 48, 51}}}},
      {"tiny picture", {}, 10, {{{48, -39, 88, -39}, {48, -39, 48, -79}, {48, -39, 48, -39}}}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(TrihedronSegments(c.Rotation, c.Height), c.Axes) << c.Name;
  }
}

TEST(BoxOf, SpansTheNumbersOfThePoints) {
  struct TCase {
    std::vector<TPoint3D> Points;
    TXYZ Min, Max;
  };
  const TCase cases[] = {
      {{}, {0, 0, 0}, {0, 0, 0}},
      {{{1, -2, 3, 0}}, {1, -2, 3}, {1, -2, 3}},
      {{{1, -2, 3, 0}, {-1, 5, 2, 0}, {0, 0, 9, 0}}, {-1, -2, 2}, {1, 5, 9}},
      {{{Nan, 100, 100, 0}, {1, 1, 1, 0}, {2, 0, Nan, 0}}, {1, 1, 1}, {1, 1, 1}},
      {{{Nan, 0, 0, 0}}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const TCase& c : cases) {
    const TBox box = BoxOf(c.Points);
    EXPECT_EQ(box.Min, c.Min) << c.Points.size();
    EXPECT_EQ(box.Max, c.Max) << c.Points.size();
  }
}

TEST(BoxEdges, ListsTheTwelveEdgesAlongXThenYThenZ) {
  const std::array<TEdge, 12> expected = {{
      {{0, 0, 0}, {1, 0, 0}},
      {{0, 2, 0}, {1, 2, 0}},
      {{0, 0, 3}, {1, 0, 3}},
      {{0, 2, 3}, {1, 2, 3}},
      {{0, 0, 0}, {0, 2, 0}},
      {{1, 0, 0}, {1, 2, 0}},
      {{0, 0, 3}, {0, 2, 3}},
      {{1, 0, 3}, {1, 2, 3}},
      {{0, 0, 0}, {0, 0, 3}},
      {{1, 0, 0}, {1, 0, 3}},
      {{0, 2, 0}, {0, 2, 3}},
      {{1, 2, 0}, {1, 2, 3}},
  }};
  EXPECT_EQ(BoxEdges({0, 0, 0}, {1, 2, 3}, {}), expected);
}

TEST(BoxEdges, TurnsTheBoxWithTheSet) {
  // A quarter turn about Z carries +X to +Y and +Y to -X.
  const std::array<TEdge, 12> turned = BoxEdges({0, 0, 0}, {1, 2, 3}, AxisRotation(axZ, 1.0, 0.0));
  EXPECT_EQ(turned[0], (TEdge{{0, 0, 0}, {0, 1, 0}}));
  EXPECT_EQ(turned[3], (TEdge{{-2, 0, 3}, {-2, 1, 3}}));
  EXPECT_EQ(turned[11], (TEdge{{-2, 1, 0}, {-2, 1, 3}}));

  // Any turn keeps every edge's length: the box's extent along its axis.
  const TRotation rotation = Compose(AxisRotation(axX, 0.7), AxisRotation(axY, -2.1));
  const std::array<TEdge, 12> edges = BoxEdges({-1, -1, -1}, {1, 3, 5}, rotation);
  const double lengths[] = {2, 4, 6};
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const TXYZ& a = edges[i].first;
    const TXYZ& b = edges[i].second;
    const double dx = b.X - a.X;
    const double dy = b.Y - a.Y;
    const double dz = b.Z - a.Z;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), lengths[i / 4], 1e-12) << i;
  }
}

}  // namespace
}  // namespace lumivex
