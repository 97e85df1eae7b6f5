// The copy of the points a moving big table shows: the steps after the first read it in place of
// the table and draw the same picture, pixel for pixel; it goes as soon as the table changes,
// the stride or the table itself does, and at the first whole drawing.
#include "render/motion_copy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "render/point_projection.h"
#include "render/renderer.h"
#include "scene/colour_modes.h"
#include "scene/fit.h"
#include "scene/geometry.h"
#include "scene/rotation_matrix.h"
#include "scene/set_rotation.h"
#include "tests/render/draw_outcome.h"

namespace lumivex {
namespace {

constexpr std::int32_t Width = 101;
constexpr std::int32_t Height = 75;
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A turn about no axis in particular, as a drag leaves in the pending rotation.
TRotation SomeTurn() {
  return Compose(AxisRotation(axX, 0.37), Compose(AxisRotation(axY, -1.1), AxisRotation(axZ, 2.3)));
}

// The copy holds entry k * stride of the table at its entry k, record for record.
void ExpectCopyOf(const TScene& scene, std::uint32_t stride) {
  const TPointCopy& copy = scene.MotionCopy;
  ASSERT_TRUE(copy.Made && copy.Points != nullptr);
  ASSERT_EQ(copy.Stride, stride);
  const TPointSubset subset{scene.PointCount, stride};
  for (std::uint32_t k = 0; k < subset.Drawn(); ++k) {
    ASSERT_EQ(std::memcmp(&copy.Points.get()[k], &scene.Points[std::size_t{k} * stride],
                          sizeof(TPoint3D)),
              0)
        << "entry " << k;
  }
}

TEST(MotionCopy, StepsReadingTheCopyDrawWhatTheTableDraws) {
  struct TViewCase {
    const char* Name;
    std::function<void(TScene&)> Set;
  };
  const TViewCase views[] = {
      {"oblique, pending turn", [](TScene& s) { s.PendingRotation = SomeTurn(); }},
      {"oblique, pan, no turn",
       [](TScene& s) {
         s.Pan = {7, -4};
       }},
      {"oblique, point size 3, hidden points",
       [](TScene& s) {
         s.PendingRotation = SomeTurn();
         s.View.PointSize = 3;
         s.View.HideHidden = true;
       }},
      {"perspective, pending turn",
       [](TScene& s) {
         s.PendingRotation = SomeTurn();
         s.View.Kind = TViewKind::Perspective;
         s.Zoom = 40.0;
       }},
      {"perspective, hidden points",
       [](TScene& s) {
         s.PendingRotation = SomeTurn();
         s.View.Kind = TViewKind::Perspective;
         s.View.HideHidden = true;
         s.Zoom = 40.0;
       }},
  };
  // 150,001 a frame is a stride of 2 for 300,001 points; the least budget one of 3.
  const std::uint32_t budgets[] = {150001, MinMotionBudget};
  for (const TViewCase& view : views) {
    auto scene = SceneFor(300001, Width, Height);
    FillRandom(*scene, 31);
    view.Set(*scene);
    for (const std::uint32_t budget : budgets) {
      for (const TTracerMode tracer : {tmOnePoint, tmFourPoints, tmRectangle}) {
        for (const std::uint32_t bands : {1u, 0u, 7u}) {
          SCOPED_TRACE(testing::Message() << view.Name << ", " << budget << " a frame, tracer "
                                          << tracer << ", " << bands << " bands");
          TDrawOptions options = Options(tracer, bands);
          options.MotionBudget = budget;
          ForgetMotionCopy(*scene);
          const TOutcome fromTable = DrawOnce(*scene, Width, Height, options);
          ExpectCopyOf(*scene, MotionStride(scene->PointCount, budget));
          ExpectSameOutcome(DrawOnce(*scene, Width, Height, options), fromTable);
          ExpectSameOutcome(DrawOnce(*scene, Width, Height, options), fromTable);
        }
      }
    }
  }
}

// Each change of the table, made after a step that copied it: the next step draws the table as
// it now is, as a first step would, and not the copy.
TEST(MotionCopy, GoesWhenTheTableChanges) {
  struct TChange {
    const char* Name;
    std::function<void(TScene&)> Make;
    TColourMode Colours = TColourMode::Hues;
    bool Shows = true;  // whether the picture changes with it
  };
  const TChange changes[] = {
      // The set shows as it did; a copy of the table as it was would show it unturned.
      {"settled", [](TScene& s) { SettlePendingRotation(s); }, TColourMode::Hues, false},
      {"settled, turned again",
       [](TScene& s) {
         SettlePendingRotation(s);
         s.PendingRotation = SomeTurn();
       }},
      {"turned still", [](TScene& s) { RotateTable(s, axY, 0.5); }},
      {"centred and fitted", [](TScene& s) { CentreAndFit(s, Angle45); }},
      {"shaded by height", [](TScene& s) { ShadeForColourMode(s, TColourMode::Height); },
       TColourMode::Height},
      {"filled anew",
       [](TScene& s) {
         FillRandom(s, 33);
         ResetTableFacts(s);
       }},
      {"another table, same size",
       [](TScene& s) {
         std::vector<TPoint3D> other(s.Points.size());
         for (std::uint32_t i = 0; i < s.PointCount; ++i) {
           other[i] = s.Points[(i + 1) % s.PointCount];
         }
         std::swap(s.Points, other);  // the old table is still held while the new one comes
       }},
  };
  for (const TChange& change : changes) {
    for (const std::uint32_t bands : {1u, 0u}) {
      SCOPED_TRACE(testing::Message() << change.Name << ", " << bands << " bands");
      auto scene = SceneFor(300001, Width, Height);
      FillRandom(*scene, 32);
      // Points near the origin, so that a fit and a turn move them over the picture.
      for (std::uint32_t i = 0; i < scene->PointCount; ++i) {
        scene->Points[i].X = scene->Points[i].X / 4.0 + 3.0;
        scene->Points[i].Z *= 3.0;
      }
      scene->PendingRotation = SomeTurn();
      TDrawOptions options = Options(tmFourPoints, bands);
      options.Colours = change.Colours;
      options.MotionBudget = MinMotionBudget;
      const TOutcome before = DrawOnce(*scene, Width, Height, options);
      ASSERT_TRUE(scene->MotionCopy.Made);
      change.Make(*scene);
      const TOutcome after = DrawOnce(*scene, Width, Height, options);
      if (change.Shows) {
        EXPECT_NE(after.Pixels, before.Pixels) << "the change shows";
      }
      ForgetMotionCopy(*scene);
      ExpectSameOutcome(after, DrawOnce(*scene, Width, Height, options));
    }
  }
}

TEST(MotionCopy, IsMadeAgainForAnotherStrideAndGoesAtRest) {
  auto scene = SceneFor(300001, Width, Height);
  FillRandom(*scene, 34);
  scene->PendingRotation = SomeTurn();
  TDrawOptions options = Options(tmOnePoint, 1);
  options.MotionBudget = MinMotionBudget;
  DrawOnce(*scene, Width, Height, options);
  ExpectCopyOf(*scene, 3);
  options.MotionBudget = 150001;
  const TOutcome halves = DrawOnce(*scene, Width, Height, options);
  ExpectCopyOf(*scene, 2);
  ForgetMotionCopy(*scene);
  ExpectSameOutcome(DrawOnce(*scene, Width, Height, options), halves);
  // A whole drawing, tracing or not, lets the copy's memory go.
  for (const bool trace : {false, true}) {
    options.MotionBudget = MinMotionBudget;
    DrawOnce(*scene, Width, Height, options);
    ASSERT_TRUE(scene->MotionCopy.Made);
    TDrawOptions still = Options(tmOnePoint, 1, trace);
    still.MotionBudget = trace ? MinMotionBudget : 0;
    DrawOnce(*scene, Width, Height, still);
    EXPECT_EQ(scene->MotionCopy.Points, nullptr) << "trace " << trace;
  }
}

// The two lanes a copied subset is projected in give what one point at a time gives, bit for
// bit: half pixels, signed zeros, the ends of the 32-bit range, and points that are no number.
TEST(FoldedOblique, ProjectsTwoPointsAsItProjectsOne) {
  const double big = 2147483647.0;
  const TPoint3D points[] = {
      {0.5, -0.5, 0.0},      {1.5, 2.5, -3.5},
      {-0.0, 0.0, -0.0},     {big, -big, 0.0},
      {big + 1.0, 0.0, 0.0}, {-big - 2.0, 0.0, 0},
      {1e300, -1e300, 1},    {Inf, 0.0, 0.0},
      {0.0, -Inf, 0.0},      {NaN, 1.0, 2.0},
      {3.0, NaN, 0.0},       {0.0, 0.0, NaN},
      {-123.25, 77.75, 9.0}, {0.49999999999999994, -2.5000000000000004, 0.0},
  };
  const TRotation turns[] = {TRotation(), SomeTurn(), AxisRotation(axZ, 3.14159)};
  for (const TRotation& turn : turns) {
    for (const double zoom : {1.0, 2.5, 1e-3}) {
      const TFoldedOblique project(turn, MakeProjection(0.785398, zoom));
      for (const TPoint3D& first : points) {
        for (const TPoint3D& second : points) {
          const TPoint3D pair[] = {first, second};
          TScreenPoint screen[2];
          double depth[2];
          project.ProjectTwo(pair, screen, depth);
          for (int k = 0; k < 2; ++k) {
            const TProjected one = project(pair[k]);
            EXPECT_TRUE(screen[k] == one.Screen)
                << pair[k].X << " " << pair[k].Y << " " << pair[k].Z << " at zoom " << zoom << ": "
                << screen[k].X << "," << screen[k].Y << " against " << one.Screen.X << ","
                << one.Screen.Y;
            EXPECT_EQ(std::memcmp(&depth[k], &one.Depth, sizeof(double)), 0);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace lumivex
