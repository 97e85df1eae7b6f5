// The picture by hand: drag to turn, proportional zoom, fit, reload, export, copy and the
// picture's context menu, through the real window.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "scene/fit.h"
#include "scene/geometry.h"
#include "shapes/cubes.h"
#include "window_fixture.h"

namespace {

// Half a degree in radians. A drag is checked as pixels times this value, so 40 pixels give 40 *
// pi / 360, about 0.349 radians or 20 degrees.
constexpr double HalfDegree = std::numbers::pi / 360.0;

// The tests send real mouse, wheel and key events to the window, or trigger its named actions.
// They copy the scene beforehand, work out the expected table from that copy with Turned or the
// core's own functions, and compare. Where the drawing matters too, the picture must match a
// separate render of the same scene with no differing pixel.
class PictureTest : public WindowTest {
 protected:
  // Keys reach their actions only in the active window.
  void SetUp() override {
    // The base set-up has to come first, since the next lines already use window.
    WindowTest::SetUp();
    window->activateWindow();
    // A fatal failure here keeps the test body from running, so no key test goes on in an inactive
    // window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  // Sends one wheel event at a fixed point of the picture. The delta counts in eighths of a
  // degree, 120 being one notch of a common wheel. sendEvent returns only after the event is
  // handled, so the caller can check the result on its next line.
  void Wheel(int delta, Qt::KeyboardModifiers modifiers) {
    QWheelEvent event(QPointF(50, 50), Img()->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Img(), &event);
  }
  QAction* Action(const char* name) const { return Control<QAction>(name); }
};

// The signs matter: a move to the right is a negative first angle of Turned, about Y, and a move
// up is a positive second one, about X.
TEST_F(PictureTest, Drag_TurnsHalfADegreePerPixelAsTheArrowButtonsDo) {
  const lumivex::TScene start = window->Scene();
  Drag({100, 100}, {140, 100});  // 40 pixels right: 20 degrees as "Y+" turns
  EXPECT_TRUE(CloseTables(window->Scene(), Turned(start, -40 * HalfDegree, 0.0)));
  // The second drag is measured from the scene as it now stands, so each comparison covers one
  // turn only.
  const lumivex::TScene afterRight = window->Scene();
  Drag({140, 100}, {140, 70});  // 30 pixels up: 15 degrees as "X-" turns
  EXPECT_TRUE(CloseTables(window->Scene(), Turned(afterRight, 0.0, 30 * HalfDegree)));
  EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(window->Scene(), {})), 0);

  // With Shift, right turns as "Z+" does and up does nothing.
  const lumivex::TScene beforeShift = window->Scene();
  // 20 pixels right and 50 up. The expected table has only the 10 degrees about Z, so any use of
  // the 50 vertical pixels would show up as a difference.
  Drag({10, 300}, {30, 250}, Qt::ShiftModifier);
  EXPECT_TRUE(CloseTables(window->Scene(), Turned(beforeShift, 0.0, 0.0, -20 * HalfDegree)));
}

