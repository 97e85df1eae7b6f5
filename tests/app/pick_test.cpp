// Picking points with the mouse, their label and marks over the picture, the copy of the label
// and « Informations… », through the real window. The pick rule and the texts have their own
// tables of cases in the core's tests; these check the wiring: which pixel, which point, which
// text, and that nothing of it reaches the bitmap.
#include "render/pick.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImageReader>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <numbers>

#include "facts_dialog.h"
#include "scene/pan.h"
#include "scene/pick_label.h"
#include "scene/set_rotation.h"
#include "window_fixture.h"

namespace {

constexpr double HalfDegree = std::numbers::pi / 360.0;

// Three points of a file, far enough apart that each is the only one near its pixel.
const QByteArray ThreePoints = "1.5 2.25 -3\n10 20 30\n-4 5 6.125\n";

class PickTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Window shortcuts reach only the active window.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  std::string FilePath(const char* name) const {
    return QFile::encodeName(appDir.filePath(QString::fromLatin1(name))).toStdString();
  }
  void OpenAndWait(const char* name, const QByteArray& content) {
    ASSERT_NO_FATAL_FAILURE(WriteAppFile(QString::fromLatin1(name), content));
    window->OpenPointFile(FilePath(name));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsOpening(); }, 20000));
    QCoreApplication::processEvents();
    ASSERT_EQ(window->Scene().PointCount, 3u);
  }
  // Where point i of the table was drawn at the last drawing.
  QPoint DrawnAt(std::uint32_t i) const {
    const lumivex::TScene& scene = window->Scene();
    const lumivex::TPixel pixel =
        lumivex::PannedPixel(scene.ScreenPoints[i], lumivex::PictureCentre(scene), scene.Pan);
    return {static_cast<int>(pixel.Column), static_cast<int>(pixel.Row)};
  }
  void Click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
    Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
    Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
  }
  // What the widget shows: the bitmap with whatever is painted over it.
  QImage Shown() const { return Img()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  QString Description() const {
    QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(Img());
    return picture != nullptr ? picture->text(QAccessible::Description) : QString();
  }
  TFactsDialog* OpenFactsDialog() const {
    QTest::keyClick(window.get(), Qt::Key_I, Qt::ControlModifier);
    for (TFactsDialog* dialog : window->findChildren<TFactsDialog*>())
      if (dialog->isVisible()) return dialog;
    return nullptr;
  }
};

// ---- The label --------------------------------------------------------------------------------

TEST_F(PickTest, Click_OnAPointOfAnOpenedFileLabelsItWithTheFilesOwnValues) {
  ASSERT_NO_FATAL_FAILURE(OpenAndWait("salle.xyz", ThreePoints));
  const QString point2 = QStringLiteral("n° 2 : X 10.000000 ; Y 20.000000 ; Z 30.000000");
  Click(DrawnAt(1));
  ASSERT_EQ(window->FirstPick(), 1u);
  EXPECT_FALSE(window->SecondPick());
  EXPECT_EQ(window->PickText(), point2);
  // The description names the file, not the start curve, and reads the label after.
  EXPECT_TRUE(Description().startsWith(QStringLiteral("salle.xyz, 3 points, zoom ")))
      << Description().toStdString();
  EXPECT_TRUE(Description().endsWith(QStringLiteral("\n") + point2)) << Description().toStdString();

  // Turned, panned and zoomed, the same point still reads as the file wrote it.
  window->SpRotYPlusClick();
  window->SpX90Click();
  Mouse(QEvent::MouseButtonPress, {100, 100}, Qt::MiddleButton, Qt::MiddleButton);
  Mouse(QEvent::MouseButtonRelease, {130, 90}, Qt::MiddleButton, Qt::NoButton);
  window->SpPlusClick();
  Click(DrawnAt(1));
  ASSERT_EQ(window->FirstPick(), 1u);
  EXPECT_EQ(window->PickText(), point2);
  Click(DrawnAt(0));
  EXPECT_EQ(window->PickText(), QStringLiteral("n° 1 : X 1.500000 ; Y 2.250000 ; Z -3.000000"));
}

