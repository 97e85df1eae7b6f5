// Tables past MaxPoints points in the real window, put in through its test seam: a moving set
// (a drag, a held key, an automatic rotation) keeps its turns in the pending rotation, and its
// table takes them once it has stood still for SettleDelay, or before anything reads its
// coordinates; still turns are taken at once, as for every smaller table.
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <thread>

#include "files/safe_writer.h"
#include "held_writes.h"
#include "messages.h"
#include "scene/colour_modes.h"
#include "scene/fit.h"
#include "scene/geometry.h"
#include "window_fixture.h"

namespace {

using lumivex::TPoint3D;

constexpr double HalfDegree = std::numbers::pi / 360.0;
constexpr double Tolerance = 1e-9;
constexpr std::uint32_t BigCount = lumivex::MaxPoints + 1000;

class TStringSink : public lumivex::TByteSink {
 public:
  bool Write(std::string_view bytes) override {
    Bytes.append(bytes);
    return true;
  }
  std::string Bytes;
};

class BigTableTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Keys reach their actions only in the active window.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    PutBigTable();
  }

  void PutBigTable() {
    window->SetPointTablesForTest(BoxOfPoints(BigCount), BigCount);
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

  // The bytes of the points in use, as a save of that format writes them.
  std::string Written(lumivex::TPointFormat format) const {
    const lumivex::TScene& scene = window->Scene();
    TStringSink sink;
    EXPECT_TRUE(lumivex::WritePointFile(
        sink, std::span<const TPoint3D>(scene.Points.data(), scene.PointCount), format));
    return sink.Bytes;
  }
  std::string FileBytes(const QString& name) const {
    QFile file(appDir.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "(none)";
  }
  QStringList AppEntries() const {
    return QDir(appDir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  }
  void WaitForTheSave() const {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsSaving(); }, 10000));
    QCoreApplication::processEvents();
  }
  QProgressDialog* VisibleProgress() const {
    for (QProgressDialog* d : window->findChildren<QProgressDialog*>())
      if (d->isVisible()) return d;
    return nullptr;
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

// While a big table moves (a drag, a wheel zoom) and its drawings are slow, every s-th point is
// drawn; once it stands, every point, exactly as a whole drawing. Tracing draws every point.
TEST_F(BigTableTest, Motion_DrawsEveryStepthPointWhileTheSetMovesAndAllOnceItStands) {
  window->SetMotionBudgetForTest(lumivex::MaxPoints);  // 121,000 points: every second one
  lumivex::TDrawOptions whole;
  whole.Colours = window->ColourMode();
  lumivex::TDrawOptions inPart = whole;
  inPart.MotionBudget = lumivex::MaxPoints;
  for (const auto& move : std::vector<std::function<void()>>{
           [&] {
             Drag({100, 100}, {140, 100});
           },
           [&] { window->ImgMouseWheelUp(); },  // a wheel notch over the picture
       }) {
    move();
    EXPECT_TRUE(Settle()->isActive());
    EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(window->Scene(), inPart)), 0);
    EXPECT_GT(DifferingPixels(Picture(), RenderWithCore(window->Scene(), whole)), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Settle()->isActive(); }, 3000));
    EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(window->Scene(), whole)), 0);
  }

  // Tracing keeps every point of every step.
  Control<QCheckBox>("CkTrace")->setChecked(true);
  const QImage before = Picture();
  Drag({140, 100}, {180, 100});
  EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(
                                           window->Scene(),
                                           [&] {
                                             lumivex::TDrawOptions traced = whole;
                                             traced.Trace = true;
                                             return traced;
                                           }(),
                                           before)),
            0);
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