TEST_F(PictureTest, Drag_GathersMovesIntoOneTurnAndKeepsNoneBehind) {
  const lumivex::TScene start = window->Scene();
  // The button stays down from here to the release below, so the checks in between look at a drag
  // still under way.
  Press({200, 200});
  // A burst of moves with no chance for the window to draw in between: nothing is turned yet.
  for (int k = 1; k <= 50; ++k) Move({200 + k, 200 - k / 2});
  // The comparison is with the untouched start: the loop never went back to the event loop, so the
  // gathered turn had no chance to be applied.
  EXPECT_TRUE(SameTable(window->Scene(), start));
  EXPECT_EQ(Img()->cursor().shape(), Qt::ClosedHandCursor);
  // The gathered moves become one turn, about Y and then X, within a frame.
  QTest::qWait(100);
  // The last move is at (250, 175), which is 50 pixels right and, as 50 / 2 is 25, 25 up: 25
  // degrees about Y, then 12.5 about X. Turns about different axes do not commute, so fifty small
  // turns one after another would end in another table.
  const lumivex::TScene turned = Turned(start, -50 * HalfDegree, 25 * HalfDegree);
  EXPECT_TRUE(CloseTables(window->Scene(), turned));
  // The release adds its own last move and ends the drag at once.
  Release({240, 175});
  // From (250, 175) to (240, 175) is 10 pixels back to the left, hence a positive angle of 5
  // degrees. There is no wait before this check, so the release itself must apply the turn.
  EXPECT_TRUE(CloseTables(window->Scene(), Turned(turned, 10 * HalfDegree, 0.0)));
  EXPECT_NE(Img()->cursor().shape(), Qt::ClosedHandCursor);
  // A context menu in the middle of a drag ends it with what was moved so far.
  const lumivex::TScene beforeMenu = window->Scene();
  Press({100, 100});
  // These 4 pixels are still waiting when the menu event arrives, and must be applied by it rather
  // than lost or left for a later frame.
  Move({104, 100});
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(104, 100),
                         Img()->mapToGlobal(QPoint(104, 100)));
  QApplication::sendEvent(Img(), &menu);
  EXPECT_TRUE(CloseTables(window->Scene(), Turned(beforeMenu, -4 * HalfDegree, 0.0)));
  EXPECT_NE(Img()->cursor().shape(), Qt::ClosedHandCursor);
  window->PictureMenu()->hide();
  // Moves without the button held turn nothing.
  const lumivex::TScene released = window->Scene();
  // No release was sent after the last press, so the menu alone must have ended the drag. A drag
  // still held would take this as a move of 196 pixels right and 200 down, and the wait gives such
  // a turn time to appear.
  Mouse(QEvent::MouseMove, {300, 300}, Qt::NoButton, Qt::NoButton);
  QTest::qWait(50);
  EXPECT_TRUE(SameTable(window->Scene(), released));
}

TEST_F(PictureTest, Drag_StopsARunningRotationAtThePressAndTracesWhenTracing) {
  window->ToggleAutoRotation(lumivex::TAutoAxis::YPlus);
  // -1 means that no timer runs. Without this check the test would also pass if the rotation had
  // never started.
  ASSERT_NE(RunningTimer(), -1);
  Press({50, 50});
  // Checked before the release and without any move, so it is the press that stops the rotation.
  ExpectIdle();
  Release({50, 50});

  Control<QCheckBox>("CkTrace")->setChecked(true);
  // The mark lies in the picture itself, so it survives only if the drag draws over the old
  // picture without clearing it first.
  MarkCorner();
  Drag({50, 50}, {60, 50});
  EXPECT_TRUE(CornerStillMarked());
}

