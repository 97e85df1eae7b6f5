// Tables past MaxPoints points in the real window, put in through its test seam: a moving set
// (a drag, a held key, an automatic rotation) keeps its turns in the pending rotation, and its
// table takes them once it has stood still for SettleDelay, or before anything reads its
// coordinates; still turns are taken at once, as for every smaller table.
#include <QAction>
#include <QCoreApplication>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <functional>
#include <numbers>

#include "scene/colour_modes.h"
#include "scene/fit.h"
#include "scene/geometry.h"
#include "window_fixture.h"

namespace {

using lumivex::TPoint3D;

constexpr double HalfDegree = std::numbers::pi / 360.0;
constexpr double Tolerance = 1e-9;
constexpr std::uint32_t BigCount = lumivex::MaxPoints + 1000;

class BigTableTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Keys reach their actions only in the active window.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    PutBigTable();
  }

  // A table of BigCount points spread through a box, each of its own hue.
  void PutBigTable() {
    lumivex::TPointTables tables{std::vector<TPoint3D>(BigCount), std::vector<float>(BigCount)};
    for (std::uint32_t i = 0; i < BigCount; ++i) {
      TPoint3D& p = tables.Points[i];
      p.X = static_cast<double>(i % 997) * 0.25 - 120.0;
      p.Y = static_cast<double>(i % 613) * 0.375 - 110.0;
      p.Z = 90.0 * std::sin(static_cast<double>(i));
      p.Hue = static_cast<std::int32_t>(i % lumivex::HueCycle);
    }
    window->SetPointTablesForTest(std::move(tables), BigCount);
    ASSERT_EQ(window->Scene().PointCount, BigCount);
    start = window->Scene();
  }

  bool Pending() const { return !window->Scene().PendingRotation.IsIdentity(); }
  QTimer* Settle() const { return Control<QTimer>("TiSettle"); }
  void WaitForTheSettling() const {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Pending(); }, 3000));
  }

  // The picture's key, pressed once, or once repeated by the keyboard as a held key is; then
  // the events that follow it.
  void KeyAtPicture(Qt::Key key, bool held) const {
    Img()->setFocus(Qt::OtherFocusReason);
    QTest::simulateEvent(Img(), true, key, Qt::NoModifier, QString(), held);
    QTest::simulateEvent(Img(), false, key, Qt::NoModifier, QString(), false);
    QCoreApplication::processEvents();
  }

  lumivex::TScene start;
};

TEST_F(BigTableTest, Drag_TurnsThePendingRotationAndTheTableOnlyOnceStill) {
  ASSERT_FALSE(Pending());
  Drag({100, 100}, {140, 100});  // 20 degrees about Y
  EXPECT_TRUE(SameTable(window->Scene(), start));
  EXPECT_TRUE(Pending());
  EXPECT_EQ(window->Scene().TotalRotation, window->Scene().PendingRotation);
  EXPECT_TRUE(Settle()->isActive());
  EXPECT_TRUE(Settle()->isSingleShot());
  EXPECT_EQ(Settle()->interval(), 250);
  Drag({140, 100}, {140, 70});  // then 15 degrees about X
  EXPECT_TRUE(SameTable(window->Scene(), start));

  ASSERT_NO_FATAL_FAILURE(WaitForTheSettling());
  const lumivex::TScene stepByStep =
      Turned(Turned(start, -40 * HalfDegree, 0.0), 0.0, 30 * HalfDegree);
  EXPECT_TRUE(CloseTables(window->Scene(), stepByStep, Tolerance));
  EXPECT_FALSE(window->Scene().TotalRotation.IsIdentity());
  EXPECT_FALSE(Settle()->isActive());
  // Drawn again as the set now stands.
  EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(window->Scene(), {})), 0);
}

