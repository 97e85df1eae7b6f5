#include "scene/view_rules.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "scene/fit.h"
#include "scene/geometry.h"

namespace lumivex {
namespace {

constexpr double Degree = std::numbers::pi / 180.0;

TEST(ViewRules, ZoomStepsMoveByOneAndStopAtTheirGuards) {
  struct TCase {
    double Zoom;
    double In;
    double Out;
  };
  const TCase cases[] = {
      {200.0, 201.0, 199.0},
      {2.0, 3.0, 1.0},
      // "Cubes": the guard keeps it
      {1.0, 2.0, 1.0},
      {1.5, 2.5, 0.5},
      // a fitted zoom: the step would go below the floor
      {1.004, 2.004, 0.01},
      {1.25, 2.25, 0.25},
      // under the guard: unchanged, even below 1
      {0.5, 1.5, 0.5},
      {0.01, 1.01, 0.01},
      // far above 2^53 a step of one is lost in the rounding
      {1e300, 1e300, 1e300},
  };
  for (const TCase& c : cases) {
    EXPECT_DOUBLE_EQ(ZoomStepIn(c.Zoom), c.In) << c.Zoom;
    EXPECT_DOUBLE_EQ(ZoomStepOut(c.Zoom), c.Out) << c.Zoom;
  }
  // Whole zooms keep whole steps, exactly.
  EXPECT_EQ(ZoomStepOut(250.0), 249.0);
  EXPECT_EQ(ZoomStepIn(30.0), 31.0);
}

TEST(ViewRules, ProportionalZoomScalesByATenthAndKeepsItsFloor) {
  struct TCase {
    double Zoom;
    double In;
    double Out;
  };
  const TCase cases[] = {
      {250.0, 275.0, 250.0 / 1.1}, {1.0, 1.1, 1.0 / 1.1},
      {0.011, 0.0121, 0.01},  // 0.0100 after rounding, held at the floor
      {0.0105, 0.01155, 0.01},     {0.01, 0.011, 0.01},
  };
  for (const TCase& c : cases) {
    EXPECT_DOUBLE_EQ(ZoomScaledIn(c.Zoom), c.In) << c.Zoom;
    EXPECT_DOUBLE_EQ(ZoomScaledOut(c.Zoom), c.Out) << c.Zoom;
  }
  // From 250 to 100 takes ten notches, not 150 clicks.
  double zoom = 250.0;
  int notches = 0;
  while (zoom > 100.0) {
    zoom = ZoomScaledOut(zoom);
    ++notches;
  }
  EXPECT_EQ(notches, 10);
  for (int k = 0; k < 100; ++k) zoom = ZoomScaledOut(zoom);
  EXPECT_EQ(zoom, ZoomFloor);
}

// No zoom step leads past the largest double: a fit to subnormal points gives that zoom, and an
// infinite one would be kept for good. A step that would pass it changes nothing.
TEST(ViewRules, ZoomStepsNeverPassTheLargestDouble) {
  using TStep = double (*)(double);
  struct TCase {
    const char* Step;
    TStep Apply;
    double Zoom;
    double Zoomed;
  };
  const double fitted =
      FitZoom(std::vector<TPoint3D>{{5e-324, 0, 0, 0}, {-5e-324, 0, 0, 0}}, 0.0, 317, 299);
  const double justBelow = DBL_MAX / 1.05;  // times 1.1 would pass it
  const double roomForATenth = DBL_MAX / 1.2;
  const TCase cases[] = {
      {"Ctrl++ after the fit", ZoomScaledIn, fitted, DBL_MAX},
      {"Ctrl++", ZoomScaledIn, DBL_MAX, DBL_MAX},
      {"Ctrl++", ZoomScaledIn, justBelow, justBelow},
      {"Ctrl++", ZoomScaledIn, roomForATenth, roomForATenth * 1.1},
      {"+", ZoomStepIn, DBL_MAX, DBL_MAX},
      {"+", ZoomStepIn, std::nextafter(DBL_MAX, 0.0), std::nextafter(DBL_MAX, 0.0)},
      {"Ctrl+-", ZoomScaledOut, DBL_MAX, DBL_MAX / 1.1},
      {"-", ZoomStepOut, DBL_MAX, DBL_MAX},
  };
  for (const TCase& c : cases) {
    const double zoomed = c.Apply(c.Zoom);
    EXPECT_EQ(zoomed, c.Zoomed) << c.Step << " from " << c.Zoom;
    EXPECT_TRUE(std::isfinite(zoomed)) << c.Step << " from " << c.Zoom;
  }
  // However many notches follow.
  double zoom = fitted;
  for (int k = 0; k < 10; ++k) zoom = ZoomStepIn(ZoomScaledIn(zoom));
  EXPECT_EQ(zoom, DBL_MAX);
}

TEST(ViewRules, DragTurnsHalfADegreePerPixelInTheButtonsDirections) {
  struct TCase {
    const char* Name;
    std::int64_t Dx, Dy;
    bool Shift;
    TDragTurn Turn;    // expected, radians
    TAxis ButtonAxis;  // the button whose direction two pixels match
    double ButtonAngle;
  };
  const TCase cases[] = {
      {"right is Y+", 2, 0, false, {0.0, -Degree, 0.0}, axY, MinusOneDegree},
      {"left is Y-", -2, 0, false, {0.0, Degree, 0.0}, axY, PlusOneDegree},
      {"up is X-", 0, -2, false, {Degree, 0.0, 0.0}, axX, PlusOneDegree},
      {"down is X+", 0, 2, false, {-Degree, 0.0, 0.0}, axX, MinusOneDegree},
      {"Shift right is Z+", 2, 0, true, {0.0, 0.0, -Degree}, axZ, MinusOneDegree},
      {"Shift left is Z-, up ignored", -2, -40, true, {0.0, 0.0, Degree}, axZ, PlusOneDegree},
  };
  for (const TCase& c : cases) {
    TDragMotion motion;
    AddDragMove(motion, c.Dx, c.Dy, c.Shift);
    const TDragTurn turn = DragTurn(motion);
    EXPECT_DOUBLE_EQ(turn.AboutX, c.Turn.AboutX) << c.Name;
    EXPECT_DOUBLE_EQ(turn.AboutY, c.Turn.AboutY) << c.Name;
    EXPECT_DOUBLE_EQ(turn.AboutZ, c.Turn.AboutZ) << c.Name;
    // One degree of drag turns the way the button's one degree turns.
    const double dragged = c.ButtonAxis == axX   ? turn.AboutX
                           : c.ButtonAxis == axY ? turn.AboutY
                                                 : turn.AboutZ;
    EXPECT_NEAR(std::sin(dragged), std::sin(c.ButtonAngle), 1e-6) << c.Name;
  }
}

TEST(ViewRules, DragMotionAddsUpItsMovesAndKeepsShiftApart) {
  TDragMotion motion;
  EXPECT_TRUE(motion.Empty());
  AddDragMove(motion, 3, -1, false);
  AddDragMove(motion, 4, 5, false);
  AddDragMove(motion, -7, 9, true);
  EXPECT_EQ(motion.Horizontal, 7);
  EXPECT_EQ(motion.Vertical, 4);
  EXPECT_EQ(motion.AboutZ, -7);
  AddDragMove(motion, -7, -4, false);
  AddDragMove(motion, 7, 0, true);
  EXPECT_TRUE(motion.Empty());
  // A million pixels still give the angle of a million half degrees.
  AddDragMove(motion, 1000000, 0, false);
  EXPECT_DOUBLE_EQ(DragTurn(motion).AboutY, -500000.0 * Degree);
}

TEST(ViewRules, TurnTableByDragTurnsAboutYThenXThenZ) {
  auto scene = std::make_unique<TScene>();
  scene->Points[0] = {1.0, 0.0, 0.0, 7};
  scene->Points[1] = {0.25, -3.0, 2.5, 360};
  scene->Points[2] = {1.0, 2.0, 3.0, 0};  // beyond PointCount: left alone
  scene->PointCount = 2;
  const TDragTurn turn{0.3, -std::numbers::pi / 2, 0.7};
  TurnTableByDrag(*scene, turn);

  const TPoint3D start[] = {{1.0, 0.0, 0.0, 7}, {0.25, -3.0, 2.5, 360}};
  for (int i = 0; i < 2; ++i) {
    TXYZ p = RotateY(start[i].X, start[i].Y, start[i].Z, turn.AboutY);
    p = RotateX(p.X, p.Y, p.Z, turn.AboutX);
    p = RotateZ(p.X, p.Y, p.Z, turn.AboutZ);
    EXPECT_EQ(scene->Points[i].X, p.X) << i;
    EXPECT_EQ(scene->Points[i].Y, p.Y) << i;
    EXPECT_EQ(scene->Points[i].Z, p.Z) << i;
    EXPECT_EQ(scene->Points[i].Hue, start[i].Hue) << i;
  }
  EXPECT_EQ(scene->Points[2].X, 1.0);

  // Turned the other way round, (1, 0, 0) would end elsewhere: the order is part of the rule.
  TXYZ other = RotateX(1.0, 0.0, 0.0, turn.AboutX);
  other = RotateY(other.X, other.Y, other.Z, turn.AboutY);
  EXPECT_GT(std::abs(other.Y - scene->Points[0].Y) + std::abs(other.Z - scene->Points[0].Z), 0.1);
}

// A drag turns the table through RotateTable, so a point whose turn would overflow stays where it
// was, and the others turn as before: the table, and so a saved file, never holds an infinity.
TEST(ViewRules, TurnTableByDragKeepsEveryCoordinateFinite) {
  auto scene = std::make_unique<TScene>();
  const TPoint3D start[] = {
      {DBL_MAX, DBL_MAX, DBL_MAX, 1}, {-DBL_MAX, DBL_MAX, -DBL_MAX, 2}, {0.25, -3.0, 2.5, 3}};
  for (int i = 0; i < 3; ++i) scene->Points[i] = start[i];
  scene->PointCount = 3;
  TDragMotion motion;
  AddDragMove(motion, 7, -5, false);
  AddDragMove(motion, 3, 0, true);
  const TDragTurn turn = DragTurn(motion);
  for (int step = 0; step < 20; ++step) TurnTableByDrag(*scene, turn);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(std::isfinite(scene->Points[i].X)) << i;
    EXPECT_TRUE(std::isfinite(scene->Points[i].Y)) << i;
    EXPECT_TRUE(std::isfinite(scene->Points[i].Z)) << i;
  }
  // The ordinary point turned as it always did.
  TXYZ p{start[2].X, start[2].Y, start[2].Z};
  for (int step = 0; step < 20; ++step) {
    p = RotateY(p.X, p.Y, p.Z, turn.AboutY);
    p = RotateX(p.X, p.Y, p.Z, turn.AboutX);
    p = RotateZ(p.X, p.Y, p.Z, turn.AboutZ);
  }
  EXPECT_EQ(scene->Points[2].X, p.X);
  EXPECT_EQ(scene->Points[2].Y, p.Y);
  EXPECT_EQ(scene->Points[2].Z, p.Z);
}

TEST(ViewRules, TurnTableByDragLeavesTheTableAloneForNoTurn) {
  auto scene = std::make_unique<TScene>();
  scene->Points[0] = {-0.0, 1.0 / 3.0, -2.0, 5};
  scene->PointCount = 1;
  TurnTableByDrag(*scene, {});
  EXPECT_TRUE(std::signbit(scene->Points[0].X));
  EXPECT_EQ(scene->Points[0].Y, 1.0 / 3.0);
  EXPECT_EQ(scene->Points[0].Z, -2.0);
}

}  // namespace
}  // namespace lumivex