TEST_F(PictureTest, Zoom_CtrlWheelAndKeysScaleWhileThePlainWheelStillSteps) {
  Control<QToolButton>("SpObj2")->click();  // zoom 30
  // One notch up with Ctrl multiplies by 1.1, so 30 becomes 33. The two notches down in the next
  // event divide twice, and the plain notch after them adds 1.
  Wheel(120, Qt::ControlModifier);
  EXPECT_EQ(Text("EdZoom"), "33.00");
  Wheel(-240, Qt::ControlModifier);
  EXPECT_EQ(Text("EdZoom"), "27.27");  // 33 / 1.1 / 1.1
  Wheel(120, Qt::NoModifier);
  EXPECT_EQ(Text("EdZoom"), "28.27");
  Action("AcZoomAvant")->trigger();
  // The expected value repeats the steps in the order they were made, so its rounding follows that
  // of the window: about 27.27, plus 1, times 1.1, is about 31.1.
  EXPECT_DOUBLE_EQ(window->Scene().Zoom, (30.0 * 1.1 / 1.1 / 1.1 + 1.0) * 1.1);
  EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(window->Scene(), {})), 0);
  // About 85 divisions by 1.1 bring 31.1 down to 0.01, so 200 go well past the floor and show that
  // the zoom stays on it exactly.
  for (int k = 0; k < 200; ++k) Action("AcZoomArriere")->trigger();
  EXPECT_EQ(window->Scene().Zoom, 0.01);
  EXPECT_EQ(Text("EdZoom"), "0.01");

  // The keys themselves reach the actions.
  QTest::keyClick(window.get(), Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_EQ(Text("EdZoom"), "0.01");  // 0.011
  // With two decimals the field reads 0.01 both before and after the key, so only the scene's own
  // zoom shows that the key arrived.
  EXPECT_DOUBLE_EQ(window->Scene().Zoom, 0.011);
  QTest::keyClick(window.get(), Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(window->Scene().Zoom, 0.01);
}

TEST_F(PictureTest, Zoom_PlainStepFromAFittedZoomStopsAtTheFloor) {
  // A value that steps of 1 do not reach: 1.004 - 1 would be 0.004, below the floor, so the step
  // must end at 0.01 instead.
  window->Scene().Zoom = 1.004;
  window->SpMoinsClick();
  EXPECT_EQ(window->Scene().Zoom, 0.01);
  EXPECT_EQ(Text("EdZoom"), "0.01");
  window->SpMoinsClick();  // the guard
  EXPECT_EQ(window->Scene().Zoom, 0.01);
}

// A fit to subnormal points gives the largest double as the zoom: the field, and the picture's
// description that reads it, show it in a form that fits, and no zoom command makes it infinite.
TEST_F(PictureTest, Zoom_TheLargestZoomIsShownShortAndNoCommandMakesItInfinite) {
  // A reference, not a copy: the points written below are those the fit works on, and later reads
  // of the zoom see what each command did.
  lumivex::TScene& scene = window->Scene();
  // 5e-324 is the smallest positive double. The two points are about 1e-323 apart, and dividing an
  // ordinary length by that overflows to infinity, so the fit has to hold its result at DBL_MAX.
  scene.Points[0] = {5e-324, 0, 0, 0};
  scene.Points[1] = {-5e-324, 0, 0, 1};
  scene.PointCount = 2;
  Control<QComboBox>("CbAngle")->setCurrentIndex(0);
  Action("AcAjuster")->trigger();
  ASSERT_EQ(scene.Zoom, DBL_MAX);
  EXPECT_EQ(Text("EdZoom"), "1.80e+308");
  EXPECT_TRUE(window->PictureDescription().endsWith(QStringLiteral(", zoom 1.80e+308")))
      << window->PictureDescription().toStdString();
  // Multiplying DBL_MAX by 1.1 would give infinity, while adding 1 changes nothing, as
  // neighbouring doubles of this size lie far more than 1 apart. All four ways up must leave the
  // zoom as it is.
  Action("AcZoomAvant")->trigger();
  window->SpPlusClick();
  Wheel(120, Qt::ControlModifier);
  Wheel(120, Qt::NoModifier);
  EXPECT_EQ(scene.Zoom, DBL_MAX);
  EXPECT_EQ(Text("EdZoom"), "1.80e+308");
  Action("AcZoomArriere")->trigger();
  // Zooming out still works from the limit and is an ordinary division, about 1.634e308.
  EXPECT_EQ(scene.Zoom, DBL_MAX / 1.1);
  EXPECT_EQ(Text("EdZoom"), "1.63e+308");
  EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(scene, {})), 0);
}

