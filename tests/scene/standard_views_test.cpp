/*
 * Checks that a standard view sets the whole set's rotation outright instead of adding to the
 * turns made before it. One test compares exact coordinates of a single point, another turns
 * random tables first and compares them with an untouched twin, and the last asks for the same
 * view twice. The twin works because the same count and seed always give the same points.
 */
#include "scene/standard_views.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "scene/geometry.h"
#include "scene/rotation_matrix.h"
#include "scene/set_rotation.h"

namespace lumivex {
namespace {

// One TurnSet call kept as data, with the angle in radians, so that a case can replay a list of
// them in order.
struct TTurn {
  TAxis Axis;
  double Angle;
  TMotion Motion;
};

// `count` random points in use and one more beyond them, which no view may touch.
std::unique_ptr<TScene> RandomScene(std::uint32_t count, std::uint32_t seed) {
  auto scene = std::make_unique<TScene>();
  // At least MaxPoints entries, and more when count + 1 exceeds that, so the extra point at index
  // `count` always has a place.
  scene->Points.resize(std::max<std::size_t>(count + 1, MaxPoints));
  // Seeding here, on each call, lets two calls with equal arguments build equal tables; the braces
  // below draw X, Y and Z in that order.
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> coordinate(-500.0, 500.0);
  for (std::uint32_t i = 0; i <= count; ++i)
    scene->Points[i] = {coordinate(random), coordinate(random), coordinate(random),
                        static_cast<std::int32_t>(i % HueCycle)};
  // The loop wrote count + 1 points; leaving the last out of PointCount makes it the one beyond
  // the table.
  scene->PointCount = count;
  return scene;
}

TEST(StandardViews, AUnitPointLandsOnTheAxesOfEachView) {
  struct Case {
    TStandardView View;
    TXYZ Expected;
  };
  // From (1, 2, 3): from above, +Y goes to +Z's place (y' = -z s, z' = y s with s = -1); from
  // the side, x' = z and z' = -x.
  const Case cases[] = {
      {TStandardView::Front, {1.0, 2.0, 3.0}},
      {TStandardView::Top, {1.0, 3.0, -2.0}},
      {TStandardView::Side, {3.0, 2.0, -1.0}},
  };
  for (const Case& c : cases) {
    // A new scene for each view, so no case starts from the turn of the one before.
    TScene scene;
    scene.Points[0] = {1.0, 2.0, 3.0, 7};
    scene.PointCount = 1;
    TurnToStandardView(scene, c.View);
    const TPoint3D& p = scene.Points[0];
    EXPECT_EQ(p.X, c.Expected.X) << static_cast<int>(c.View);
    EXPECT_EQ(p.Y, c.Expected.Y) << static_cast<int>(c.View);
    EXPECT_EQ(p.Z, c.Expected.Z) << static_cast<int>(c.View);
    EXPECT_EQ(p.Hue, 7);
    EXPECT_EQ(scene.TotalRotation, StandardViewRotation(c.View));
  }
}

// Whatever turns came before, still or waiting in the pending rotation of a big table that
// moves, the table becomes the view's rotation of the set as it was filled.
TEST(StandardViews, UndoTheTurnsSinceTheFillingAndTurnByTheViewAlone) {
  const std::vector<TTurn> none;
  const std::vector<TTurn> buttons = {{axX, PlusOneDegree, TMotion::Still},
                                      {axY, MinusQuarterTurn, TMotion::Still},
                                      {axZ, 0.7, TMotion::Still}};
  const std::vector<TTurn> moving = {
      {axY, 0.3, TMotion::Moving}, {axX, -1.1, TMotion::Moving}, {axZ, 2.5, TMotion::Moving}};
  struct Case {
    const char* Name;
    std::uint32_t Count;
    const std::vector<TTurn>* Turns;
  };
  const Case cases[] = {
      {"unturned", 500, &none},
      {"turned by the buttons", 500, &buttons},
      {"a big table whose turns wait", MaxPoints + 1000, &moving},
  };
  for (const Case& c : cases) {
    for (TStandardView view : {TStandardView::Front, TStandardView::Top, TStandardView::Side}) {
      // Never turned: the reference for both the expected positions and the point past the end.
      const auto filled = RandomScene(c.Count, 23);
      auto scene = RandomScene(c.Count, 23);
      // Values unlikely to be defaults, so a view that reset the zoom or the pan would show.
      scene->Zoom = 12.5;
      scene->Pan = {40, -7};
      for (const TTurn& turn : *c.Turns) TurnSet(*scene, turn.Axis, turn.Angle, turn.Motion);
      TurnToStandardView(*scene, view);

      const TRotation target = StandardViewRotation(view);
      EXPECT_EQ(scene->TotalRotation, target) << c.Name;
      // With nothing left pending, the coordinates in Points must already carry the full turn,
      // which the loop below relies on.
      EXPECT_TRUE(scene->PendingRotation.IsIdentity()) << c.Name;
      EXPECT_EQ(scene->Zoom, 12.5) << c.Name;
      EXPECT_EQ(scene->Pan, (TPan{40, -7})) << c.Name;
      double worst = 0.0;
      for (std::uint32_t i = 0; i < c.Count; ++i) {
        const TPoint3D& f = filled->Points[i];
        // The expected place takes one rotation from the filled point, while the scene's point
        // went through every earlier turn too, hence a tolerance rather than equality.
        const TXYZ want = Apply(target, {f.X, f.Y, f.Z});
        const TPoint3D& got = scene->Points[i];
        worst = std::max(
            {worst, std::abs(got.X - want.X), std::abs(got.Y - want.Y), std::abs(got.Z - want.Z)});
        ASSERT_EQ(got.Hue, f.Hue);
      }
      // Some thousand units at most, a few turns of rounding each.
      EXPECT_LT(worst, 1e-9) << c.Name << ", view " << static_cast<int>(view);
      // Index Count is the first entry not in use; it must equal its twin exactly, even after the
      // earlier turns.
      const TPoint3D& past = scene->Points[c.Count];
      const TPoint3D& pastFilled = filled->Points[c.Count];
      EXPECT_EQ(past.X, pastFilled.X) << c.Name;
      EXPECT_EQ(past.Z, pastFilled.Z) << c.Name;
    }
  }
}

// A second turn added to the first would take (x, z, -y) on to (x, -y, -z); exact equality also
// rules out rounding drift between the calls.
TEST(StandardViews, TheSameViewTwiceTurnsNoFurther) {
  auto scene = RandomScene(200, 5);
  TurnToStandardView(*scene, TStandardView::Top);
  // A copy by value, since the next call works on the same scene.
  const std::vector<TPoint3D> once(scene->Points.begin(), scene->Points.begin() + 200);
  TurnToStandardView(*scene, TStandardView::Top);
  for (std::uint32_t i = 0; i < 200; ++i) {
    EXPECT_EQ(scene->Points[i].X, once[i].X) << i;
    EXPECT_EQ(scene->Points[i].Y, once[i].Y) << i;
    EXPECT_EQ(scene->Points[i].Z, once[i].Z) << i;
  }
}

}  // namespace
}  // namespace lumivex