TEST_F(PickTest, ShiftClick_PicksASecondPointAndAClickWhereNoneIsNearClearsThePick) {
  ASSERT_NO_FATAL_FAILURE(OpenAndWait("salle.xyz", ThreePoints));
  const QString before = Description();
  // Shift with nothing picked yet picks the first point.
  Click(DrawnAt(1), Qt::ShiftModifier);
  ASSERT_EQ(window->FirstPick(), 1u);
  Click(DrawnAt(2), Qt::ShiftModifier);
  ASSERT_EQ(window->SecondPick(), 2u);
  const QString measured = QStringLiteral(
      "n° 2 : X 10.000000 ; Y 20.000000 ; Z 30.000000\n"
      "n° 3 : X -4.000000 ; Y 5.000000 ; Z 6.125000\n"
      "Distance : 31.480401\n"
      "ΔX -14.000000 ; ΔY -15.000000 ; ΔZ -23.875000");
  EXPECT_EQ(window->PickText(), measured);
  EXPECT_EQ(Description(), before + QStringLiteral("\n") + measured);
  // Another Shift+click replaces the second point; a plain click starts again.
  Click(DrawnAt(0), Qt::ShiftModifier);
  EXPECT_EQ(window->FirstPick(), 1u);
  EXPECT_EQ(window->SecondPick(), 0u);
  Click(DrawnAt(2));
  EXPECT_EQ(window->FirstPick(), 2u);
  EXPECT_FALSE(window->SecondPick());

  // A corner no point comes near.
  Click({1, 1});
  EXPECT_FALSE(window->FirstPick());
  EXPECT_FALSE(window->SecondPick());
  EXPECT_TRUE(window->PickText().isEmpty());
  EXPECT_EQ(Description(), before);
}

// ---- Click or drag ----------------------------------------------------------------------------

TEST_F(PickTest, Gesture_WithinTwoPixelsIsAClickThatTurnsNothingPastThemADragByTheWholeWay) {
  struct TCase {
    const char* Name;
    std::vector<QPoint> Moves;  // from the press; the button comes up at the last one
    Qt::KeyboardModifiers AtRelease;
    bool Click;
    QPoint Turn;  // the pixels the set turns by, all told
  };
  const TCase cases[] = {
      {"no move", {{0, 0}}, Qt::NoModifier, true, {}},
      {"two right", {{2, 0}}, Qt::NoModifier, true, {}},
      {"two up and back", {{0, -2}, {0, 0}}, Qt::NoModifier, true, {}},
      {"one diagonal", {{1, 1}}, Qt::NoModifier, true, {}},
      {"two diagonal", {{2, 2}}, Qt::NoModifier, false, {2, 2}},
      {"three right", {{3, 0}}, Qt::NoModifier, false, {3, 0}},
      {"three up", {{0, -3}}, Qt::NoModifier, false, {0, -3}},
      {"out three and back", {{3, 0}, {0, 0}}, Qt::NoModifier, false, {}},
      {"slow start", {{1, 0}, {2, 0}, {5, 0}}, Qt::NoModifier, false, {5, 0}},
      {"Ctrl at the release", {{0, 0}}, Qt::ControlModifier, false, {}},
  };
  const auto withinSlack = [](QPoint p) { return p.x() * p.x() + p.y() * p.y() <= 4; };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    window->SpObj2Click();
    ASSERT_FALSE(window->FirstPick());
    const QPoint press = DrawnAt(0);
    const lumivex::TScene start = window->Scene();
    Press(press);
    bool stillWithin = true;
    for (std::size_t k = 0; k + 1 < c.Moves.size(); ++k) {
      Move(press + c.Moves[k]);
      stillWithin = stillWithin && withinSlack(c.Moves[k]);
    }
    // Time for a gathered step to be turned: none while the pointer stayed within the slack.
    QTest::qWait(40);
    if (stillWithin) {
      EXPECT_TRUE(SameTable(window->Scene(), start));
    }
    Release(press + c.Moves.back(), c.AtRelease);
    EXPECT_EQ(window->FirstPick().has_value(), c.Click);
    if (c.Click) {
      EXPECT_TRUE(SameTable(window->Scene(), start));
    } else {
      EXPECT_TRUE(CloseTables(window->Scene(),
                              Turned(start, -c.Turn.x() * HalfDegree, -c.Turn.y() * HalfDegree)));
    }
  }
}

TEST_F(PickTest, Click_StopsARunningRotationAndASetThatMovesIsSettledFirst) {
  window->ToggleAutoRotation(lumivex::TAutoAxis::YPlus);
  ASSERT_NE(RunningTimer(), -1);
  Click(DrawnAt(0));
  ExpectIdle();
  EXPECT_TRUE(window->FirstPick());

  // A big table that was just dragged holds its turns back until it stands still; a click takes
  // them first, so the label reads the point as shown.
  const std::uint32_t count = lumivex::MaxPoints + 1000;
  window->SetPointTablesForTest(BoxOfPoints(count), count);
  Drag({100, 100}, {140, 100});
  ASSERT_FALSE(window->Scene().PendingRotation.IsIdentity());
  // Some point well inside the picture: the table is not fitted to it.
  std::uint32_t inside = 0;
  while (inside < count && !Img()->rect().adjusted(8, 8, -8, -8).contains(DrawnAt(inside)))
    ++inside;
  ASSERT_LT(inside, count);
  Click(DrawnAt(inside));
  EXPECT_TRUE(window->Scene().PendingRotation.IsIdentity());
  ASSERT_TRUE(window->FirstPick());
  EXPECT_EQ(window->PickText(),
            QString::fromStdString(lumivex::PointLabel(window->Scene(), *window->FirstPick())));
}