TEST_F(PictureTest, Fit_CentresAndFitsAndDoesNothingWithoutPoints) {
  Control<QToolButton>("SpObj6")->click();
  lumivex::TScene expected = window->Scene();
  // Moving the points off centre gives the centring something to do.
  for (std::uint32_t i = 0; i < expected.PointCount; ++i) expected.Points[i].X += 100.0;
  // The window gets the shifted points before they are fitted. The copy is then fitted by the core
  // directly, and the key must bring the window to the same table and zoom.
  window->Scene() = expected;
  lumivex::CentreAndFit(expected, Control<QComboBox>("CbAngle")->currentIndex());
  // F is a plain letter key, so it is sent to the picture, with the focus there.
  Img()->setFocus();
  QTest::keyClick(Img(), Qt::Key_F);
  EXPECT_TRUE(SameTable(window->Scene(), expected));
  EXPECT_EQ(window->Scene().Zoom, expected.Zoom);
  EXPECT_EQ(Text("EdZoom"), QString::fromStdString(lumivex::FormatFixed(expected.Zoom, 2)));
  EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(window->Scene(), {})), 0);

  // With tracing the old picture stays under the fitted one.
  Control<QCheckBox>("CkTrace")->setChecked(true);
  MarkCorner();
  Action("AcAjuster")->trigger();
  EXPECT_TRUE(CornerStillMarked());

  window->Scene().PointCount = 0;
  // With no points there is no extent to fit to, so a zoom set by hand must come through
  // unchanged.
  window->Scene().Zoom = 3.0;
  Action("AcAjuster")->trigger();
  EXPECT_EQ(window->Scene().Zoom, 3.0);
}

TEST_F(PictureTest, Fit_UsesTheAngleOfTheList) {
  // Deep in Z and flat in Y: at 0 degrees Z runs along X alone, at 45 it spreads over both axes,
  // so the two fits differ.
  lumivex::TScene& scene = window->Scene();
  const lumivex::TPoint3D points[] = {{0, 0, -100, 0}, {0, 0, 100, 1}, {1, 1, 0, 2}};
  std::copy(std::begin(points), std::end(points), scene.Points.begin());
  scene.PointCount = 3;
  auto* angles = Control<QComboBox>("CbAngle");
  // findText gives -1 when the entry is missing, which the next line turns into a failure before
  // it is used as an index.
  const int at45 = angles->findText(QStringLiteral("45"));
  ASSERT_GE(at45, 0);
  angles->setCurrentIndex(at45);
  // Both copies are taken before any fit, because CentreAndFit changes the scene it is given.
  lumivex::TScene expected = scene, atZero = scene;
  lumivex::CentreAndFit(expected, at45);
  lumivex::CentreAndFit(atZero, 0);
  // If both angles gave the same zoom, the checks below could not tell which one the command used.
  ASSERT_NE(expected.Zoom, atZero.Zoom);

  Action("AcAjuster")->trigger();
  EXPECT_EQ(scene.Zoom, expected.Zoom);
  EXPECT_EQ(Text("EdZoom"), QString::fromStdString(lumivex::FormatFixed(expected.Zoom, 2)));
  lumivex::TDrawOptions options;
  // The window draws at the angle chosen in the list, so the comparison render needs the same
  // index.
  options.AngleIndex = at45;
  EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(scene, options)), 0);
}

TEST_F(PictureTest, Reload_GivesTheUnturnedSetOfTheLastSourceBack) {
  Control<QToolButton>("SpObj2")->click();
  const lumivex::TScene knot = window->Scene();
  // The drag turns the points and the step changes the zoom, so the reload has both to undo.
  Drag({10, 10}, {60, 30});
  window->SpPlusClick();
  QTest::keyClick(window.get(), Qt::Key_F5);
  EXPECT_TRUE(SameTable(window->Scene(), knot));
  EXPECT_EQ(Text("EdZoom"), "30.00");

  // A model button whose file is missing leaves the knot as the source.
  Control<QToolButton>("SpObjet10")->click();
  // The one message shows that the click really failed. The count is checked again after the
  // reload, which must not try the missing file and complain a second time.
  ASSERT_EQ(messages.size(), 1);
  window->SpRotXPlusClick();
  Action("AcRecharger")->trigger();
  EXPECT_TRUE(SameTable(window->Scene(), knot));
  EXPECT_EQ(messages.size(), 1);
}

