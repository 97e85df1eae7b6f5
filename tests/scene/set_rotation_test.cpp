#include "scene/set_rotation.h"

#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "../support/temp_folder.h"
#include "objfile/reader.h"
#include "scene/fit.h"
#include "scene/geometry.h"
#include "scene/rotation_matrix.h"
#include "scene/view_rules.h"
#include "shapes/cube_layout.h"
#include "shapes/cubes.h"
#include "shapes/curves.h"

namespace lumivex {
namespace {

constexpr std::uint32_t BigTable = MaxPoints + 80001;

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SamePoint(const TPoint3D& a, const TPoint3D& b) {
  return SameBits(a.X, b.X) && SameBits(a.Y, b.Y) && SameBits(a.Z, b.Z) && a.Hue == b.Hue;
}

// A scene whose table holds `count` random points in use and one more beyond them, which no turn
// may touch.
std::unique_ptr<TScene> RandomScene(std::uint32_t count, std::uint32_t seed) {
  auto scene = std::make_unique<TScene>();
  scene->Points.resize(std::max<std::size_t>(count + 1, MaxPoints));
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> coordinate(-1000.0, 1000.0);
  for (std::uint32_t i = 0; i <= count; ++i) {
    scene->Points[i] = {coordinate(random), coordinate(random), coordinate(random),
                        static_cast<std::int32_t>(i % HueCycle)};
  }
  scene->PointCount = count;
  return scene;
}

// Every axis turn a sequence of commands made, in order, as the single-point rotations see them.
using TTurns = std::vector<std::pair<TAxis, double>>;

TXYZ TurnedStepByStep(TXYZ p, const TTurns& turns) {
  for (const auto& [axis, angle] : turns) {
    switch (axis) {
      case axX: p = RotateX(p.X, p.Y, p.Z, angle); break;
      case axY: p = RotateY(p.X, p.Y, p.Z, angle); break;
      case axZ: p = RotateZ(p.X, p.Y, p.Z, angle); break;
    }
  }
  return p;
}

void AddDragTurns(TTurns& turns, const TDragTurn& turn) {
  if (turn.AboutY != 0.0) turns.emplace_back(axY, turn.AboutY);
  if (turn.AboutX != 0.0) turns.emplace_back(axX, turn.AboutX);
  if (turn.AboutZ != 0.0) turns.emplace_back(axZ, turn.AboutZ);
}

TDragTurn DragOf(std::int64_t dx, std::int64_t dy, bool shift) {
  TDragMotion motion;
  AddDragMove(motion, dx, dy, shift);
  return DragTurn(motion);
}

// Every kind of turn there is, still and moving, mixed: the buttons' degree steps and quarter
// turns, drag steps by the old call and by the new, and automatic steps while moving.
TTurns MixedTurns(TScene& scene) {
  TTurns turns;
  const auto byHand = [&](TAxis axis, double angle) {
    RotateTable(scene, axis, angle);
    turns.emplace_back(axis, angle);
  };
  const auto turn = [&](TAxis axis, double angle, TMotion motion) {
    TurnSet(scene, axis, angle, motion);
    turns.emplace_back(axis, angle);
  };
  const auto drag = [&](const TDragTurn& step, TMotion motion) {
    TurnSetByDrag(scene, step, motion);
    AddDragTurns(turns, step);
  };
  byHand(axX, PlusOneDegree);
  byHand(axY, MinusQuarterTurn);
  TurnTableByDrag(scene, DragOf(3, -2, false));
  AddDragTurns(turns, DragOf(3, -2, false));
  for (int i = 0; i < 5; ++i) turn(axZ, MinusOneDegree, TMotion::Moving);
  for (int i = 0; i < 10; ++i) drag(DragOf(4 - i, i % 3, i % 4 == 0), TMotion::Moving);
  turn(axX, PlusQuarterTurn, TMotion::Still);
  for (int i = 0; i < 7; ++i) turn(axY, PlusOneDegree, TMotion::Moving);
  drag(DragOf(-6, 5, false), TMotion::Still);
  turn(axZ, MinusQuarterTurn, TMotion::Moving);
  return turns;
}

void ExpectNear(const TXYZ& actual, const TXYZ& expected, double scale) {
  const double tolerance = 1e-9 * std::max(1.0, scale);
  EXPECT_NEAR(actual.X, expected.X, tolerance);
  EXPECT_NEAR(actual.Y, expected.Y, tolerance);
  EXPECT_NEAR(actual.Z, expected.Z, tolerance);
}

double Norm(const TPoint3D& p) { return std::sqrt(p.X * p.X + p.Y * p.Y + p.Z * p.Z); }

TXYZ CoordinatesOf(const TPoint3D& p) { return {p.X, p.Y, p.Z}; }

// Column j of a rotation is where it takes the j-th unit vector: the matrix is checked against
// the single-point rotations, never against its own arithmetic.
void ExpectRotationOfTurns(const TRotation& rotation, const TTurns& turns) {
  const TXYZ units[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int j = 0; j < 3; ++j) {
    const TXYZ column = TurnedStepByStep(units[j], turns);
    EXPECT_NEAR(rotation.M[0][j], column.X, 1e-12) << "column " << j;
    EXPECT_NEAR(rotation.M[1][j], column.Y, 1e-12) << "column " << j;
    EXPECT_NEAR(rotation.M[2][j], column.Z, 1e-12) << "column " << j;
  }
}

TEST(RotationMatrix, OneAxisTurnTurnsAPointAsTheSinglePointRotation) {
  struct TCase {
    TAxis Axis;
    TXYZ (*Rotate)(double, double, double, double);
  };
  const TCase cases[] = {{axX, RotateX}, {axY, RotateY}, {axZ, RotateZ}};
  const double angles[] = {PlusOneDegree, MinusOneDegree, PlusQuarterTurn, MinusQuarterTurn, -2.5};
  std::mt19937 random(11);
  std::uniform_real_distribution<double> coordinate(-1e6, 1e6);
  for (const TCase& c : cases) {
    for (const double angle : angles) {
      SCOPED_TRACE(testing::Message() << "axis " << +c.Axis << " angle " << angle);
      const TRotation rotation = AxisRotation(c.Axis, angle);
      for (int n = 0; n < 1000; ++n) {
        const TXYZ p{coordinate(random), coordinate(random), coordinate(random)};
        // == and not the bits: a zero may come out with the other sign.
        ASSERT_EQ(Apply(rotation, p), c.Rotate(p.X, p.Y, p.Z, angle)) << n;
      }
    }
  }
}

TEST(RotationMatrix, ComposeAppliesTheFirstRotationFirst) {
  const TRotation first = AxisRotation(axX, 0.7);
  const TRotation then = AxisRotation(axY, -1.1);
  const TXYZ p{1.0, -2.0, 3.0};
  const TXYZ expected = TurnedStepByStep(p, {{axX, 0.7}, {axY, -1.1}});
  ExpectNear(Apply(Compose(then, first), p), expected, 1.0);
  const TXYZ other = Apply(Compose(first, then), p);
  EXPECT_GT(std::abs(other.X - expected.X) + std::abs(other.Y - expected.Y) +
                std::abs(other.Z - expected.Z),
            0.1);
}

TEST(RotationMatrix, InverseUndoesATurnOfSeveralAxes) {
  const TRotation turn =
      Compose(AxisRotation(axZ, 2.3), Compose(AxisRotation(axY, -1.1), AxisRotation(axX, 0.7)));
  const TRotation back = Inverse(turn);
  for (std::size_t row = 0; row < 3; ++row)
    for (std::size_t column = 0; column < 3; ++column)
      EXPECT_EQ(back.M[row][column], turn.M[column][row]);
  const TXYZ p{1.0, -2.0, 3.0};
  ExpectNear(Apply(back, Apply(turn, p)), p, 1.0);
  EXPECT_TRUE(Inverse(TRotation{}).IsIdentity());
}

// As with the axis turns: an infinity must not get into the table, and so into a saved file.
TEST(RotationMatrix, TurnPointLeavesAPointWhoseTurnOverflowsWhereItWas) {
  const TRotation eighth = Compose(AxisRotation(axZ, 0.785398), AxisRotation(axX, 0.785398));
  struct TCase {
    TPoint3D Point;
    bool Turns;
  };
  const TCase cases[] = {
      {{DBL_MAX, DBL_MAX, DBL_MAX, 1}, false},
      {{-DBL_MAX, DBL_MAX, 0.0, 2}, false},
      {{DBL_MAX / 4, 0.0, 0.0, 3}, true},  // large, but its turn stays finite
      {{1.0, -2.0, 3.0, 4}, true},
      {{std::numeric_limits<double>::quiet_NaN(), 1.0, 2.0, 5}, false},
      {{0.0, -std::numeric_limits<double>::infinity(), 0.0, 6}, false},
  };
  for (const TCase& c : cases) {
    TPoint3D point = c.Point;
    TurnPoint(eighth, point);
    if (std::isfinite(c.Point.X) && std::isfinite(c.Point.Y) && std::isfinite(c.Point.Z)) {
      EXPECT_TRUE(std::isfinite(point.X) && std::isfinite(point.Y) && std::isfinite(point.Z));
    }
    EXPECT_EQ(point.Hue, c.Point.Hue);
    if (c.Turns) {
      ExpectNear(CoordinatesOf(point), Apply(eighth, CoordinatesOf(c.Point)), Norm(c.Point));
    } else {
      EXPECT_TRUE(SamePoint(point, c.Point)) << c.Point.Hue;
    }
  }
}

// The total is the product of every turn in the order applied, whether the table took them at
// once or has some pending; a small table holds what the total gives its first points.
TEST(SetRotation, TotalRotationIsEveryTurnInTheOrderApplied) {
  for (const std::uint32_t count : {1000u, BigTable}) {
    SCOPED_TRACE(count);
    auto scene = RandomScene(count, 5);
    const std::vector<TPoint3D> start(scene->Points.begin(), scene->Points.begin() + 100);
    const TTurns turns = MixedTurns(*scene);
    ExpectRotationOfTurns(scene->TotalRotation, turns);
    SettlePendingRotation(*scene);
    for (std::size_t i = 0; i < start.size(); ++i) {
      ExpectNear(Apply(scene->TotalRotation, CoordinatesOf(start[i])),
                 CoordinatesOf(scene->Points[i]), Norm(start[i]));
    }
  }
}

// A moving big table is left as it is, its turns waiting; settled, it holds what turning it step
// by step gives.
TEST(SetRotation, PendingRotationSettledGivesTheStepByStepPoints) {
  auto scene = RandomScene(BigTable, 8);
  const std::vector<TPoint3D> start = scene->Points;
  TTurns turns;
  for (int i = 0; i < 60; ++i) {
    const TDragTurn step = DragOf(5 - i % 11, (i * 7) % 5 - 2, i % 6 == 5);
    TurnSetByDrag(*scene, step, TMotion::Moving);
    AddDragTurns(turns, step);
  }
  for (std::uint32_t i = 0; i <= BigTable; ++i) ASSERT_TRUE(SamePoint(scene->Points[i], start[i]));
  EXPECT_FALSE(scene->PendingRotation.IsIdentity());
  EXPECT_EQ(scene->PendingRotation, scene->TotalRotation);
  ExpectRotationOfTurns(scene->PendingRotation, turns);

  SettlePendingRotation(*scene);
  EXPECT_TRUE(scene->PendingRotation.IsIdentity());
  ExpectRotationOfTurns(scene->TotalRotation, turns);
  for (std::uint32_t i = 0; i < BigTable; ++i) {
    SCOPED_TRACE(i);
    ExpectNear(CoordinatesOf(scene->Points[i]), TurnedStepByStep(CoordinatesOf(start[i]), turns),
               Norm(start[i]));
    ASSERT_EQ(scene->Points[i].Hue, start[i].Hue);
    if (HasFailure()) return;
  }
  EXPECT_TRUE(SamePoint(scene->Points[BigTable], start[BigTable]));
}

// MaxPoints is the last count turned at every step, bit for bit as ever; one point more and the
// moving turns wait. Still turns never wait.
TEST(SetRotation, OnlyMovingTablesOfMoreThanMaxPointsDeferTheirTurns) {
  struct TCase {
    std::uint32_t Count;
    TMotion Motion;
    bool Defers;
  };
  const TCase cases[] = {
      {1, TMotion::Moving, false},
      {MaxPoints, TMotion::Moving, false},
      {MaxPoints + 1, TMotion::Moving, true},
      {MaxPoints + 1, TMotion::Still, false},
      {BigTable, TMotion::Still, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Count << (c.Motion == TMotion::Moving ? " moving" : ""));
    auto scene = RandomScene(c.Count, 3);
    const std::vector<TPoint3D> start = scene->Points;
    TurnSet(*scene, axY, MinusOneDegree, c.Motion);
    EXPECT_EQ(DefersMovingTurns(*scene), c.Count > MaxPoints);
    EXPECT_EQ(scene->PendingRotation.IsIdentity(), !c.Defers);
    EXPECT_EQ(scene->TotalRotation, AxisRotation(axY, MinusOneDegree));
    for (std::uint32_t i = 0; i < c.Count; ++i) {
      const TPoint3D& b = start[i];
      const TXYZ turned = c.Defers ? CoordinatesOf(b) : RotateY(b.X, b.Y, b.Z, MinusOneDegree);
      ASSERT_TRUE(SameBits(scene->Points[i].X, turned.X)) << i;
      ASSERT_TRUE(SameBits(scene->Points[i].Y, turned.Y)) << i;
      ASSERT_TRUE(SameBits(scene->Points[i].Z, turned.Z)) << i;
    }
    EXPECT_TRUE(SamePoint(scene->Points[c.Count], start[c.Count]));
  }
}

// A still turn of a table with turns pending takes them first: the turn comes after them, not
// before, and none is lost.
TEST(SetRotation, StillTurnSettlesThePendingRotationFirst) {
  const std::function<void(TScene&)> stillTurns[] = {
      [](TScene& s) { TurnSet(s, axX, PlusQuarterTurn, TMotion::Still); },
      [](TScene& s) { RotateTable(s, axX, PlusQuarterTurn); },
      [](TScene& s) {
        TurnTableByDrag(s, {PlusQuarterTurn, 0.0, 0.0});
      },
  };
  for (const auto& stillTurn : stillTurns) {
    auto scene = RandomScene(BigTable, 21);
    const std::vector<TPoint3D> start = scene->Points;
    for (int i = 0; i < 4; ++i) TurnSet(*scene, axZ, MinusOneDegree, TMotion::Moving);
    TurnSet(*scene, axY, 0.3, TMotion::Moving);
    stillTurn(*scene);
    EXPECT_TRUE(scene->PendingRotation.IsIdentity());
    TTurns turns(4, {axZ, MinusOneDegree});
    turns.emplace_back(axY, 0.3);
    turns.emplace_back(axX, PlusQuarterTurn);
    ExpectRotationOfTurns(scene->TotalRotation, turns);
    for (std::uint32_t i = 0; i < BigTable; i += 7) {
      ExpectNear(CoordinatesOf(scene->Points[i]), TurnedStepByStep(CoordinatesOf(start[i]), turns),
                 Norm(start[i]));
      if (HasFailure()) return;
    }
  }
}

// Each point is its own, so the table comes out the same on every core as on one, bit for bit,
// overflowing points included.
TEST(SetRotation, SettlingOnEveryCoreGivesWhatOneCoreGives) {
  const TRotation pending = Compose(AxisRotation(axZ, -0.4),
                                    Compose(AxisRotation(axX, 2.1), AxisRotation(axY, 0.017453)));
  for (const std::uint32_t count : {MaxPoints + 1, 300007u, (1u << 20) + 3}) {
    SCOPED_TRACE(count);
    auto parallel = RandomScene(count, count);
    parallel->Points[17] = {DBL_MAX, -DBL_MAX, DBL_MAX, 9};
    parallel->Points[count - 1] = {-DBL_MAX, DBL_MAX, DBL_MAX, 10};
    auto sequential = std::make_unique<TScene>(*parallel);
    std::vector<TPoint3D> byPoint = parallel->Points;
    for (std::uint32_t i = 0; i < count; ++i) TurnPoint(pending, byPoint[i]);

    parallel->PendingRotation = pending;
    SettlePendingRotation(*parallel);
    sequential->PendingRotation = pending;
    {
      const tbb::global_control oneCore(tbb::global_control::max_allowed_parallelism, 1);
      SettlePendingRotation(*sequential);
    }
    EXPECT_TRUE(parallel->PendingRotation.IsIdentity());
    for (std::uint32_t i = 0; i <= count; ++i) {
      ASSERT_TRUE(SamePoint(parallel->Points[i], byPoint[i])) << i;
      ASSERT_TRUE(SamePoint(sequential->Points[i], byPoint[i])) << i;
    }
    EXPECT_EQ(parallel->Points[17].X, DBL_MAX);
  }
}

// Nothing pending, nothing turned: not even the identity's products, which would turn a -0 into
// a 0 and a point far out into no number.
TEST(SetRotation, SettlingWithNothingPendingLeavesTheTableAlone) {
  auto scene = RandomScene(BigTable, 2);
  scene->Points[0] = {-0.0, DBL_MAX, -DBL_MAX, 1};
  const std::vector<TPoint3D> start = scene->Points;
  SettlePendingRotation(*scene);
  for (std::uint32_t i = 0; i <= BigTable; ++i) ASSERT_TRUE(SamePoint(scene->Points[i], start[i]));
}

// A big table still turned by the buttons is shared out on every core, and gets bit for bit what
// each point turned alone gets.
TEST(SetRotation, BigTableTurnedStillIsTurnedAsEachPointAlone) {
  struct TCase {
    TAxis Axis;
    TXYZ (*Rotate)(double, double, double, double);
  };
  for (const TCase& c : {TCase{axX, RotateX}, TCase{axY, RotateY}, TCase{axZ, RotateZ}}) {
    auto scene = RandomScene(BigTable, 13);
    scene->Points[5] = {DBL_MAX, DBL_MAX, DBL_MAX, 0};
    const std::vector<TPoint3D> start = scene->Points;
    RotateTable(*scene, c.Axis, MinusOneDegree);
    for (std::uint32_t i = 0; i < BigTable; ++i) {
      const TPoint3D& b = start[i];
      const TXYZ turned = c.Rotate(b.X, b.Y, b.Z, MinusOneDegree);
      ASSERT_TRUE(SameBits(scene->Points[i].X, turned.X)) << i;
      ASSERT_TRUE(SameBits(scene->Points[i].Y, turned.Y)) << i;
      ASSERT_TRUE(SameBits(scene->Points[i].Z, turned.Z)) << i;
    }
    EXPECT_TRUE(SamePoint(scene->Points[BigTable], start[BigTable]));
  }
}

// The fit reads the box of the set as it is shown, and centring turns nothing.
TEST(SetRotation, FitSettlesThePendingRotationAndKeepsTheTotal) {
  auto scene = RandomScene(BigTable, 4);
  InitScene(*scene, 636, 600);
  for (int i = 0; i < 3; ++i) TurnSetByDrag(*scene, DragOf(7, -3, false), TMotion::Moving);
  const TRotation total = scene->TotalRotation;
  auto settled = std::make_unique<TScene>(*scene);
  SettlePendingRotation(*settled);
  CentreAndFit(*settled, 5);

  CentreAndFit(*scene, 5);
  EXPECT_TRUE(scene->PendingRotation.IsIdentity());
  EXPECT_EQ(scene->TotalRotation, total);
  EXPECT_EQ(scene->Zoom, settled->Zoom);
  EXPECT_EQ(scene->CentreTaken.X, settled->CentreTaken.X);
  for (std::uint32_t i = 0; i < BigTable; ++i)
    ASSERT_TRUE(SamePoint(scene->Points[i], settled->Points[i]));
}

// A new table has had no turn yet, whatever filled it; a load that finds no file leaves the
// scene, and its turns, as they were.
TEST(SetRotation, FillingTheTableSetsTheRotationsBackToTheIdentity) {
  test_support::TTempFolder folder;
  const std::string model = folder.File("model.O3D");
  test_support::WriteBytes(model, "v 1 2 3\r\nv -4 5 6\r\n");
  struct TCase {
    std::string Name;
    std::function<void(TScene&)> Fill;
    bool Resets;
  };
  const TCase cases[] = {
      {"curve", [](TScene& s) { FillCurve(s, TCurve::Knot); }, true},
      {"cubes",
       [](TScene& s) {
         std::mt19937 generator(1);
         FillCubes(s, generator);
       },
       true},
      {"cubes again",
       [](TScene& s) {
         std::mt19937 generator(1);
         RefillCubes(s, FillCubesKeepingLayout(s, generator));
       },
       true},
      {"model", [&](TScene& s) { (void)LoadObjectFile(s, model, 1.0); }, true},
      {"no model", [&](TScene& s) { (void)LoadObjectFile(s, folder.File("none.O3D"), 1.0); },
       false},
      {"facts reset", [](TScene& s) { ResetTableFacts(s); }, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto scene = RandomScene(BigTable, 6);
    TurnSet(*scene, axX, PlusOneDegree, TMotion::Still);
    TurnSet(*scene, axY, PlusOneDegree, TMotion::Moving);
    const TScene before = *scene;
    c.Fill(*scene);
    EXPECT_EQ(scene->TotalRotation.IsIdentity(), c.Resets);
    EXPECT_EQ(scene->PendingRotation.IsIdentity(), c.Resets);
    if (!c.Resets) {
      EXPECT_EQ(scene->TotalRotation, before.TotalRotation);
    }
  }
}

}  // namespace
}  // namespace lumivex