// A moving big table is drawn in part, and such a drawing leaves the screen entries as the last
// whole one left them: a click draws the set whole where it stands before it picks, so the
// point picked is the one under the pointer now.
TEST_F(PickTest, Click_OnABigTableDrawnInPartPicksFromTheSetWhereItStands) {
  const std::uint32_t count = lumivex::MaxPoints + 1000;
  window->SetMotionBudgetForTest(lumivex::MaxPoints);  // every second point while it moves
  window->SetPointTablesForTest(BoxOfPoints(count), count);
  Drag({100, 100}, {160, 130});
  ASSERT_FALSE(window->Scene().PendingRotation.IsIdentity());

  // Where the set stands: its turns taken and every point drawn, as the core draws it.
  lumivex::TScene standing = window->Scene();
  lumivex::SettlePendingRotation(standing);
  lumivex::TDrawOptions whole;
  whole.Colours = window->ColourMode();
  QImage image(Picture().size(), QImage::Format_RGB32);
  lumivex::TCanvas canvas = CanvasOver(image);
  lumivex::DrawScene(standing, canvas, whole);
  std::uint32_t inside = 0;
  const auto shownAt = [&](std::uint32_t i) {
    const lumivex::TPixel pixel = lumivex::PannedPixel(
        standing.ScreenPoints[i], lumivex::PictureCentre(standing), standing.Pan);
    return QPoint(static_cast<int>(pixel.Column), static_cast<int>(pixel.Row));
  };
  while (inside < count && !Img()->rect().adjusted(8, 8, -8, -8).contains(shownAt(inside)))
    ++inside;
  ASSERT_LT(inside, count);
  const QPoint at = shownAt(inside);
  const std::optional<std::uint32_t> expected =
      lumivex::PickPoint(standing, whole, {at.x(), at.y()});
  ASSERT_TRUE(expected);

  Click(at);
  ASSERT_TRUE(window->FirstPick());
  EXPECT_EQ(*window->FirstPick(), *expected);
  EXPECT_EQ(window->PickText(),
            QString::fromStdString(lumivex::PointLabel(window->Scene(), *expected)));
}

// ---- Over the picture, not in it --------------------------------------------------------------

TEST_F(PickTest, Marks_ArePaintedOverThePictureFollowItsPointsAndStayOutOfExportsAndCopies) {
  const lumivex::TDrawOptions drawn;  // the start curve's
  Click(DrawnAt(5));
  Click(DrawnAt(60), Qt::ShiftModifier);
  ASSERT_TRUE(window->SecondPick());
  const std::uint32_t first = *window->FirstPick(), second = *window->SecondPick();
  const auto expectMarkedAtTheirPoints = [&] {
    const QImage shown = Shown();
    EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(window->Scene(), drawn)), 0);
    EXPECT_GT(DifferingPixels(shown, Picture()), 0);
    // The crosses' middles are black, on whatever the drawing has there.
    for (const std::uint32_t i : {first, second}) {
      ASSERT_TRUE(shown.rect().contains(DrawnAt(i))) << "point " << i;
      EXPECT_EQ(shown.pixel(DrawnAt(i)) & 0xFFFFFFu, 0u) << "point " << i;
    }
  };
  expectMarkedAtTheirPoints();
  window->SpRotYPlusClick();
  expectMarkedAtTheirPoints();
  Mouse(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
  Mouse(QEvent::MouseButtonRelease, {90, 120}, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
  ASSERT_NE(window->Scene().Pan.X, 0);
  EXPECT_EQ(window->FirstPick(), first);  // a pan is no click
  expectMarkedAtTheirPoints();
  window->SpPlusClick();
  expectMarkedAtTheirPoints();

  // What is copied and exported is the drawing alone.
  Img()->setFocus();
  QTest::keyClick(Img(), Qt::Key_C, Qt::ControlModifier);
  const QImage copied = QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(DifferingPixels(copied, Picture()), 0);
  const QString exported = appDir.filePath(QStringLiteral("image.png"));
  ASSERT_TRUE(window->ExportPictureTo(exported));
  const QImage read = QImageReader(exported).read().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(DifferingPixels(read, Picture()), 0);

  // Once the pick is cleared, the widget shows the bitmap alone.
  Click({1, 1});
  EXPECT_EQ(DifferingPixels(Shown(), Picture()), 0);
}

TEST_F(PickTest, Pick_GoesWhenTheTableIsReplacedByAnyFilling) {
  ASSERT_NO_FATAL_FAILURE(WriteAppFile(QStringLiteral("salle.xyz"), ThreePoints));
  const std::string path = FilePath("salle.xyz");
  const std::pair<const char*, std::function<void()>> fillings[] = {
      {"a shape button", [&] { Control<QToolButton>("SpObj3")->click(); }},
      {"the cubes", [&] { Control<QToolButton>("SpObjet7")->click(); }},
      {"a missing model", [&] { Control<QToolButton>("SpObjet10")->click(); }},
      {"Recharger", [&] { Control<QAction>("AcRecharger")->trigger(); }},
      {"a formula curve",
       [&] {
         window->DrawFormulaCurve({"t", "t*t", "0", {0, 10, 1}});
       }},
      {"an opening",
       [&] {
         window->OpenPointFile(path);
         ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsOpening(); }, 20000));
       }},
      {"a watched read",
       [&] {
         Control<QAction>("AcSuivre")->trigger();
         ASSERT_TRUE(window->IsWatching());
         const lumivex::TPoint3D* before = window->Scene().Points.data();
         WriteAppFile(QStringLiteral("salle.xyz"), ThreePoints + "7 8 9\n");
         ASSERT_TRUE(
             QTest::qWaitFor([&] { return window->Scene().Points.data() != before; }, 5000));
       }},
  };
  for (const auto& [name, fill] : fillings) {
    SCOPED_TRACE(name);
    Click(DrawnAt(0));
    ASSERT_TRUE(window->FirstPick());
    fill();
    EXPECT_FALSE(window->FirstPick());
    EXPECT_TRUE(window->PickText().isEmpty());
    EXPECT_FALSE(Description().contains(QLatin1Char('\n'))) << Description().toStdString();
  }
}