TEST_F(PictureTest, Reload_ReadsAnOpenedFileAgainButNotOneThatFailed) {
  WriteAppFile(QStringLiteral("scan.xyz"), "10 20 30\n14 20 30\n10 26 30\n");
  // Opening goes on after OpenPointFile returns, so the helper waits up to 20 seconds for it to
  // end. The assertion inside leaves only the lambda: on a timeout the failure is recorded, but
  // the test goes on.
  const auto open = [&](const char* name) {
    window->OpenPointFile(
        QFile::encodeName(appDir.filePath(QString::fromLatin1(name))).toStdString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsOpening(); }, 20000));
  };
  open("scan.xyz");
  const lumivex::TScene opened = window->Scene();
  ASSERT_EQ(opened.PointCount, 3u);
  open("missing.xyz");  // fails with its message and leaves the scan as the source
  ASSERT_EQ(messages.size(), 1);
  window->SpRotZplusClick();
  Action("AcRecharger")->trigger();
  // Reloading a file is waited for like opening one, since the scene may not be back yet when
  // trigger returns.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsOpening(); }, 20000));
  EXPECT_TRUE(SameTable(window->Scene(), opened));
  EXPECT_EQ(window->Scene().Zoom, opened.Zoom);
  EXPECT_EQ(messages.size(), 1);
}

TEST_F(PictureTest, Reload_DrawsTheSameCubesAndLeavesTheGeneratorWhereItWas) {
  // This generator has to start in the same state as the window's. Each click on the button is
  // then matched by one FillCubes here, in step.
  std::mt19937 generator = lumivex::MakeCubeGenerator();
  lumivex::TScene expected = window->Scene();
  Control<QToolButton>("SpObjet7")->click();
  Control<QToolButton>("SpObjet7")->click();
  lumivex::FillCubes(expected, generator);
  lumivex::FillCubes(expected, generator);
  const lumivex::TScene second = window->Scene();
  EXPECT_TRUE(SameTable(second, expected));
  window->SpRotXPlusClick();
  Action("AcRecharger")->trigger();
  // Reloading twice shows that a reload does not use up random numbers: otherwise the second one
  // would draw other cubes.
  Action("AcRecharger")->trigger();
  EXPECT_TRUE(SameTable(window->Scene(), second));
  EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(window->Scene(), {})), 0);
  // The third click must match the third fill. Had the reloads moved the window's generator on, or
  // left it set back, the two would now differ.
  Control<QToolButton>("SpObjet7")->click();
  lumivex::FillCubes(expected, generator);
  EXPECT_TRUE(SameTable(window->Scene(), expected));
}

TEST_F(PictureTest, Export_WritesThePictureInTheFormatOfItsExtension) {
  struct TCase {
    const char* Chosen;
    const char* Written;
    const char* Format;
  };
  const TCase cases[] = {{"picture.png", "picture.png", "png"},
                         {"photo.JPG", "photo.JPG", "jpeg"},
                         {"plain.bmp", "plain.bmp", "bmp"},
                         // The name chosen is the name written, as PNG when its extension
                         // names no other format.
                         {"nothing", "nothing", "png"},
                         {"unknown.tiff", "unknown.tiff", "png"}};
  for (const TCase& c : cases) {
    // The function takes the place of the file dialog. It refers to the loop's current case, which
    // is fine as the action runs within the same pass.
    window->AskImagePath = [&] { return appDir.filePath(QString::fromLatin1(c.Chosen)); };
    Action("AcEnregistrerImage")->trigger();
    QImageReader reader(appDir.filePath(QString::fromLatin1(c.Written)));
    EXPECT_EQ(reader.format(), c.Format) << c.Chosen;
    // Brought to one pixel layout, so that the comparison is about colours and not about how each
    // format stores them.
    const QImage read = reader.read().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(read.size(), QSize(636, 600)) << c.Chosen;
    // JPEG loses detail, so its pixels cannot be expected to match. For that case only the format
    // and the size are checked.
    if (c.Format != std::string("jpeg")) {
      EXPECT_EQ(DifferingPixels(read, Picture()), 0) << c.Chosen;
    }
  }
  EXPECT_TRUE(messages.isEmpty());

  // The folder does not exist, so the writing must fail. The message names the file without its
  // path.
  window->AskImagePath = [&] { return appDir.filePath(QStringLiteral("no/such/folder/a.png")); };
  Action("AcEnregistrerImage")->trigger();
  EXPECT_EQ(messages, QStringList{"Erreur en enregistrement de l'image \"a.png\"."});
  // An empty path stands for a cancelled dialog: no further message may appear, so the count stays
  // at 1.
  window->AskImagePath = [] { return QString(); };  // cancelled
  Action("AcEnregistrerImage")->trigger();
  EXPECT_EQ(messages.size(), 1);
}