// Both saves of a big table write on a worker, the points as shown: turned by the drag that has
// only just ended. The messages are those of every save.
TEST_F(BigTableTest, Save_RightAfterADragWritesTheTurnedPointsOnAWorker) {
  const QString savedAs = appDir.filePath("big.xyz");
  window->AskSavePath = [savedAs] {
    return TWdMain::TSaveChoice{savedAs, lumivex::TPointFormat::Xyz};
  };
  struct TCase {
    const char* Name;
    std::function<void()> Save;
    QString File;
    lumivex::TPointFormat Format;
    QString Message;
  };
  const TCase cases[] = {
      {"« Sauve Data »", [&] { Control<QToolButton>("SpSauve")->click(); }, "Objet.O3D",
       lumivex::TPointFormat::O3d, SavedMessage(BigCount)},
      {"« Enregistrer les points sous… »", [&] { window->SaveAsAction()->trigger(); }, "big.xyz",
       lumivex::TPointFormat::Xyz, PointsSavedMessage(savedAs, BigCount)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    messages.clear();
    ASSERT_NO_FATAL_FAILURE(PutBigTable());
    Drag({100, 100}, {130, 80});
    ASSERT_TRUE(Pending());
    c.Save();
    EXPECT_TRUE(window->IsSaving());
    EXPECT_FALSE(Pending());
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_NO_FATAL_FAILURE(WaitForTheSave());
    EXPECT_TRUE(
        CloseTables(window->Scene(), Turned(start, -30 * HalfDegree, 20 * HalfDegree), Tolerance));
    EXPECT_TRUE(FileBytes(c.File) == Written(c.Format));
    EXPECT_EQ(messages, QStringList{c.Message});
  }
}

// While the worker reads the table, nothing turns it: the window takes no input and a running
// rotation waits, then goes on.
TEST_F(BigTableTest, Save_TakesNoInputAndARunningRotationWaitsForItsEnd) {
  THeldWrites held;
  window->SaveOperations = &held;
  window->PaAutoZPlusClick();
  ASSERT_EQ(RunningTimer(), 6);
  // The key zooms before the save, and not during it.
  Img()->setFocus(Qt::OtherFocusReason);
  const QString before = Text("EdZoom");
  QTest::keyClick(Img(), Qt::Key_Plus);
  const QString zoom = Text("EdZoom");
  ASSERT_NE(zoom, before);
  Control<QToolButton>("SpSauve")->click();
  ASSERT_TRUE(window->IsSaving());
  EXPECT_EQ(RunningTimer(), -1);
  EXPECT_EQ(LimePanels(), 1u << 6);
  QTest::keyClick(Img(), Qt::Key_Plus);
  EXPECT_EQ(Text("EdZoom"), zoom);
  QProgressDialog* progress = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (progress = VisibleProgress()) != nullptr; }, 3000));
  EXPECT_EQ(progress->labelText(), QStringLiteral("Enregistrement du fichier \"Objet.O3D\"…"));
  EXPECT_EQ(progress->findChild<QPushButton*>()->text(), QStringLiteral("Annuler"));
  EXPECT_TRUE(SameTable(window->Scene(), start));

  held.Release = true;
  ASSERT_NO_FATAL_FAILURE(WaitForTheSave());
  EXPECT_EQ(VisibleProgress(), nullptr);
  EXPECT_EQ(messages, QStringList{SavedMessage(BigCount)});
  EXPECT_EQ(RunningTimer(), 6);
  EXPECT_EQ(LimePanels(), 1u << 6);
  // The dialog had the focus: the key goes to the picture once the window has it back.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  Img()->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(Img(), Qt::Key_Plus);
  EXPECT_NE(Text("EdZoom"), zoom);
}

// « Annuler » leaves the file that was there as it was, leaves nothing beside it, and says
// nothing; so does the window's close, which the user means as a no.
TEST_F(BigTableTest, Save_CancelledLeavesTheOldFileAsItWasAndSaysNothing) {
  struct TWay {
    const char* Name;
    bool ByClosing;
  };
  for (const TWay& way : {TWay{"« Annuler »", false}, TWay{"the close box", true}}) {
    SCOPED_TRACE(way.Name);
    if (!window->isVisible()) {
      window->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    THeldWrites held;
    window->SaveOperations = &held;
    WriteAppFile("Objet.O3D", "v 1 2 3\r\n");
    Control<QToolButton>("SpSauve")->click();
    ASSERT_TRUE(window->IsSaving());
    QProgressDialog* progress = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (progress = VisibleProgress()) != nullptr; }, 3000));
    if (way.ByClosing)
      EXPECT_TRUE(window->close());
    else
      QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
    held.Release = true;
    ASSERT_NO_FATAL_FAILURE(WaitForTheSave());
    EXPECT_EQ(FileBytes("Objet.O3D"), "v 1 2 3\r\n");
    EXPECT_EQ(AppEntries(), QStringList{QStringLiteral("Objet.O3D")});
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(VisibleProgress(), nullptr);
    window->SaveOperations = &lumivex::SystemFileOperations();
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
