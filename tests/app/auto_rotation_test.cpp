// The seven automatic rotations: which one runs, what a tick turns, and what stops them.
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

#include "scene/geometry.h"
#include "window_fixture.h"

namespace {

// Positions 0 to 6 stand for the combined rotation, then minus and plus for X, Y and Z, and each
// has one timer and one panel. The tests drive them through the setters, real mouse clicks, direct
// calls of the tick methods or the event loop. They then compare the running position with a bit
// mask of the lime panels, where bit k is position k. What a tick does to the table is checked
// against the core's own rotation applied to a copy of the scene. None is the running position
// when every timer is stopped.
constexpr int None = -1;

// The array starts all false, so a negative position such as None gives no flag at all. A position
// must stay below AutoRotationCount, as it is used as an index unchecked.
std::array<bool, TWdMain::AutoRotationCount> Only(int position) {
  std::array<bool, TWdMain::AutoRotationCount> flags{};
  if (position >= 0) flags[static_cast<std::size_t>(position)] = true;
  return flags;
}

TEST_F(WindowTest, SetTimersAndSetAutoPanels_SwitchEachPositionAlone) {
  for (int k = 0; k < static_cast<int>(TWdMain::AutoRotationCount); ++k) {
    const auto f = Only(k);
    // The round before left its panel lime; clearing it first lets the mask of 0 below prove that
    // SetTimers lights nothing.
    window->SetAutoPanels(false, false, false, false, false, false, false);
    window->SetTimers(f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
    EXPECT_EQ(RunningTimer(), k);
    EXPECT_EQ(LimePanels(), 0u) << "SetTimers touches no panel";
    window->SetAutoPanels(f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
    // For k = 3 the mask is 8: that panel and no other.
    EXPECT_EQ(LimePanels(), 1u << k);
    EXPECT_EQ(RunningTimer(), k) << "SetAutoPanels touches no timer";
  }
}

TEST_F(WindowTest, EnableControls_FalseStopsEverythingAndTrueRestartsNothing) {
  window->PaAutoYPlusClick();
  ASSERT_EQ(RunningTimer(), 4);
  window->EnableControls(false);
  ExpectIdle();
  for (const char* group : {"GrCoul", "GrTr", "GrRotations"})
    EXPECT_FALSE(Control<QWidget>(group)->isEnabled()) << group;
  EXPECT_FALSE(Control<QWidget>("PaAutoXMoins")->isEnabled());
  // The object buttons stay usable while the rotation, colour and other groups are off.
  EXPECT_TRUE(Control<QWidget>("SpObj1")->isEnabled());
  window->EnableControls(true);
  ExpectIdle();
  for (const char* group : {"GrCoul", "GrTr", "GrRotations"})
    EXPECT_TRUE(Control<QWidget>(group)->isEnabled()) << group;
}

// One run of clicks on a fresh window, with the position expected at its end.
struct TransitionCase {
  const char* name;
  std::vector<int> clicks;  // panel positions, clicked with the mouse one after the other
  int running;              // position left running, or None
};

// googletest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const TransitionCase& c, std::ostream* os) { *os << c.name; }

class Transitions : public WindowTest, public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(Transitions, LeaveAtMostOneRotationWithExactlyItsPanelLime) {
  for (int position : GetParam().clicks) {
    QTest::mouseClick(Control<QWidget>(PanelNames[static_cast<std::size_t>(position)]),
                      Qt::LeftButton);
    // Checked after each click and not only at the end. For clicks 1 then 4 the masks are 2, then
    // 16; a stopped rotation gives 0. Since -2 would also be matched with an empty mask, it is
    // ruled out on its own.
    const int running = RunningTimer();
    EXPECT_NE(running, -2);
    EXPECT_EQ(LimePanels(), running >= 0 ? 1u << running : 0u);
  }
  EXPECT_EQ(RunningTimer(), GetParam().running);
}

// A click on the lime panel stops its rotation, and a click on another moves the rotation there.
// So three clicks on 2 start, stop and start again, ending at 2.
INSTANTIATE_TEST_SUITE_P(Panels, Transitions,
                         ::testing::Values(TransitionCase{"StartXMinus", {1}, 1},
                                           TransitionCase{"LimePanelStops", {1, 1}, None},
                                           TransitionCase{"XMinusToYPlus", {1, 4}, 4},
                                           TransitionCase{"AxisToCombined", {5, 0}, 0},
                                           TransitionCase{"CombinedToAxis", {0, 6}, 6},
                                           TransitionCase{"CombinedStops", {0, 0}, None},
                                           TransitionCase{"RestartAfterStop", {2, 2, 2}, 2},
                                           TransitionCase{
                                               "RoundAllSeven", {0, 1, 2, 3, 4, 5, 6}, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, Panels_CannotBeClickedWhileTheirGroupIsDisabled) {
  window->EnableControls(false);
  // Sent as a mouse event because Qt drops those for disabled widgets; calling the click method
  // directly would bypass that.
  QTest::mouseClick(Control<QWidget>("PaAutoXPlus"), Qt::LeftButton);
  ExpectIdle();
}

TEST_F(WindowTest, ToggleAutoRotation_IgnoresSelectorsOutsideOneToSix) {
  window->PaAutoXYZClick();
  // The values just outside either end, and a negative one. The combined rotation runs meanwhile,
  // so a selector wrongly accepted would show in the timer or the panels.
  for (int selector : {0, 7, -1})
    window->ToggleAutoRotation(static_cast<lumivex::TAutoAxis>(selector));
  EXPECT_EQ(RunningTimer(), 0);
  EXPECT_EQ(LimePanels(), 1u);
}

struct TickCase {
  const char* name;
  void (TWdMain::*tick)();
  // Radians, applied in this order. 0.017453 is one degree, and 6.265732 is 2π - 0.017453, a turn
  // of 359 degrees, which ends where one degree backwards does.
  std::vector<std::pair<lumivex::TAxis, double>> turns;
};

void PrintTo(const TickCase& c, std::ostream* os) { *os << c.name; }

class Ticks : public WindowTest, public ::testing::WithParamInterface<TickCase> {};

TEST_P(Ticks, TurnTheTableLikeTheCoreRotation) {
  window->SpObj2Click();
  lumivex::TScene expected = window->Scene();
  for (const auto& [axis, angle] : GetParam().turns) lumivex::RotateTable(expected, axis, angle);
  // The mark is put on the picture just before the tick; its absence afterwards proves that the
  // tick redrew.
  MarkCorner();
  (window.get()->*GetParam().tick)();
  EXPECT_TRUE(SameTable(window->Scene(), expected));
  EXPECT_FALSE(CornerStillMarked());
  EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(window->Scene(), {})), 0);
}

// On Z the pairing of panel and angle is the other way round from X and Y.
INSTANTIATE_TEST_SUITE_P(
    SevenTimers, Ticks,
    ::testing::Values(
        TickCase{"XMoins", &TWdMain::TiRotXMoinsTimer, {{lumivex::axX, 0.017453}}},
        TickCase{"XPlus", &TWdMain::TiRotXPlusTimer, {{lumivex::axX, 6.265732}}},
        TickCase{"YMoins", &TWdMain::TiRotYMoinsTimer, {{lumivex::axY, 0.017453}}},
        TickCase{"YPlus", &TWdMain::TiRotYPlusTimer, {{lumivex::axY, 6.265732}}},
        TickCase{"ZMoins", &TWdMain::TiRotZMoinsTimer, {{lumivex::axZ, 6.265732}}},
        TickCase{"ZPlus", &TWdMain::TiRotZPlusTimer, {{lumivex::axZ, 0.017453}}},
        TickCase{"XYZ",
                 &TWdMain::TiRotXYZTimer,
                 {{lumivex::axX, 6.265732}, {lumivex::axY, 6.265732}, {lumivex::axZ, 6.265732}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, Rotation_StoppedByAGeneratorAndByAManualButton) {
  window->PaAutoXYZClick();
  window->SpObjet7Click();
  ExpectIdle();
  window->PaAutoZPlusClick();
  // Copied after the rotation starts, yet no tick can slip in before the click, as no event loop
  // runs between them. The final table must therefore differ by the manual turn alone.
  lumivex::TScene expected = window->Scene();
  lumivex::RotateTable(expected, lumivex::axX, lumivex::MinusOneDegree);
  Control<QToolButton>("SpRotXPlus")->click();
  ExpectIdle();
  EXPECT_TRUE(SameTable(window->Scene(), expected));
}

TEST_F(WindowTest, Rotation_RunningTimerReallyTicksAndRedraws) {
  window->PaAutoXMoinsClick();
  const lumivex::TScene start = window->Scene();
  MarkCorner();
  // The wait runs the event loop, so here the timer itself fires; it ends as soon as the mark is
  // gone, or fails after 3 seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !CornerStillMarked(); }, 3000));
  EXPECT_FALSE(SameTable(window->Scene(), start));
  EXPECT_EQ(RunningTimer(), 1);
}

TEST_F(WindowTest, Rotation_EmptyTableStillTicks) {
  // An empty file loads as a table of no points, and the tick must still redraw.
  WriteAppFile("Maya.O3D", "");
  window->SpObjet10Click();
  ASSERT_EQ(window->Scene().PointCount, 0u);
  window->PaAutoYMoinsClick();
  MarkCorner();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !CornerStillMarked(); }, 3000));
  EXPECT_EQ(window->Scene().PointCount, 0u);
  EXPECT_EQ(RunningTimer(), 3);
}

// The modal box runs its own event loop: a rotation goes on turning behind it.
TEST_F(WindowTest, Rotation_KeepsTickingBehindARealMessageBox) {
  window->ShowMessage = realMessageBox;
  window->PaAutoXPlusClick();
  int ticks = 0;
  // A second connection to the same timer counts its ticks beside the window's own handling.
  QObject::connect(Control<QTimer>("TiRotXPlus"), &QTimer::timeout, [&] { ++ticks; });
  QTimer closer;
  closer.setInterval(20);
  int waited = 0;
  bool boxSeen = false;
  // Runs inside the box's event loop, since SpSauveClick does not return until the box closes. It
  // accepts the box after three ticks, or after about 250 rounds of 20 ms, so that a stalled
  // rotation fails the test instead of hanging it.
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    boxSeen = boxSeen || box != nullptr;
    waited += 20;
    if (box && (ticks >= 3 || waited > 5000)) box->accept();
  });
  // Started before the save, because the next call blocks.
  closer.start();
  window->SpSauveClick();
  closer.stop();
  EXPECT_TRUE(boxSeen);
  EXPECT_GE(ticks, 3);
  EXPECT_EQ(RunningTimer(), 2);
  EXPECT_EQ(LimePanels(), 1u << 2);
}

}  // namespace
