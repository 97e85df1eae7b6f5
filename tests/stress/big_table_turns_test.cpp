// A random run of turns over a table past MaxPoints points: still ones (the rotation buttons, a
// single key) and moving ones (the automatic rotations' steps, held keys, drags) in any order,
// with waits for the settling, fits, « Selon la hauteur » and saves on the worker in between.
// Whatever the order, the table, once settled, is the table turned step by step by the core,
// and every save writes it as it then stands.
//
// The run is drawn from a fixed seed; LUMIVEX_STRESS_SEED replaces it.
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <QToolButton>
#include <deque>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "messages.h"
#include "scene/colour_modes.h"
#include "scene/fit.h"
#include "scene/geometry.h"
#include "scene/view_rules.h"
#include "window_fixture.h"

namespace {

constexpr std::uint32_t DefaultSeed = 20260611;
constexpr int ActionCount = 400;
constexpr std::uint32_t BigCount = lumivex::MaxPoints + 517;
// Hundreds of steps apart from their single matrix: the rounding of each step adds up.
constexpr double Tolerance = 1e-9;

std::uint32_t StressSeed() {
  bool ok = false;
  const uint value = qEnvironmentVariableIntValue("LUMIVEX_STRESS_SEED", &ok);
  return ok ? static_cast<std::uint32_t>(value) : DefaultSeed;
}

class BigTableTurns : public WindowTest {
 protected:
  struct TAction {
    std::string Name;
    std::function<void()> Run;
  };

  void SetUp() override {
    WindowTest::SetUp();
    if (HasFatalFailure()) return;
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    random.seed(seed);
    window->SetPointTablesForTest(BoxOfPoints(BigCount), BigCount);
    ASSERT_EQ(window->Scene().PointCount, BigCount);
    expected = window->Scene();
    MakeActions();
  }

  std::uint32_t Draw(std::uint32_t bound) { return static_cast<std::uint32_t>(random() % bound); }

  // A button and the core's still turn it stands for.
  struct TTurnButton {
    const char* Name;
    lumivex::TAxis Axis;
    double Angle;
  };
  static constexpr TTurnButton Buttons[] = {{"SpRotXMoins", lumivex::axX, lumivex::PlusOneDegree},
                                            {"SpRotXPlus", lumivex::axX, lumivex::MinusOneDegree},
                                            {"SpRotYMoins", lumivex::axY, lumivex::PlusOneDegree},
                                            {"SpRotYPlus", lumivex::axY, lumivex::MinusOneDegree},
                                            {"SpRotZMoins", lumivex::axZ, lumivex::PlusOneDegree},
                                            {"SpRotZplus", lumivex::axZ, lumivex::MinusOneDegree},
                                            {"SpX90", lumivex::axX, lumivex::PlusQuarterTurn},
                                            {"SpY90", lumivex::axY, lumivex::MinusQuarterTurn},
                                            {"SpZ90", lumivex::axZ, lumivex::MinusQuarterTurn}};
  // The picture's keys and the buttons they stand for.
  static constexpr std::pair<Qt::Key, std::size_t> Keys[] = {
      {Qt::Key_Up, 0},    {Qt::Key_Down, 1},   {Qt::Key_Left, 2},
      {Qt::Key_Right, 3}, {Qt::Key_PageUp, 4}, {Qt::Key_PageDown, 5}};

  void Turn(const TTurnButton& button) {
    lumivex::RotateTable(expected, button.Axis, button.Angle);
  }

  void MakeActions() {
    actions.push_back({"a rotation button", [this] {
                         const TTurnButton& b = Buttons[Draw(std::size(Buttons))];
                         detail = b.Name;
                         Control<QToolButton>(b.Name)->click();
                         Turn(b);
                       }});
    actions.push_back({"a picture key, pressed or held", [this] {
                         const auto& [key, button] = Keys[Draw(std::size(Keys))];
                         const bool held = Draw(2) == 0;
                         detail = std::string(Buttons[button].Name) + (held ? " held" : "");
                         Img()->setFocus(Qt::OtherFocusReason);
                         QTest::simulateEvent(Img(), true, key, Qt::NoModifier, QString(), held);
                         QTest::simulateEvent(Img(), false, key, Qt::NoModifier, QString(), false);
                         QCoreApplication::processEvents();
                         Turn(Buttons[button]);
                       }});
    actions.push_back({"a step of an automatic rotation", [this] { AutoStep(); }});
    actions.push_back({"a drag", [this] { DragOnPicture(); }});
    actions.push_back(
        {"the settling", [this] {
           if (!QTest::qWaitFor([&] { return window->Scene().PendingRotation.IsIdentity(); }, 3000))
             problem = "the pending rotation was never settled; ";
         }});
    actions.push_back({"« Ajuster à la fenêtre »", [this] {
                         Control<QAction>("AcAjuster")->trigger();
                         lumivex::CentreAndFit(expected, 0);
                       }});
    actions.push_back({"« Selon la hauteur »", [this] { ColourByHeight(); }});
    actions.push_back({"« Sauve Data »", [this] { Save(); }});
  }