TEST_F(PictureTest, Copy_PutsAPictureOnTheClipboardThatLaterDrawingsLeaveAlone) {
  // copy() makes an image with pixels of its own, which later drawing cannot reach.
  const QImage before = Picture().copy();
  Img()->setFocus();
  QTest::keyClick(Img(), Qt::Key_C, Qt::ControlModifier);
  window->SpRotYPlusClick();
  // The turn must really have changed the picture, or the comparison with the clipboard would
  // prove nothing.
  ASSERT_NE(DifferingPixels(Picture(), before), 0);
  const QImage copied = QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(DifferingPixels(copied, before), 0);

  // In a text field the key copies the field's text and leaves the picture where it was.
  auto* zoom = Control<QLineEdit>("EdZoom");
  zoom->setFocus();
  zoom->selectAll();
  QTest::keyClick(zoom, Qt::Key_C, Qt::ControlModifier);
  // The same key went to the picture action above. With the focus in the field, the field has to
  // take it first.
  EXPECT_EQ(QApplication::clipboard()->text(), zoom->text());
}

// The entries by object name, a line as "|", the submenu's entries after it in brackets.
QStringList MenuLayout(const QMenu* menu) {
  QStringList layout;
  for (const QAction* action : menu->actions()) {
    if (action->isSeparator()) {
      layout << QStringLiteral("|");
      continue;
    }
    layout << action->objectName();
    // A submenu adds two items to the list: its own name, then its entries joined by spaces in one
    // string. The call is recursive, so a line inside a submenu shows as "|" within the brackets.
    if (const QMenu* sub = QMenu::menuInAction(action))
      layout << QStringLiteral("[") + MenuLayout(sub).join(QLatin1Char(' ')) + QStringLiteral("]");
  }
  return layout;
}