// The turns of a hand and of a timer: a click or a single press is still, a held key or a step
// of an automatic rotation moves; a still turn takes whatever waited with it.
TEST_F(BigTableTest, Turns_StillOnesAreTakenAtOnceMovingOnesWait) {
  struct TCase {
    const char* Name;
    std::function<void()> Turn;  // each one degree about Y, the way "Y+" turns
    bool Moving;
  };
  const TCase cases[] = {
      {"« Y+ » clicked", [&] { Control<QToolButton>("SpRotYPlus")->click(); }, false},
      {"Flèche droite pressed", [&] { KeyAtPicture(Qt::Key_Right, false); }, false},
      {"Flèche droite held", [&] { KeyAtPicture(Qt::Key_Right, true); }, true},
      {"a step of « Auto+ Y »", [&] { window->TiRotYPlusTimer(); }, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_NO_FATAL_FAILURE(PutBigTable());
    c.Turn();
    const lumivex::TScene once = Turned(start, lumivex::MinusOneDegree, 0.0);
    EXPECT_EQ(Pending(), c.Moving);
    EXPECT_EQ(Settle()->isActive(), c.Moving);
    if (c.Moving)
      EXPECT_TRUE(SameTable(window->Scene(), start));
    else
      EXPECT_TRUE(CloseTables(window->Scene(), once, Tolerance));
    // A click after the held key is a still turn, whatever the key was.
    Control<QToolButton>("SpRotYPlus")->click();
    EXPECT_FALSE(Pending());
    EXPECT_FALSE(Settle()->isActive());
    EXPECT_TRUE(
        CloseTables(window->Scene(), Turned(once, lumivex::MinusOneDegree, 0.0), Tolerance));
  }
}

TEST_F(BigTableTest, AutoRotation_ThatStopsLeavesTheTableTurnedAtOnce) {
  window->PaAutoYPlusClick();
  ASSERT_EQ(RunningTimer(), 4);
  // Three ticks, with no chance for the timer's own in between.
  for (int tick = 0; tick < 3; ++tick) window->TiRotYPlusTimer();
  EXPECT_TRUE(SameTable(window->Scene(), start));
  EXPECT_TRUE(Pending());
  window->PaAutoYPlusClick();
  ExpectIdle();
  EXPECT_FALSE(Pending());
  EXPECT_FALSE(Settle()->isActive());
  lumivex::TScene stepByStep = start;
  for (int tick = 0; tick < 3; ++tick)
    stepByStep = Turned(stepByStep, lumivex::MinusOneDegree, 0.0);
  EXPECT_TRUE(CloseTables(window->Scene(), stepByStep, Tolerance));
  EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(window->Scene(), {})), 0);
}

// Whatever reads the coordinates reads them as shown, right after a drag.
TEST_F(BigTableTest, ReadersOfTheCoordinates_TakeTheTurnsFirst) {
  struct TCase {
    const char* Name;
    std::function<void()> Read;
    // What the reading made of the turned table, by the core.
    std::function<void(lumivex::TScene&)> Expected;
  };
  const TCase cases[] = {
      {"« Ajuster à la fenêtre »", [&] { Control<QAction>("AcAjuster")->trigger(); },
       [](lumivex::TScene& s) { lumivex::CentreAndFit(s, 0); }},
      {"« Selon la hauteur »", [&] { Control<QAction>("AcSelonHauteur")->trigger(); },
       [](lumivex::TScene& s) { lumivex::ShadeForColourMode(s, lumivex::TColourMode::Height); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_NO_FATAL_FAILURE(PutBigTable());
    Drag({100, 100}, {130, 80});
    ASSERT_TRUE(Pending());
    c.Read();
    EXPECT_FALSE(Pending());
    EXPECT_FALSE(Settle()->isActive());
    lumivex::TScene expected = Turned(start, -30 * HalfDegree, 20 * HalfDegree);
    c.Expected(expected);
    EXPECT_TRUE(CloseTables(window->Scene(), expected, Tolerance));
    // The shades come from the turned heights: those of the table as it now stands.
    lumivex::TScene shaded = window->Scene();
    if (window->ColourMode() == lumivex::TColourMode::Height) {
      lumivex::ShadeForColourMode(shaded, lumivex::TColourMode::Height);
      for (std::uint32_t i = 0; i < BigCount; ++i)
        ASSERT_EQ(window->Scene().Points[i].Shade, shaded.Points[i].Shade) << i;
    }
    EXPECT_EQ(window->Scene().Zoom, expected.Zoom);
  }
}

// Tables of MaxPoints points and fewer keep turning at every step, also moving.
TEST_F(WindowTest, Turns_OfASmallTableAreTakenAtEveryStep) {
  const lumivex::TScene before = window->Scene();
  Drag({100, 100}, {140, 100});
  EXPECT_TRUE(window->Scene().PendingRotation.IsIdentity());
  EXPECT_FALSE(Control<QTimer>("TiSettle")->isActive());
  EXPECT_TRUE(CloseTables(window->Scene(), Turned(before, -40 * HalfDegree, 0.0)));
  window->TiRotXPlusTimer();
  EXPECT_TRUE(window->Scene().PendingRotation.IsIdentity());
  EXPECT_FALSE(Control<QTimer>("TiSettle")->isActive());
}

}  // namespace
