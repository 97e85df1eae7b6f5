#include "shapes/curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace lumivex {
namespace {

struct TCurveCase {
  const char* Name;
  TCurve Curve;
  std::uint32_t Samples;
  double Zoom;
  double FirstX, FirstY, FirstZ;  // the sample at t = 0
  std::int32_t LastHue;
};

const TCurveCase CurveCases[] = {
    {"Hypotrochoid", TCurve::Hypotrochoid, 6284, 200, 1.0, 0.0, 0.0, 146},
    {"Sinusoids", TCurve::Sinusoids, 6284, 180, 0.8226223, 0.0, 0.0, 146},
    {"Knot", TCurve::Knot, 12567, 30, 8.0, 0.0, 0.0, 292},
    {"Solenoid", TCurve::Solenoid, 6284, 10, 23.0, 0.0, 0.0, 146},
    {"Astroid", TCurve::Astroid, 3770, 80, 2.0, 0.0, 2.0, 159},
    {"ConicalSpiral", TCurve::ConicalSpiral, 629, 2, 3.5, 0.0, 4.0217333, 267},
};

class CurveTest : public ::testing::TestWithParam<TCurveCase> {
 protected:
  // The table is large; one per test keeps the stack small and the runs independent.
  std::unique_ptr<TScene> scene_ = std::make_unique<TScene>();
};

TEST_P(CurveTest, FillsItsSamplesWithItsZoomAndCyclingHues) {
  const TCurveCase& c = GetParam();
  scene_->Zoom = 7.0;
  scene_->ShapeKind = skCubes;
  FillCurve(*scene_, c.Curve);

  EXPECT_EQ(scene_->PointCount, c.Samples);
  EXPECT_EQ(scene_->Zoom, c.Zoom);
  EXPECT_EQ(CurveZoom(c.Curve), c.Zoom);
  EXPECT_EQ(scene_->ShapeKind, skPoints);

  const TPoint3D& first = scene_->Points[0];
  EXPECT_NEAR(first.X, c.FirstX, 1e-7);
  EXPECT_NEAR(first.Y, c.FirstY, 1e-7);
  EXPECT_NEAR(first.Z, c.FirstZ, 1e-7);
  EXPECT_EQ(first.Hue, 0);
  EXPECT_EQ(scene_->Points[359].Hue, 359);
  EXPECT_EQ(scene_->Points[360].Hue, 360);  // sample 361
  EXPECT_EQ(scene_->Points[361].Hue, 0);    // sample 362
  EXPECT_EQ(scene_->Points[c.Samples - 1].Hue, c.LastHue);
  for (std::uint32_t i = 0; i < c.Samples; ++i) {
    ASSERT_EQ(scene_->Points[i].Hue, static_cast<std::int32_t>(i % 361)) << "sample " << i + 1;
  }
}

TEST_P(CurveTest, TheSameCurveTwiceGivesTheSameTable) {
  const TCurveCase& c = GetParam();
  FillCurve(*scene_, c.Curve);
  auto again = std::make_unique<TScene>();
  FillCurve(*again, TCurve::Knot);  // a longer curve first: nothing of it may survive
  FillCurve(*again, c.Curve);
  ASSERT_EQ(again->PointCount, scene_->PointCount);
  for (std::uint32_t i = 0; i < c.Samples; ++i) {
    const TPoint3D& a = scene_->Points[i];
    const TPoint3D& b = again->Points[i];
    ASSERT_TRUE(a.X == b.X && a.Y == b.Y && a.Z == b.Z && a.Hue == b.Hue) << "sample " << i + 1;
  }
}

// An opened file's table is smaller or bigger than a curve's: the curve gets tables of MaxPoints
// entries and the same samples as in a fresh scene.
TEST_P(CurveTest, FillsTablesOfMaxPointsAfterAnOpenedFilesOfAnySize) {
  const TCurveCase& c = GetParam();
  auto fresh = std::make_unique<TScene>();
  FillCurve(*fresh, c.Curve);
  for (const std::size_t size : {std::size_t{2}, std::size_t{MaxPoints} + 1000}) {
    SCOPED_TRACE(size);
    scene_->Points.assign(size, TPoint3D{});
    scene_->ScreenPoints.assign(size, TScreenPoint{});
    scene_->Intensities.clear();
    FillCurve(*scene_, c.Curve);
    EXPECT_EQ(scene_->Points.size(), MaxPoints);
    EXPECT_EQ(scene_->ScreenPoints.size(), MaxPoints);
    EXPECT_EQ(scene_->Intensities.size(), MaxPoints);
    EXPECT_EQ(scene_->PointCount, c.Samples);
    EXPECT_EQ(scene_->Zoom, c.Zoom);
    for (std::uint32_t i = 0; i < c.Samples; ++i) {
      const TPoint3D& a = scene_->Points[i];
      const TPoint3D& b = fresh->Points[i];
      ASSERT_TRUE(a.X == b.X && a.Y == b.Y && a.Z == b.Z && a.Hue == b.Hue) << i;
    }
  }
}

TEST_P(CurveTest, LeavesTheEntriesAboveItsCountAlone) {
  const TCurveCase& c = GetParam();
  const TPoint3D marker{-1.25, 2.5, -3.75, 77};
  scene_->Points[c.Samples] = marker;
  FillCurve(*scene_, c.Curve);
  const TPoint3D& after = scene_->Points[c.Samples];
  EXPECT_EQ(after.X, marker.X);
  EXPECT_EQ(after.Y, marker.Y);
  EXPECT_EQ(after.Z, marker.Z);
  EXPECT_EQ(after.Hue, marker.Hue);
}

INSTANTIATE_TEST_SUITE_P(Curves, CurveTest, ::testing::ValuesIn(CurveCases),
                         [](const auto& info) { return std::string(info.param.Name); });

class CurveShapeTest : public ::testing::Test {
 protected:
  const TScene& Fill(TCurve curve) {
    FillCurve(*scene_, curve);
    return *scene_;
  }
  std::unique_ptr<TScene> scene_ = std::make_unique<TScene>();
};

TEST_F(CurveShapeTest, Hypotrochoid_LiesOnTheUnitSphere) {
  const TScene& s = Fill(TCurve::Hypotrochoid);
  for (std::uint32_t i = 0; i < s.PointCount; ++i) {
    const TPoint3D& p = s.Points[i];
    ASSERT_NEAR(p.X * p.X + p.Y * p.Y + p.Z * p.Z, 1.0, 1e-12) << "sample " << i + 1;
  }
  // A cube taken as a product of the absolute value would lose the lower half of the curve.
  EXPECT_LT(s.Points[3142].X, -0.99);
}

TEST_F(CurveShapeTest, Sinusoids_StayWithinOneOverTheConstantDivisor) {
  const TScene& s = Fill(TCurve::Sinusoids);
  const double bound = 1.0 / 1.2156247;
  double largest = 0.0;
  for (std::uint32_t i = 0; i < s.PointCount; ++i) {
    const TPoint3D& p = s.Points[i];
    largest =
        std::fmax(largest, std::fmax(std::fabs(p.X), std::fmax(std::fabs(p.Y), std::fabs(p.Z))));
  }
  EXPECT_LE(largest, bound + 1e-7);
  EXPECT_GT(largest, bound - 1e-6);  // reached, so the divisor is not larger either
}

TEST_F(CurveShapeTest, Astroid_ScaleFallsBelowZeroByRepeatedSubtraction) {
  const TScene& s = Fill(TCurve::Astroid);
  EXPECT_NEAR(s.Points[s.PointCount - 1].Z, -1.769, 1e-9);
  // The 2001st sample is where the scale crosses the origin: the accumulated subtractions leave
  // a trace there, where 2 - 2000 * 0.001 would give exactly zero.
  const double crossing = s.Points[2000].Z;
  EXPECT_NE(crossing, 0.0);
  EXPECT_LT(std::fabs(crossing), 1e-11);
  for (std::uint32_t i = 0; i < s.PointCount; ++i) {
    const TPoint3D& p = s.Points[i];
    ASSERT_NEAR(std::cbrt(p.X / p.Z * (p.X / p.Z)) + std::cbrt(p.Y / p.Z * (p.Y / p.Z)), 1.0, 1e-9)
        << "sample " << i + 1;
  }
}

TEST_F(CurveShapeTest, ConicalSpiral_GrowsOnAConeByTheCotangent) {
  const TScene& s = Fill(TCurve::ConicalSpiral);
  for (std::uint32_t i = 0; i < s.PointCount; ++i) {
    const TPoint3D& p = s.Points[i];
    ASSERT_NEAR(p.Z / std::hypot(p.X, p.Y), 1.1490667, 1e-7) << "sample " << i + 1;
  }
  const TPoint3D& last = s.Points[s.PointCount - 1];
  EXPECT_NEAR(std::hypot(last.X, last.Y), 122.94, 0.01);
}

TEST_F(CurveShapeTest, Knot_SecondTurnLiesAtOtherHeights) {
  const TScene& s = Fill(TCurve::Knot);
  // Sample 1001 (t = 1) and sample 7284 (t = 1 + 2 pi, up to the step) share X and Y only.
  const TPoint3D& a = s.Points[1000];
  const TPoint3D& b = s.Points[7283];
  EXPECT_NEAR(a.X, b.X, 0.01);
  EXPECT_NEAR(a.Y, b.Y, 0.01);
  EXPECT_GT(std::fabs(a.Z - b.Z), 0.1);
}

}  // namespace
}  // namespace lumivex
