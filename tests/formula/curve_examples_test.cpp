/*
 * Runs each curve returned by CurveExamples through the formula path, CheckCurve and then
 * SampleCurve, and compares the result point by point with the table FillCurve writes for the same
 * curve. The checked result sizes the output table, so it must come first. A second test checks
 * that range numbers written as text are read back as the same double.
 */
#include "formula/curve_examples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace lumivex {
namespace {

class CurveExampleTest : public ::testing::TestWithParam<TCurveExample> {};

TEST_P(CurveExampleTest, GivesTheButtonsSamplesWithinANanometre) {
  const TCurveExample& example = GetParam();
  auto button = std::make_unique<TScene>();
  FillCurve(*button, example.Curve);

  const TCheckedCurve checked = CheckCurve(example.Formulas, MaxPoints);
  ASSERT_TRUE(checked.Problem.None()) << checked.Problem.Text;
  ASSERT_EQ(checked.Samples, button->PointCount);
  std::vector<TPoint3D> points(checked.Samples);
  const TSampled sampled = SampleCurve(checked, example.Formulas.Range, points);
  ASSERT_EQ(sampled.Stored, button->PointCount);
  EXPECT_EQ(sampled.Skipped, 0u);
  for (std::uint32_t i = 0; i < sampled.Stored; ++i) {
    const TPoint3D& want = button->Points[i];
    // Two ways of computing a point may round differently, hence the tolerance; the hue must match
    // exactly.
    ASSERT_NEAR(points[i].X, want.X, 1e-9) << "sample " << i;
    ASSERT_NEAR(points[i].Y, want.Y, 1e-9) << "sample " << i;
    ASSERT_NEAR(points[i].Z, want.Z, 1e-9) << "sample " << i;
    ASSERT_EQ(points[i].Hue, want.Hue) << "sample " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Buttons, CurveExampleTest, ::testing::ValuesIn(CurveExamples()),
                         [](const auto& info) {
                           // Test names take no accents nor spaces.
                           std::string name;
                           // Digits are dropped too, so names differing only by a digit would
                           // collide, and GoogleTest needs unique ones.
                           for (const char c : std::string(info.param.Name))
                             if (std::isalpha(static_cast<unsigned char>(c)) && (c & 0x80) == 0)
                               name += c;
                           return name;
                         });

TEST(RangeNumberText, WritesTheShortestTextThatReadsBack) {
  EXPECT_EQ(RangeNumberText(0.001), "0.001");
  EXPECT_EQ(RangeNumberText(0.0), "0");
  EXPECT_EQ(RangeNumberText(-2.5), "-2.5");
  for (const TCurveExample& example : CurveExamples()) {
    const TCurveRange& range = example.Formulas.Range;
    // Compared exactly: an end read back slightly smaller could lose the last sample.
    EXPECT_EQ(ParseRangeNumber(RangeNumberText(range.To)), range.To) << example.Name;
  }
}

}  // namespace
}  // namespace lumivex
