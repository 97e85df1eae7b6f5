#include "scene/geometry.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <utility>

namespace lumivex {
namespace {

constexpr std::int32_t Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Int32Max = std::numeric_limits<std::int32_t>::max();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

using TRotation = TXYZ (*)(double, double, double, double);

TEST(Rotate, LeavesTheAxisCoordinateBitForBit) {
  const double values[] = {0.1, -1e300, 3.0e-310, 12345.678};
  const double angles[] = {PlusOneDegree, MinusOneDegree, PlusQuarterTurn, MinusQuarterTurn, 2.0};
  for (const double v : values) {
    for (const double a : angles) {
      EXPECT_TRUE(SameBits(RotateX(v, 1.0, 2.0, a).X, v));
      EXPECT_TRUE(SameBits(RotateY(1.0, v, 2.0, a).Y, v));
      EXPECT_TRUE(SameBits(RotateZ(1.0, 2.0, v, a).Z, v));
    }
  }
}

TEST(Rotate, FollowsTheRightHandRule) {
  const double a = 0.25;
  // About X +Y goes towards +Z, about Y +Z towards +X, about Z +X towards +Y.
  const TXYZ x = RotateX(0, 1, 0, a);
  EXPECT_DOUBLE_EQ(x.Y, std::cos(a));
  EXPECT_DOUBLE_EQ(x.Z, std::sin(a));
  const TXYZ y = RotateY(0, 0, 1, a);
  EXPECT_DOUBLE_EQ(y.Z, std::cos(a));
  EXPECT_DOUBLE_EQ(y.X, std::sin(a));
  const TXYZ z = RotateZ(1, 0, 0, a);
  EXPECT_DOUBLE_EQ(z.X, std::cos(a));
  EXPECT_DOUBLE_EQ(z.Y, std::sin(a));
}

TEST(Rotate, QuarterTurnAboutZFallsShortOfTheExactOne) {
  const TXYZ p = RotateZ(1, 0, 5, PlusQuarterTurn);
  EXPECT_NEAR(p.X, 3.27e-7, 1e-9);
  EXPECT_NEAR(p.Y, 0.99999999999995, 1e-14);
  EXPECT_NE(p.Y, 1.0);
  EXPECT_EQ(p.Z, 5.0);
}

TEST(Rotate, OneDegreeThereAndBackLeavesTheDrift) {
  TXYZ p = RotateX(0, 100, 0, PlusOneDegree);
  p = RotateX(p.X, p.Y, p.Z, MinusOneDegree);
  EXPECT_EQ(p.X, 0.0);
  EXPECT_NEAR(p.Y, 99.999999999995, 1e-12);
  EXPECT_NEAR(p.Z, -3.07e-5, 0.01e-5);
}

TEST(Rotate, FourQuarterTurnsFallShortOfAFullTurn) {
  TXYZ p{0, 100, 0};
  for (int i = 0; i < 4; ++i) p = RotateX(p.X, p.Y, p.Z, PlusQuarterTurn);
  // 1.31e-6 rad short: the point stops that far before +Y, on the -Z side.
  EXPECT_NEAR(p.Z, -100 * 1.31e-6, 0.01e-4);
  EXPECT_NEAR(p.Y, 100.0, 1e-9);
}

// The table rotation must give exactly what the single-point rotations give, point by point.
struct TAxisCase {
  TAxis Axis;
  TRotation Rotation;
};

TEST(RotateTable, TurnsEveryPointInUseLikeTheSinglePointRotation) {
  const TAxisCase cases[] = {{axX, RotateX}, {axY, RotateY}, {axZ, RotateZ}};
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-500.0, 500.0);
  for (const TAxisCase& c : cases) {
    SCOPED_TRACE(+c.Axis);
    TScene scene;
    scene.PointCount = 1000;
    for (std::uint32_t i = 0; i < scene.PointCount + 1; ++i) {
      scene.Points[i] = {coordinate(random), coordinate(random), coordinate(random),
                         static_cast<std::int32_t>(i % HueCycle)};
    }
    const TPoint3D beyond = scene.Points[scene.PointCount];
    const auto before = scene.Points;
    RotateTable(scene, c.Axis, MinusOneDegree);
    for (std::uint32_t i = 0; i < scene.PointCount; ++i) {
      const TPoint3D& b = before[i];
      const TXYZ expected = c.Rotation(b.X, b.Y, b.Z, MinusOneDegree);
      ASSERT_TRUE(SameBits(scene.Points[i].X, expected.X)) << i;
      ASSERT_TRUE(SameBits(scene.Points[i].Y, expected.Y)) << i;
      ASSERT_TRUE(SameBits(scene.Points[i].Z, expected.Z)) << i;
      ASSERT_EQ(scene.Points[i].Hue, b.Hue);
    }
    EXPECT_EQ(scene.PointCount, 1000u);
    EXPECT_TRUE(SameBits(scene.Points[scene.PointCount].X, beyond.X));
    EXPECT_TRUE(SameBits(scene.Points[scene.PointCount].Y, beyond.Y));
    EXPECT_TRUE(SameBits(scene.Points[scene.PointCount].Z, beyond.Z));
  }
}

// The turn by its formulas, each product on its own: what a turn that does not overflow gives.
TXYZ TurnedByHand(TAxis axis, const TXYZ& p, double angle) {
  const double s = std::sin(angle);
  const double c = std::cos(angle);
  switch (axis) {
    case axX: return {p.X, p.Y * c - p.Z * s, p.Z * c + p.Y * s};
    case axY: return {p.X * c + p.Z * s, p.Y, p.Z * c - p.X * s};
    case axZ: return {p.X * c - p.Y * s, p.Y * c + p.X * s, p.Z};
  }
  return p;
}

// A point whose turn overflows (any new coordinate not finite) is left where it was, by the
// single-point rotations and by the table's alike: no infinity gets into the table, and so into
// a saved file. Points near the largest double whose turn stays finite are turned as ever.
TEST(RotateTable, LeavesAPointWhoseTurnOverflowsWhereItWas) {
  const TRotation rotations[] = {nullptr, RotateX, RotateY, RotateZ};
  struct TCase {
    TAxis Axis;
    TXYZ Point;
    double Angle;
    bool Turned;
  };
  const TCase cases[] = {
      // the sum of two products passes the largest double
      {axX, {DBL_MAX, DBL_MAX, DBL_MAX}, PlusOneDegree, false},
      {axY, {DBL_MAX, DBL_MAX, DBL_MAX}, PlusOneDegree, false},
      {axZ, {DBL_MAX, DBL_MAX, DBL_MAX}, PlusOneDegree, false},
      {axX, {-DBL_MAX, -DBL_MAX, -DBL_MAX}, MinusOneDegree, false},
      {axX, {1.0, DBL_MAX, -DBL_MAX}, PlusQuarterTurn, false},
      {axZ, {DBL_MAX, -DBL_MAX, 5.0}, PlusQuarterTurn, false},
      // huge but finite after the turn
      {axY, {0.0, 1.0, DBL_MAX}, MinusQuarterTurn, true},
      {axY, {DBL_MAX, 1.0, 0.0}, PlusOneDegree, true},
      {axZ, {-DBL_MAX, 0.0, 3.0}, MinusOneDegree, true},
      {axX, {DBL_MAX, DBL_MAX, DBL_MAX}, 0.0, true},
      // a coordinate that is no number already: the axis coordinate counts too
      {axX, {Inf, 1.0, 2.0}, PlusOneDegree, false},
      {axZ, {1.0, 2.0, NaN}, PlusOneDegree, false},
      {axY, {1.0, -Inf, 2.0}, PlusOneDegree, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "axis " << +c.Axis << ", (" << c.Point.X << ", " << c.Point.Y
                                    << ", " << c.Point.Z << "), angle " << c.Angle);
    const TXYZ expected = c.Turned ? TurnedByHand(c.Axis, c.Point, c.Angle) : c.Point;
    const TXYZ alone = rotations[c.Axis](c.Point.X, c.Point.Y, c.Point.Z, c.Angle);
    auto scene = std::make_unique<TScene>();
    scene->Points[0] = {c.Point.X, c.Point.Y, c.Point.Z, 9};
    scene->Points[1] = {1.5, -2.0, 0.5, 10};
    scene->PointCount = 2;
    RotateTable(*scene, c.Axis, c.Angle);
    const TPoint3D& inTable = scene->Points[0];
    for (const auto& [what, got] :
         {std::pair{"alone", alone},
          std::pair{"in the table", TXYZ{inTable.X, inTable.Y, inTable.Z}}}) {
      EXPECT_TRUE(SameBits(got.X, expected.X)) << what << " X " << got.X;
      EXPECT_TRUE(SameBits(got.Y, expected.Y)) << what << " Y " << got.Y;
      EXPECT_TRUE(SameBits(got.Z, expected.Z)) << what << " Z " << got.Z;
    }
    EXPECT_EQ(inTable.Hue, 9);
    const TXYZ other = rotations[c.Axis](1.5, -2.0, 0.5, c.Angle);
    EXPECT_TRUE(SameBits(scene->Points[1].X, other.X));
    EXPECT_TRUE(SameBits(scene->Points[1].Y, other.Y));
    EXPECT_TRUE(SameBits(scene->Points[1].Z, other.Z));
  }
}

TEST(RotateTable, ThreeHundredSixtyOneDegreeStepsDoNotComeBack) {
  TScene scene;
  scene.PointCount = 1;
  scene.Points[0] = {0, 100, 0, 42};
  for (int i = 0; i < 360; ++i) RotateTable(scene, axX, PlusOneDegree);
  EXPECT_EQ(scene.Points[0].X, 0.0);
  EXPECT_NEAR(scene.Points[0].Y, 99.9999994, 1e-7);
  EXPECT_NEAR(scene.Points[0].Z, -0.0105, 0.0001);
  EXPECT_EQ(scene.Points[0].Hue, 42);
}

struct TRoundCase {
  double Value;
  std::int32_t Rounded;
};

TEST(RoundToInt32, RoundsHalvesToEvenAndClampsEverythingElse) {
  const TRoundCase cases[] = {
      {2.5, 2},
      {3.5, 4},
      {-2.5, -2},
      {-3.5, -4},
      {0.5, 0},
      {-0.5, 0},
      {1.5, 2},
      {2.4999, 2},
      {-7.6, -8},
      {0.0, 0},
      {2147483646.5, 2147483646},  // the top half-way case still fits
      {2147483647.0, Int32Max},
      {2147483647.5, Int32Max},  // would round to 2^31: clamped first
      {1e300, Int32Max},
      {Inf, Int32Max},
      {-2147483648.0, Int32Min},
      {-2147483648.5, Int32Min},
      {-1e300, Int32Min},
      {-Inf, Int32Min},
      {NaN, Int32Min},  // as far off the image as the bottom of the range
  };
  for (const TRoundCase& c : cases) EXPECT_EQ(RoundToInt32(c.Value), c.Rounded) << c.Value;
}

TEST(RoundToInt32, FollowsTheCurrentRoundingModeLikeNearbyint) {
  volatile double values[] = {2.5, -2.5, 2.7, -2.7, 0.3, -0.3, 1e6 + 0.5, 123.0};
  const int modes[] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};
  const int saved = std::fegetround();
  for (const int mode : modes) {
    std::fesetround(mode);
    for (const double v : values) {
      const auto expected = static_cast<std::int32_t>(std::nearbyint(v));
      const std::int32_t got = RoundToInt32(v);
      std::fesetround(saved);
      EXPECT_EQ(got, expected) << v << " in mode " << mode;
      std::fesetround(mode);
    }
  }
  std::fesetround(saved);
}