// ---- The keys and the facts -------------------------------------------------------------------

TEST_F(PickTest, CopyKeys_PutTheLabelAndTheFactsOnTheClipboard) {
  ASSERT_NO_FATAL_FAILURE(OpenAndWait("salle.xyz", ThreePoints));
  // With nothing picked there is nothing to copy: the clipboard keeps what it had.
  QApplication::clipboard()->setText(QStringLiteral("avant"));
  QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("avant"));
  Click(DrawnAt(2));
  Click(DrawnAt(0), Qt::ShiftModifier);
  ASSERT_TRUE(window->SecondPick());
  QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), window->PickText());
  EXPECT_TRUE(window->PickText().startsWith(QStringLiteral("n° 3 : X -4.000000")));

  TFactsDialog* dialog = OpenFactsDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->findChild<QPushButton*>(QStringLiteral("SpCopier"))->click();
  EXPECT_EQ(QApplication::clipboard()->text(), dialog->Facts());
  dialog->close();
}

TEST_F(PickTest, Facts_CtrlIShowsTheOpenedFilesFactsAndAShapesOwn) {
  ASSERT_NO_FATAL_FAILURE(OpenAndWait("salle.xyz", ThreePoints));
  // Turned since it was read, the box still reads in the file's own values.
  window->SpY90Click();
  TFactsDialog* dialog = OpenFactsDialog();
  ASSERT_NE(dialog, nullptr);
  const QString facts = dialog->Facts();
  for (const QString& line :
       {QStringLiteral("Nom : salle.xyz"),
        QStringLiteral("Chemin : ") + appDir.filePath("salle.xyz"),
        QStringLiteral("Format : XYZ texte"),
        QStringLiteral("  X : min -4.000000 ; max 10.000000 ; taille 14.000000"),
        QStringLiteral("  Z : min -3.000000 ; max 30.000000 ; taille 33.000000")})
    EXPECT_TRUE(facts.split(QLatin1Char('\n')).contains(line)) << line.toStdString() << "\nin\n"
                                                               << facts.toStdString();
  dialog->close();
  QCoreApplication::processEvents();

  // A shape names itself; the menu's entry opens the same dialog.
  Control<QToolButton>("SpObj2")->click();
  Control<QAction>("AcInformations")->trigger();
  dialog = nullptr;
  for (TFactsDialog* d : window->findChildren<TFactsDialog*>())
    if (d->isVisible()) dialog = d;
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(
      dialog->Facts().startsWith(QStringLiteral("Nom : ") + Control<QToolButton>("SpObj2")->text()))
      << dialog->Facts().toStdString();
  EXPECT_FALSE(dialog->Facts().contains(QStringLiteral("Format")));
  dialog->close();
}

}  // namespace
