// The budget and the stride of a drawing in motion, and what such a drawing shows: every s-th
// point of a big table, and once the motion stops the whole drawing again, byte for byte. The
// budget is set through the drawing options, never found by timing.
#include "render/motion_subset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "render/renderer.h"
#include "scene/geometry.h"
#include "scene/scene_angle.h"
#include "tests/render/draw_outcome.h"

namespace lumivex {
namespace {

constexpr std::uint32_t Most = std::numeric_limits<std::uint32_t>::max();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr TTracerMode AllTracers[] = {tmOnePoint, tmFourPoints, tmRectangle};

TEST(MotionBudget, IsWhatTheLastWholeDrawingDrewInOneFrameAndNeverBelowTheShapesTables) {
  struct TCase {
    std::uint32_t Drawn;
    double DrawSeconds;
    double FrameSeconds;
    std::uint32_t Expected;
  };
  const TCase cases[] = {
      {3000000, 0.0625, 0.015625, 750000},     // a quarter of the points in a frame
      {50000000, 0.5, 0.015625, 1562500},      // 32 frames' time for the whole set
      {10000000, 0.03125, 0.015625, 5000000},  // two frames
      {999999, 1.0, 0.5, 499999},              // the quotient is cut, not rounded
      {500000, 1.0, 0.125, MinMotionBudget},   // 62,500 a frame: no fewer than the shapes'
      {120001, 0.25, 0.25, 120001},            // exactly one frame's time
      {3000000, 0.0009765625, 0.015625, 48000000},
      {Most, 0.001, 1.0, Most},             // past the 32-bit range
      {3000000, 0.0, 0.015625, Most},       // a drawing that took no time
      {0, 0.0, 0.015625, MinMotionBudget},  // nothing drawn in no time: no number
      {0, 0.5, 0.015625, MinMotionBudget},
      {3000000, -0.5, 0.015625, MinMotionBudget},
      {3000000, 0.5, -0.015625, MinMotionBudget},
      {3000000, NaN, 0.015625, MinMotionBudget},
      {3000000, 0.5, NaN, MinMotionBudget},
      {3000000, Inf, 0.015625, MinMotionBudget},
      {3000000, 0.5, Inf, Most},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(MotionBudget(c.Drawn, c.DrawSeconds, c.FrameSeconds), c.Expected)
        << c.Drawn << " points in " << c.DrawSeconds << " s, frames of " << c.FrameSeconds;
  }
}

TEST(MotionStride, IsTheCountOverTheBudgetRoundedUp) {
  struct TCase {
    std::uint32_t Count;
    std::uint32_t Budget;
    std::uint32_t Expected;
  };
  const TCase cases[] = {
      {50000000, 0, 1},  // no budget: every point
      {0, 0, 1},
      {0, 120000, 1},
      {120000, 120000, 1},
      {120001, 120000, 2},
      {240000, 120000, 2},
      {240001, 120000, 3},
      {50000000, 1562500, 32},
      {50000000, 1562499, 33},
      {3000000, 1, 25},  // a budget below the shapes' tables counts as theirs
      {3000000, 119999, 25},
      {Most, MinMotionBudget, 35792},  // no overflow on the way up
      {Most, Most, 1},
      {Most - 1, Most, 1},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(MotionStride(c.Count, c.Budget), c.Expected) << c.Count << " over " << c.Budget;
  }
}

// The picture of a drawing in motion is the whole drawing of the points it keeps, and the screen
// table stays as it was: a drawing in part writes no entry.
TEST(DrawInMotion, ShowsThePointsOfIndices0SAnd2SOnly) {
  constexpr std::uint32_t Count = 300001;  // a stride of 3 at the least budget, 100,001 points
  auto scene = SceneFor(Count, 101, 75);
  FillRandom(*scene, 21);
  auto kept = SceneFor(Count / 3 + 1, 101, 75);
  for (std::uint32_t k = 0; k < kept->PointCount; ++k) kept->Points[k] = scene->Points[3 * k];
  for (const TTracerMode tracer : AllTracers) {
    const TOutcome whole = DrawOnce(*kept, 101, 75, Options(tracer, 1));
    for (const std::uint32_t bands : {1u, 0u, 11u}) {
      for (const std::uint32_t budget : {MinMotionBudget, 100000u, 1u}) {
        SCOPED_TRACE(testing::Message()
                     << "tracer " << tracer << ", " << bands << " bands, " << budget << " a frame");
        TDrawOptions options = Options(tracer, bands);
        options.MotionBudget = budget;
        const TOutcome moving = DrawOnce(*scene, 101, 75, options);
        EXPECT_EQ(moving.Pixels, whole.Pixels);
        EXPECT_EQ(moving.Pen, whole.Pen);
        for (std::uint32_t i = 0; i < Count; ++i) {
          ASSERT_TRUE(moving.Screen[i] == Untouched) << "entry " << i;
        }
      }
    }
  }
}

TEST(DrawInMotion, DrawsEveryPointOnceTheMotionStops) {
  auto scene = SceneFor(400000, 101, 75);
  FillRandom(*scene, 22);
  for (const TTracerMode tracer : AllTracers) {
    for (const std::uint32_t bands : {1u, 0u}) {
      SCOPED_TRACE(testing::Message() << "tracer " << tracer << ", " << bands << " bands");
      const TOutcome whole = DrawOnce(*scene, 101, 75, Options(tracer, bands));
      TPicture picture(101, 75);
      TDrawOptions options = Options(tracer, bands);
      options.MotionBudget = MinMotionBudget;
      DrawScene(*scene, picture.Canvas, options);
      EXPECT_NE(picture.Pixels, whole.Pixels);  // the subset showed less
      options.MotionBudget = 0;
      DrawScene(*scene, picture.Canvas, options);
      EXPECT_EQ(picture.Pixels, whole.Pixels);
      EXPECT_EQ(picture.Canvas.PenColour(), whole.Pen);
      EXPECT_TRUE(
          std::equal(whole.Screen.begin(), whole.Screen.end(), scene->ScreenPoints.begin()));
    }
  }
}

// Tracing draws every point at every step, cubes draw every cube, and a table of the shapes'
// size is always drawn whole: the budget changes nothing there.
TEST(DrawInMotion, TracingCubesAndTheShapesTablesIgnoreTheBudget) {
  struct TCase {
    std::uint32_t Count;
    TShapeKind Kind;
    bool Trace;
  };
  const TCase cases[] = {
      {400000, skPoints, true},
      {400000, skCubes, false},
      {MaxPoints, skPoints, false},
  };
  for (const TCase& c : cases) {
    auto scene = SceneFor(c.Count, 101, 75);
    FillRandom(*scene, 23);
    scene->ShapeKind = c.Kind;
    for (const std::uint32_t bands : {1u, 0u}) {
      SCOPED_TRACE(testing::Message() << c.Count << " points, kind " << c.Kind << ", trace "
                                      << c.Trace << ", " << bands << " bands");
      TDrawOptions options = Options(tmRectangle, bands, c.Trace);
      const TOutcome whole = DrawOnce(*scene, 101, 75, options);
      options.MotionBudget = 1;
      ExpectSameOutcome(DrawOnce(*scene, 101, 75, options), whole);
    }
  }
}

}  // namespace
}  // namespace lumivex
