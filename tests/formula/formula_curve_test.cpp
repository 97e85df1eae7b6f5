/*
 * Follows a curve from three formula texts and a range to a filled scene. CheckCurve gives either
 * the first problem or the number of samples, and its result goes with the same range to
 * SampleCurve, which packs the finite points at the front of the caller's table and counts the
 * others. LoadFormulaCurve takes a scene through the whole path, and its tests check what a load
 * resets and what a problem leaves alone.
 */
#include "formula/formula_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "render/renderer.h"
#include "scene/fit.h"

namespace lumivex {
namespace {

constexpr std::uint32_t Limit = 1'000'000;

TEST(CheckCurve, GivesTheFirstProblemInFieldOrderRangeFirst) {
  struct TCase {
    TFormulaCurve Curve;
    TCurveField Field;
    const char* Text;
  };
  // All rows but the last hold two faults or more, so that the order shows: a zero step wins over
  // a bad X, X over Y, and Y over Z.
  const TCase cases[] = {
      {{"t+", "t", "t", {0.0, 1.0, 0.0}}, TCurveField::Step, "Le pas doit être positif."},
      {{"t+", "(", "t", {0.0, 1.0, 0.1}},
       TCurveField::X,
       "Erreur à la position 3 : fin inattendue de la formule."},
      {{"t", "(", "", {0.0, 1.0, 0.1}},
       TCurveField::Y,
       "Erreur à la position 2 : fin inattendue de la formule."},
      {{"t", "t", "", {0.0, 1.0, 0.1}}, TCurveField::Z, "Erreur : expression vide."},
  };
  for (const TCase& c : cases) {
    const TCheckedCurve checked = CheckCurve(c.Curve, Limit);
    EXPECT_EQ(checked.Problem.Text, c.Text);
    EXPECT_EQ(checked.Problem.Field, c.Field) << c.Text;
  }
}

TEST(CheckCurve, EvaluatesEachFormulaOnceAtTheStart) {
  // The formulas are fine, only their first value is not: still accepted, as a sample that is
  // not finite is skipped rather than refused.
  const TCheckedCurve checked = CheckCurve({"1/t", "ln(t)", "t", {0.0, 1.0, 0.5}}, Limit);
  EXPECT_TRUE(checked.Problem.None()) << checked.Problem.Text;
  // t = 0, 0.5 and 1. The count comes from the range alone, so t = 0 is included although 1/t and
  // ln(t) are infinite there.
  EXPECT_EQ(checked.Samples, 3u);
}

TEST(SampleCurve, SkipsAndCountsSamplesThatAreNotFiniteAndHuesTheStoredOnes) {
  // t = -2, -1, 0, 1, 2: sqrt(t + 1) is not a number at -2 and 1/t infinite at 0.
  const TFormulaCurve curve{"t", "1/t", "sqrt(t+1)", {-2.0, 2.0, 1.0}};
  const TCheckedCurve checked = CheckCurve(curve, Limit);
  ASSERT_TRUE(checked.Problem.None()) << checked.Problem.Text;
  std::vector<TPoint3D> points(6);
  points[3].X = 99.0;  // past the stored points: left as it was
  // A leftover colour in an entry that will be filled: storing a point must clear it as well as
  // set the coordinates.
  points[0].Red = 7;
  const TSampled sampled = SampleCurve(checked, curve.Range, points);
  EXPECT_EQ(sampled.Stored, 3u);
  EXPECT_EQ(sampled.Skipped, 2u);
  struct TWant {
    double X, Y, Z;
  };
  const TWant want[] = {{-1.0, -1.0, 0.0}, {1.0, 1.0, std::sqrt(2.0)}, {2.0, 0.5, std::sqrt(3.0)}};
  for (std::int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(points[i].X, want[i].X) << i;
    EXPECT_EQ(points[i].Y, want[i].Y) << i;
    EXPECT_EQ(points[i].Z, want[i].Z) << i;
    // The hue follows the place in the table, not the sample number: t = -1 is the second sample
    // but the first one stored, so its hue is 0.
    EXPECT_EQ(points[i].Hue, i);
  }
  EXPECT_EQ(points[0].Red, 0);  // no colours
  EXPECT_EQ(points[3].X, 99.0);
}

// A big curve is sampled in runs on every core, each with formulas of its own: the same table,
// bit for bit, as one run, also where samples are left out across the runs' edges.
TEST(SampleCurve, ABigCurveSampledInRunsIsTheCurveOfOneRun) {
  const TFormulaCurve curves[] = {
      {"sin(3*t)*t", "cos(t)/(t-100)", "sqrt(t-50)+t^2", {0.0, 300.0, 0.001}},
      {"t", "1/sin(t)", "ln(t)", {-10.0, 190.0, 0.0015}},
  };
  for (const TFormulaCurve& curve : curves) {
    SCOPED_TRACE(curve.Y);
    const TCheckedCurve checked = CheckCurve(curve, Limit);
    ASSERT_TRUE(checked.Problem.None()) << checked.Problem.Text;
    ASSERT_GT(checked.Samples, MaxPoints);
    std::vector<TPoint3D> one(checked.Samples);
    const TSampled inOne = SampleCurve(checked, curve.Range, one, 1);
    // Without skipped samples, each run could write at its own sample numbers and still pass. In
    // the first curve sqrt(t-50) is not a number below t = 50, so later points must move down over
    // that gap.
    ASSERT_GT(inOne.Skipped, 0u);
    // The first curve has 300,001 samples, which neither 2 nor 7 divides, so its runs cannot all
    // be equally long.
    for (const std::uint32_t pieces : {2u, 7u, 0u}) {
      std::vector<TPoint3D> runs(checked.Samples);
      const TSampled inRuns = SampleCurve(checked, curve.Range, runs, pieces);
      ASSERT_EQ(inRuns.Stored, inOne.Stored) << pieces;
      ASSERT_EQ(inRuns.Skipped, inOne.Skipped) << pieces;
      for (std::uint32_t i = 0; i < inOne.Stored; ++i) {
        // Comparing bytes covers hue and colours too, and tells 0.0 from -0.0, which == would not.
        ASSERT_EQ(std::memcmp(&runs[i], &one[i], sizeof(TPoint3D)), 0)
            << "point " << i << " in " << pieces << " runs";
      }
    }
  }
}

TEST(SampleCurve, CountsTFromTheStartRatherThanAddingSteps) {
  const TFormulaCurve curve{"t", "0", "0", {0.0, 1000.0, 0.1}};
  const TCheckedCurve checked = CheckCurve(curve, Limit);
  ASSERT_EQ(checked.Samples, 10001u);
  std::vector<TPoint3D> points(checked.Samples);
  ASSERT_EQ(SampleCurve(checked, curve.Range, points).Stored, 10001u);
  // Adding 0.1 ten times gives 0.9999999999999999, while 10 * 0.1 is 1. Such drift would build up
  // over 10,000 steps, so the comparison is exact.
  for (std::size_t k = 0; k < points.size(); ++k)
    ASSERT_EQ(points[k].X, static_cast<double>(k) * 0.1) << k;
  EXPECT_EQ(points[361].Hue, 0);
  EXPECT_EQ(points[10000].Hue, static_cast<std::int32_t>(10000 % HueCycle));
}

class LoadFormulaCurveTest : public ::testing::Test {
 protected:
  LoadFormulaCurveTest() { InitScene(*scene_, 636, 600); }
  std::unique_ptr<TScene> scene_ = std::make_unique<TScene>();
};

TEST_F(LoadFormulaCurveTest, FillsTheSceneCentredAndFittedAsAnOpenedFile) {
  // Settings a former shape could have left behind, each different from what the load must set.
  scene_->ShapeKind = skCubes;
  scene_->Fields.Colours = true;
  scene_->TotalRotation.M[0][0] = -1.0;
  // x runs from 10 to 14, y from 20 down to 16 and z stays 5, so the box is centred on (12, 18, 5)
  // and the first x becomes 10 - 12 = -2.
  const TFormulaCurve curve{"10+t", "20-t", "5", {0.0, 4.0, 1.0}};
  const TCurveLoad load = LoadFormulaCurve(*scene_, curve, Limit, 0);
  ASSERT_TRUE(load.Loaded()) << load.Problem.Text;
  EXPECT_EQ(load.Sampled.Stored, 5u);
  EXPECT_EQ(load.Sampled.Skipped, 0u);
  EXPECT_EQ(scene_->PointCount, 5u);
  EXPECT_EQ(scene_->Points.size(), 5u);  // a table made for the curve
  EXPECT_EQ(scene_->ScreenPoints.size(), 5u);
  EXPECT_EQ(scene_->ShapeKind, skPoints);
  EXPECT_FALSE(scene_->Fields.Colours);
  EXPECT_TRUE(scene_->TotalRotation.IsIdentity());
  // Centred on its box, the centre kept for a save in the curve's own coordinates.
  EXPECT_EQ(scene_->CentreTaken.X, 12.0);
  EXPECT_EQ(scene_->CentreTaken.Y, 18.0);
  EXPECT_EQ(scene_->CentreTaken.Z, 5.0);
  EXPECT_EQ(scene_->Points[0].X, -2.0);
  EXPECT_EQ(scene_->Points[4].Y, -2.0);
  // Fitted as an opening fits.
  std::vector<TPoint3D> centred(scene_->Points.begin(), scene_->Points.end());
  EXPECT_EQ(scene_->Zoom, FitZoom(centred, 0.0, scene_->CenterX, scene_->CenterY));
}

TEST_F(LoadFormulaCurveTest, LeavesTheSceneAsItWasOnAProblem) {
  // Marks that a load begun too early would overwrite.
  scene_->PointCount = 3;
  scene_->Zoom = 42.0;
  const TCurveLoad load = LoadFormulaCurve(*scene_, {"t", "t", "t*", {0.0, 1.0, 0.1}}, Limit, 0);
  EXPECT_FALSE(load.Loaded());
  EXPECT_EQ(load.Problem.Field, TCurveField::Z);
  EXPECT_EQ(scene_->PointCount, 3u);
  EXPECT_EQ(scene_->Zoom, 42.0);
  EXPECT_EQ(scene_->Points.size(), MaxPoints);
}

TEST_F(LoadFormulaCurveTest, RefusesACountAboveTheTablesLimit) {
  // t = 0 to 10 by 1 makes 11 samples, one more than the limit.
  const TCurveLoad load = LoadFormulaCurve(*scene_, {"t", "t", "t", {0.0, 10.0, 1.0}}, 10, 0);
  EXPECT_EQ(load.Problem.Text, "Trop d'échantillons : la table ne peut en tenir que 10.");
  EXPECT_EQ(scene_->Points.size(), MaxPoints);
}

TEST_F(LoadFormulaCurveTest, ACurveOfNoFiniteSampleLeavesAnEmptyTable) {
  const TCurveLoad load =
      LoadFormulaCurve(*scene_, {"t", "sqrt(-1)", "t", {0.0, 2.0, 1.0}}, Limit, 0);
  // Having nothing to draw is not a problem of the formulas: the load succeeds, and the skipped
  // count tells what happened.
  ASSERT_TRUE(load.Loaded());
  EXPECT_EQ(load.Sampled.Stored, 0u);
  EXPECT_EQ(load.Sampled.Skipped, 3u);
  EXPECT_EQ(scene_->PointCount, 0u);
}

}  // namespace
}  // namespace lumivex