struct TProjectCase {
  TPoint3D Point;
  double Angle;
  double Zoom;
  std::int32_t X;
  std::int32_t Y;
};

TEST(ProjectPoint, DrawsZAlongTheSceneAngleAndRoundsOncePerCoordinate) {
  const double deg45 = 0.7853981633974483;
  const TProjectCase cases[] = {
      {{10, 20, 30, 7}, deg45, 2.0, 62, 82},  // 42.43 + 20, 42.43 + 40
      {{10, 20, 30, 7}, 0.0, 2.0, 80, 40},    // at 0 degrees Z only moves sideways
      {{2.5, 3.5, 0, 7}, deg45, 1.0, 2, 4},   // halves to even, whatever the angle
      {{2.5, 3.5, 0, 7}, 1.3962634015954636, 1.0, 2, 4},
      {{-2.5, -3.5, 0, 7}, 0.0, 1.0, -2, -4},
      {{0, 0, 0, 7}, 1.2, 250.0, 0, 0},  // the origin stays at the centre
      {{1, 1, 1, 7}, 0.0, 1e300, Int32Max, Int32Max},
      {{-1e300, 1e300, 0, 7}, 0.0, 1.0, Int32Min, Int32Max},
      {{Inf, -Inf, 0, 7}, 0.0, 1.0, Int32Max, Int32Min},
      {{NaN, 0, 0, 7}, 0.0, 1.0, Int32Min, 0},
      {{0, 0, Inf, 7}, 0.0, 1.0, Int32Max, Int32Min},  // inf * sin 0 is NaN
      {{1, 1, 1, 7}, 0.0, NaN, Int32Min, Int32Min},
  };
  for (const TProjectCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Point.X << ", " << c.Point.Y << ", " << c.Point.Z << " at "
                                    << c.Angle << " zoom " << c.Zoom);
    const TScreenPoint s = ProjectPoint(c.Point, c.Angle, c.Zoom);
    EXPECT_EQ(s.X, c.X);
    EXPECT_EQ(s.Y, c.Y);
  }
}

}  // namespace
}  // namespace lumivex