  // The timers' own handlers, so that each step is counted; "Rot. x,y,z auto" turns about X,
  // then Y, then Z.
  void AutoStep() {
    using Handler = void (TWdMain::*)();
    struct TStep {
      const char* Name;
      Handler Tick;
      std::vector<std::pair<lumivex::TAxis, double>> Turns;
    };
    const TStep steps[] = {
        {"X-", &TWdMain::TiRotXMoinsTimer, {{lumivex::axX, lumivex::PlusOneDegree}}},
        {"Y+", &TWdMain::TiRotYPlusTimer, {{lumivex::axY, lumivex::MinusOneDegree}}},
        {"Z-", &TWdMain::TiRotZMoinsTimer, {{lumivex::axZ, lumivex::MinusOneDegree}}},
        {"XYZ",
         &TWdMain::TiRotXYZTimer,
         {{lumivex::axX, lumivex::MinusOneDegree},
          {lumivex::axY, lumivex::MinusOneDegree},
          {lumivex::axZ, lumivex::MinusOneDegree}}}};
    const TStep& step = steps[Draw(std::size(steps))];
    detail = step.Name;
    (window.get()->*step.Tick)();
    for (const auto& [axis, angle] : step.Turns) lumivex::RotateTable(expected, axis, angle);
  }

  // One step of the whole motion, at the release.
  void DragOnPicture() {
    lumivex::TDragMotion motion;
    QPoint at(100 + static_cast<int>(Draw(400)), 100 + static_cast<int>(Draw(400)));
    Press(at);
    for (std::uint32_t k = Draw(4) + 1; k > 0; --k) {
      const bool shift = Draw(4) == 0;
      const QPoint step(static_cast<int>(Draw(81)) - 40, static_cast<int>(Draw(81)) - 40);
      lumivex::AddDragMove(motion, step.x(), step.y(), shift);
      at += step;
      Move(at, shift ? Qt::ShiftModifier : Qt::NoModifier);
    }
    Release(at);
    lumivex::TurnTableByDrag(expected, lumivex::DragTurn(motion));
  }

  void Save() {
    messages.clear();
    Control<QToolButton>("SpSauve")->click();
    if (!window->IsSaving()) problem += "a big table saved on the window's thread; ";
    if (!QTest::qWaitFor([&] { return !window->IsSaving(); }, 10000)) {
      problem += "the save never ended; ";
      return;
    }
    QCoreApplication::processEvents();
    if (messages != QStringList{SavedMessage(BigCount)})
      problem += "messages [" + messages.join(" | ").toStdString() + "]; ";
    QFile saved(appDir.filePath("Objet.O3D"));
    if (!saved.open(QIODevice::ReadOnly) || saved.readAll().count('\n') != BigCount)
      problem += "Objet.O3D does not hold a line per point; ";
  }

  // The shades come from the heights of the table as it stands once chosen, turns and all.
  void ColourByHeight() {
    Control<QAction>("AcSelonHauteur")->trigger();
    lumivex::TScene shaded = window->Scene();
    lumivex::ShadeForColourMode(shaded, lumivex::TColourMode::Height);
    for (std::uint32_t i = 0; i < BigCount; ++i) {
      if (window->Scene().Points[i].Shade == shaded.Points[i].Shade) continue;
      problem += "point " + std::to_string(i) + " shaded from another height; ";
      return;
    }
  }

  // Settled, the table is the step-by-step one.
  void Check() {
    const lumivex::TScene& scene = window->Scene();
    if (!scene.PendingRotation.IsIdentity()) return;
    if (const ::testing::AssertionResult close = CloseTables(scene, expected, Tolerance); !close)
      problem +=
          std::string("the table is not the one turned step by step: ") + close.message() + "; ";
  }

  std::uint32_t seed = StressSeed();
  std::mt19937 random;
  std::vector<TAction> actions;
  lumivex::TScene expected;
  std::string problem;
  std::string detail;
};

TEST_F(BigTableTurns, TheSettledTableIsTheTableTurnedStepByStep) {
  std::deque<std::string> recent;
  for (int index = 0; index < ActionCount; ++index) {
    problem.clear();
    detail.clear();
    const TAction& action = actions[Draw(static_cast<std::uint32_t>(actions.size()))];
    action.Run();
    Check();
    const std::string name = detail.empty() ? action.Name : action.Name + " (" + detail + ")";
    if (!problem.empty()) {
      std::ostringstream before;
      for (const std::string& r : recent) before << "\n    " << r;
      ADD_FAILURE() << "seed " << seed << " (LUMIVEX_STRESS_SEED repeats it), action " << index
                    << " \"" << name << "\": " << problem
                    << "\n  the actions before it:" << before.str();
      return;
    }
    recent.push_back(std::to_string(index) + " " + name);
    if (recent.size() > 12) recent.pop_front();
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->Scene().PendingRotation.IsIdentity(); }, 3000));
  EXPECT_TRUE(CloseTables(window->Scene(), expected, Tolerance));
}

}  // namespace