TEST_F(PictureTest, ContextMenu_HoldsTheFilesTheViewAndTheLookInThreeGroupsOfNamedActions) {
  // The lists are compared in order, so adding, moving or renaming an entry of the menu means
  // changing this one too.
  EXPECT_EQ(MenuLayout(window->PictureMenu()),
            (QStringList{"AcOuvrir",
                         "AcSauverSous",
                         "AcCourbe",
                         "AcEnregistrerImage",
                         "AcCopierImage",
                         "AcSuivre",
                         "AcInformations",
                         "|",
                         "AcAjuster",
                         "AcRecharger",
                         "AcZoomAvant",
                         "AcZoomArriere",
                         "AcMoletteProportionnelle",
                         "AcPerspective",
                         "AcMasquerCaches",
                         "AcAxes",
                         "AcBoite",
                         "AcVues",
                         "[AcDeFace AcDeDessus AcDeCote]",
                         "|",
                         "AcCouleurs",
                         "[AcTeintes AcCouleursFichier AcSelonHauteur AcSelonIntensite]",
                         "AcTaillePoints",
                         "[AcTaille1 AcTaille2 AcTaille3 AcTaille4 AcTaille5 AcTaille6 AcTaille7 "
                         "AcTaille8 AcTaille9 | AcPointsPlusPetits AcPointsPlusGros]"}));
  const auto* colours = Control<QMenu>("MnCouleurs");
  EXPECT_EQ(colours->title(), QStringLiteral("Couleurs"));
  EXPECT_EQ(colours->menuAction()->text(), QStringLiteral("Couleurs"));
  QStringList texts;
  for (const QAction* action : colours->actions()) {
    texts << action->text();
    EXPECT_TRUE(action->isCheckable()) << action->objectName().toStdString();
    // Fatal, because the next line reads through the pointer.
    ASSERT_NE(action->actionGroup(), nullptr) << action->objectName().toStdString();
    EXPECT_EQ(action->actionGroup()->exclusionPolicy(), QActionGroup::ExclusionPolicy::Exclusive);
    // All entries share the first one's group. Being exclusive, it keeps two ways of colouring
    // from being checked at once.
    EXPECT_EQ(action->actionGroup(), colours->actions().first()->actionGroup());
  }
  EXPECT_EQ(texts, (QStringList{"Teintes", "Couleurs du fichier", "Selon la hauteur",
                                QString::fromUtf8("Selon l'intensité")}));
  // The keys of the menu's commands are those they always had.
  const std::pair<const char*, QKeySequence> keys[] = {
      {"AcOuvrir", QKeySequence(Qt::CTRL | Qt::Key_O)},
      {"AcSauverSous", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
      {"AcCourbe", QKeySequence(Qt::CTRL | Qt::Key_K)},
      {"AcEnregistrerImage", QKeySequence(Qt::CTRL | Qt::Key_E)},
      {"AcCopierImage", QKeySequence(QKeySequence::Copy)},
      {"AcSuivre", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)},
      {"AcInformations", QKeySequence(Qt::CTRL | Qt::Key_I)},
      {"AcAjuster", QKeySequence(Qt::Key_F)},
      {"AcRecharger", QKeySequence(Qt::Key_F5)},
      {"AcZoomAvant", QKeySequence(Qt::CTRL | Qt::Key_Plus)},
      {"AcZoomArriere", QKeySequence(Qt::CTRL | Qt::Key_Minus)},
  };
  for (const auto& [name, key] : keys) EXPECT_EQ(Action(name)->shortcut(), key) << name;
}

TEST_F(PictureTest, ContextMenu_ListsTheCommandsWithoutButtonsWithTheirKeys) {
  QStringList texts;
  for (const QAction* action : window->PictureMenu()->actions()) {
    if (action->isSeparator()) continue;
    // Added before the exceptions below, so the texts hold the submenus and the wheel's option as
    // well.
    texts << action->text();
    // A submenu is no command: its entries are. The wheel's option is about the mouse alone.
    if (QMenu::menuInAction(action) != nullptr ||
        action->objectName() == QLatin1String("AcMoletteProportionnelle"))
      continue;
    EXPECT_FALSE(action->shortcut().isEmpty()) << action->text().toStdString();
    // Qt can hide shortcuts in context menus, so a key being set does not mean that the user sees
    // it there.
    EXPECT_TRUE(action->isShortcutVisibleInContextMenu());
  }
  for (const char* text :
       {"Ouvrir un fichier de points…", "Enregistrer les points sous…", "Enregistrer l'image…",
        "Copier l'image", "Ajuster à la fenêtre", "Recharger"})
    EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;

  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20),
                          Img()->mapToGlobal(QPoint(20, 20)));
  QApplication::sendEvent(Img(), &event);
  // Visible as soon as sendEvent returns, so the menu must open without blocking its caller. One
  // that ran its own event loop would hold the test up here.
  EXPECT_TRUE(window->PictureMenu()->isVisible());
  // Closed in between, so that the next check shows Shift+F10 opening the menu by itself.
  window->PictureMenu()->hide();
  Img()->setFocus();
  QTest::keyClick(Img(), Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_TRUE(window->PictureMenu()->isVisible());
  window->PictureMenu()->hide();
}

}  // namespace
