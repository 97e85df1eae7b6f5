// The view through the real window: the picture that grows with it, the pan, the zoom about the
// pointer, and the commands that choose how the set is seen, with what the settings keep. Every
// test has a settings file of its own, fresh at its start.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMenu>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <functional>

#include "render/background.h"
#include "render/point_colours.h"
#include "scene/fit.h"
#include "scene/pan.h"
#include "scene/standard_views.h"
#include "settings.h"
#include "window_fixture.h"

namespace {

// Fixture for the tests that depend on what the settings hold. googletest builds a new fixture
// object for each test, so settingsHome is a new empty directory each time and nothing one test
// keeps can reach the next.
class ViewTest : public WindowTest {
 protected:
  void SetUp() override {
    UseFreshSettings();
    // The settings path must be redirected before the base sets up: QSettings::setPath changes
    // nothing for QSettings objects that already exist, so a window made earlier would read the
    // shared settings.
    WindowTest::SetUp();
    window->activateWindow();
    // Focus and shortcuts need an active window. Without this wait the key tests would depend on
    // how quickly the platform activates it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  void TearDown() override {
    // The base goes first, while the path still points at this test's directory, so anything
    // written during the teardown stays out of the shared settings.
    WindowTest::TearDown();
    // Back to the scratch home of every window test.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
  }
  void UseFreshSettings() {
    ASSERT_TRUE(settingsHome.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsHome.path());
  }
  // Puts `content` in the file QSettings reads for its native format, the organisation's folder
  // and then the application's .conf under the path set above. It has to run before the window
  // that is to read it is made.
  void WriteSettings(const QByteArray& content) const {
    ASSERT_TRUE(QDir(settingsHome.path()).mkpath(QStringLiteral("lumivex3d")));
    QFile file(settingsHome.filePath(QStringLiteral("lumivex3d/lumivex3d.conf")));
    // WriteOnly truncates, so a second call in the same test replaces the whole file and no key of
    // the first content is left.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes may still be in QFile's buffer here. The destructor closes and flushes the file at
    // the end of this method, before a caller can make its window.
    ASSERT_EQ(file.write(content), content.size());
  }
  // A window made now, shown and active, reading the settings as they are.
  std::unique_ptr<TWdMain> FreshWindow() {
    // The caller owns the window, and it lives beside the fixture's own. Helpers such as Action()
    // keep looking in the fixture's window, so the tests search this one with findChild.
    auto fresh = std::make_unique<TWdMain>();
    fresh->ShowMessage = [](const TMessage&) {};
    fresh->show();
    fresh->activateWindow();
    // EXPECT and not ASSERT: the ASSERT macros return without a value, which does not compile in a
    // function that returns one.
    EXPECT_TRUE(QTest::qWaitForWindowActive(fresh.get()));
    return fresh;
  }

  QAction* Action(const char* name) const { return Control<QAction>(name); }
  void KeyAtPicture(QKeyCombination key) const {
    // The focus comes first because the picture's keys work only while the picture has it; the
    // same key sent to another control does nothing there.
    Img()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(Img(), key.key(), key.keyboardModifiers());
  }
  void Wheel(QPoint at, int delta, Qt::KeyboardModifiers modifiers) const {
    // The delta is the angle in eighths of a degree, so 120 is one notch of an ordinary wheel and
    // a negative value turns it the other way. The pixel delta stays empty, as for a wheel without
    // one.
    QWheelEvent event(QPointF(at), Img()->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Img(), &event);
  }
  // A press, two moves and the release of `button`, with no chance for the window to draw in
  // between: one step of the whole way, at the release.
  void ButtonDrag(Qt::MouseButton button, QPoint from, QPoint to,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
    // A Qt mouse event names both the button that changed and the buttons held after it. The press
    // has `button` in both places, the moves have it as held alone, and the release has it as
    // changed with none held.
    Mouse(QEvent::MouseButtonPress, from, button, button, modifiers);
    // The stop halfway makes the drag two moves, so a pan that counted the last move alone would
    // come out short: from (100, 100) to (160, 130) it passes (130, 115) and must still give (60,
    // 30).
    Mouse(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, button, modifiers);
    Mouse(QEvent::MouseMove, to, Qt::NoButton, button, modifiers);
    Mouse(QEvent::MouseButtonRelease, to, button, Qt::NoButton, modifiers);
  }
  // Where point i of the table was drawn at the last drawing.
  lumivex::TPixel DrawnAt(std::uint32_t i) const {
    // The pan is added here to the stored screen point, with the picture's centre as reference.
    // The index is not checked, so i must be below the scene's PointCount.
    const lumivex::TScene& scene = window->Scene();
    return lumivex::PannedPixel(scene.ScreenPoints[i], lumivex::PictureCentre(scene), scene.Pan);
  }

  QTemporaryDir settingsHome;
};

// What the core draws for the window's scene on a picture of its own size, background first.
QImage CoreDrawing(const TWdMain& w, const QSize& size) {
  // A new QImage of a given size has uninitialised pixels, so the background has to cover it
  // before the points are drawn, or a comparison would meet random values.
  QImage image(size, QImage::Format_RGB32);
  lumivex::TCanvas canvas = CanvasOver(image);
  // A copy, so that drawing here cannot change the scene the window goes on using.
  lumivex::TScene scene = w.Scene();
  lumivex::DrawBackground(scene, canvas, 0);
  lumivex::DrawScene(scene, canvas, {});
  return image;
}

// ---- The commands -----------------------------------------------------------------------------

// Every new command, a row each: its key, its text in the picture's menu and what it does to the
// scene and the settings. The rows run in order on one window, first by the key and then by the
// menu entry, so the state each leaves is the next row's start.
TEST_F(ViewTest, Commands_EachKeyAndMenuEntryRunsItsCommand) {
  using TProbe = std::function<QString(const TWdMain&)>;
  const auto kind = [](const TWdMain& w) {
    return w.Scene().View.Kind == lumivex::TViewKind::Perspective ? QStringLiteral("perspective")
                                                                  : QStringLiteral("oblique");
  };
  const auto flag = [](bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); };
  const TProbe hide = [flag](const TWdMain& w) { return flag(w.Scene().View.HideHidden); };
  const TProbe axes = [flag](const TWdMain& w) { return flag(w.Scene().View.Axes); };
  const TProbe box = [flag](const TWdMain& w) { return flag(w.Scene().View.Box); };
  const TProbe size = [](const TWdMain& w) { return QString::number(w.Scene().View.PointSize); };
  // Names the standard view whose rotation equals the scene's total rotation exactly, and gives
  // "other" when none of the three does.
  const TProbe turn = [](const TWdMain& w) {
    for (const auto& [view, name] : {std::pair{lumivex::TStandardView::Front, "front"},
                                     {lumivex::TStandardView::Top, "top"},
                                     {lumivex::TStandardView::Side, "side"}})
      if (w.Scene().TotalRotation == lumivex::StandardViewRotation(view))
        return QString::fromLatin1(name);
    return QStringLiteral("other");
  };
  // Reads four settings into one string, with "-" for a key never written. That tells a value left
  // alone from one stored as false: after the first switch to perspective the string is "true - -
  // -".
  const TProbe setting = [](const TWdMain&) {
    return QStringLiteral("%1 %2 %3 %4")
        .arg(ReadString(SettingKey::Perspective, QStringLiteral("-")),
             ReadString(SettingKey::HideOblique, QStringLiteral("-")),
             ReadString(SettingKey::HidePerspective, QStringLiteral("-")),
             ReadString(SettingKey::PointSize, QStringLiteral("-")));
  };
  // One command and what is expected of it. Probe turns the window or the settings into a string,
  // compared with AfterKey after the key and with AfterMenu after the menu entry. A row without a
  // key leaves AfterKey unused.
  struct Row {
    const char* Action;
    const char* Text;  // UTF-8
    QKeySequence Key;  // empty: the menu alone
    bool AtPicture;
    TProbe Probe;
    QString AfterKey, AfterMenu;
  };
  // The expected strings follow the state through the table. The point size starts at 1; the
  // greater-than key makes it 2 and the menu 3, then the less-than key 2 and the menu 1. One more
  // step down leaves it at 1, which is what the settings then hold. Moving a row changes what the
  // later ones must expect.
  const QKeySequence none;
  // The point size is kept from its first change on.
  const Row rows[] = {
      {"AcPerspective", "Perspective", QKeySequence(Qt::Key_P), true, kind, "perspective",
       "oblique"},
      // The menu's entry follows the key: on, then off again, in both views.
      {"AcPerspective", "Perspective", QKeySequence(Qt::Key_P), true, setting, "true - - -",
       "false - - -"},
      {"AcMasquerCaches", "Masquer les points cachés", QKeySequence(Qt::Key_H), true, hide, "on",
       "off"},
      {"AcMasquerCaches", "Masquer les points cachés", QKeySequence(Qt::Key_H), true, setting,
       "false true - -", "false false - -"},
      {"AcAxes", "Axes", QKeySequence(Qt::Key_A), true, axes, "on", "off"},
      {"AcBoite", "Boîte englobante", QKeySequence(Qt::Key_B), true, box, "on", "off"},
      {"AcDeDessus", "De dessus", QKeySequence(Qt::CTRL | Qt::Key_7), false, turn, "top", "top"},
      {"AcDeCote", "De côté", QKeySequence(Qt::CTRL | Qt::Key_3), false, turn, "side", "side"},
      {"AcDeFace", "De face", QKeySequence(Qt::CTRL | Qt::Key_1), false, turn, "front", "front"},
      {"AcPointsPlusGros", "Points plus gros", QKeySequence(Qt::Key_Greater), true, size, "2", "3"},
      {"AcPointsPlusPetits", "Points plus petits", QKeySequence(Qt::Key_Less), true, size, "2",
       "1"},
      {"AcPointsPlusPetits", "Points plus petits", QKeySequence(Qt::Key_Less), true, setting,
       "false false - 1", "false false - 1"},
      {"AcTaille9", "9 pixels", none, true, size, "", "9"},
      {"AcTaille1", "1 pixel", none, true, size, "", "1"},
      {"AcMoletteProportionnelle", "Molette proportionnelle", none, true,
       [](const TWdMain&) { return ReadString(SettingKey::ProportionalWheel); }, "", "true"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Action);
    QAction* action = Action(row.Action);
    EXPECT_EQ(action->text(), QString::fromUtf8(row.Text));
    EXPECT_EQ(action->shortcut(), row.Key);
    // The menu shows it, in a submenu or not.
    bool listed = false;
    // A std::function, since the lambda calls itself for the submenus and needs a name to do so.
    // The finding is gathered in `listed`, which stays true once the action has been met at any
    // depth.
    std::function<void(const QMenu*)> find = [&](const QMenu* menu) {
      for (QAction* entry : menu->actions()) {
        listed = listed || entry == action;
        if (const QMenu* sub = QMenu::menuInAction(entry)) find(sub);
      }
    };
    find(window->PictureMenu());
    EXPECT_TRUE(listed);
    if (!row.Key.isEmpty()) {
      // Keys bound to the picture are typed there. The keys of the standard views are typed at a
      // button instead, which shows that they do not need the picture's focus.
      if (row.AtPicture)
        KeyAtPicture(row.Key[0]);
      else {
        Control<QWidget>("SpQuitter")->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(Control<QWidget>("SpQuitter"), row.Key[0].key(),
                        row.Key[0].keyboardModifiers());
      }
      EXPECT_EQ(row.Probe(*window), row.AfterKey) << "by the key";
    }
    // trigger() runs the same action a click on the entry would, without opening the menu. For a
    // command that switches something on and off it undoes what the key has just done.
    action->trigger();
    EXPECT_EQ(row.Probe(*window), row.AfterMenu) << "by the menu";
  }
}

TEST_F(ViewTest, Commands_TheKeysOfThePictureWorkThereAloneAndThoseOfTheViewsEverywhere) {
  Control<QWidget>("SpQuitter")->setFocus(Qt::OtherFocusReason);
  // The key that switches to perspective at the picture is typed at a button here, and the view
  // must stay oblique.
  QTest::keyClick(Control<QWidget>("SpQuitter"), Qt::Key_P);
  EXPECT_EQ(window->Scene().View.Kind, lumivex::TViewKind::Oblique);
  // The keypad's digits with Ctrl are the views too; the plain digits stay the shapes.
  Control<QWidget>("CbAngle")->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(Control<QWidget>("CbAngle"), Qt::Key_7, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(window->Scene().TotalRotation,
            lumivex::StandardViewRotation(lumivex::TStandardView::Top));
  // The plain digit loads a shape of 12567 points and clears the rotation, so the view from above
  // set just before is gone.
  KeyAtPicture(Qt::Key_2);
  EXPECT_EQ(Text("EdPts"), "12567");
  EXPECT_TRUE(window->Scene().TotalRotation.IsIdentity());
}

TEST_F(ViewTest, PointSize_StaysWithinOneToNineAndTheModelsSetItBackToOne) {
  // Twelve steps up from 1 would make 13, so the size must have stopped at 9 on the way.
  for (int k = 0; k < 12; ++k) KeyAtPicture(Qt::Key_Greater);
  EXPECT_EQ(window->Scene().View.PointSize, 9);
  EXPECT_TRUE(Action("AcTaille9")->isChecked());
  // With an exclusive group, checking one size unchecks the previous one, and the menu shows a
  // single current size.
  EXPECT_EQ(Action("AcTaille9")->actionGroup()->exclusionPolicy(),
            QActionGroup::ExclusionPolicy::Exclusive);
  // A curve keeps it; a model, drawn as single pixels, sets it to one.
  Control<QToolButton>("SpObj2")->click();
  EXPECT_EQ(window->Scene().View.PointSize, 9);
  // The size goes back to one although the model's file cannot be read, so the reset does not wait
  // for a successful load.
  Control<QToolButton>("SpObjet10")->click();  // Maya.O3D is missing here: a message
  EXPECT_EQ(window->Scene().View.PointSize, 1);
  EXPECT_TRUE(Action("AcTaille1")->isChecked());
  EXPECT_EQ(ReadString(SettingKey::PointSize), "1");
  // The lower end holds in the same way: three steps down from 1 leave 1.
  for (int k = 0; k < 3; ++k) KeyAtPicture(Qt::Key_Less);
  EXPECT_EQ(window->Scene().View.PointSize, 1);
}

TEST_F(ViewTest, Perspective_KeepsTheZoomAndFFitsThePerspectivePicture) {
  Control<QToolButton>("SpObj2")->click();
  KeyAtPicture(Qt::Key_P);
  EXPECT_EQ(Text("EdZoom"), "30.00");
  // Two copies of the window's scene, fitted here without touching the window: one in perspective
  // and one made oblique. They give the zooms the two fits would choose.
  lumivex::TScene perspective = window->Scene();
  lumivex::TScene oblique = window->Scene();
  oblique.View.Kind = lumivex::TViewKind::Oblique;
  lumivex::CentreAndFit(perspective, 0);
  lumivex::CentreAndFit(oblique, 0);
  // If both fits gave the same zoom, the last check would pass whichever view the key had fitted,
  // so the test stops here in that case.
  ASSERT_NE(perspective.Zoom, oblique.Zoom);
  KeyAtPicture(Qt::Key_F);
  EXPECT_EQ(window->Scene().Zoom, perspective.Zoom);
}

// A near point hides a far one at the same pixel with « Masquer les points cachés », in both
// views and whichever comes first in the table; without it the later point is the one seen.
TEST_F(ViewTest, HiddenPoints_TheNearPointIsSeenInBothViewsAndBothOrders) {
  constexpr std::int32_t NearHue = 0;   // red
  constexpr std::int32_t FarHue = 240;  // blue
  const lumivex::TPalette palette(true, 100, 50);
  Control<QRadioButton>("RdP")->click();
  // The near point is the one with the smaller Z. In the oblique view both have X + Z = 0 and the
  // same Y; in perspective both have X and Y at 0, so their depth does not move them on the
  // picture.
  for (const bool perspective : {false, true}) {
    // At the scene angle 0 the oblique view adds Z to X: (1, z -1) and (-1, z 1) meet. In
    // perspective the two on the Z axis do.
    const lumivex::TPoint3D near = perspective ? lumivex::TPoint3D{0.0, 0.0, -1.0, NearHue}
                                               : lumivex::TPoint3D{1.0, 0.5, -1.0, NearHue};
    const lumivex::TPoint3D far = perspective ? lumivex::TPoint3D{0.0, 0.0, 1.0, FarHue}
                                              : lumivex::TPoint3D{-1.0, 0.5, 1.0, FarHue};
    for (const bool nearFirst : {true, false}) {
      for (const bool hide : {true, false}) {
        SCOPED_TRACE(testing::Message() << (perspective ? "perspective" : "oblique")
                                        << (nearFirst ? ", near first" : ", far first")
                                        << (hide ? ", hidden points hidden" : ", all drawn"));
        // Three tables of the same length, one entry for each point, which must match the count
        // passed below. They are built anew on each round because the call takes them by move.
        lumivex::TPointTables tables{{nearFirst ? near : far, nearFirst ? far : near},
                                     std::vector<float>(2),
                                     std::vector<lumivex::TScreenPoint>(2)};
        window->SetPointTablesForTest(std::move(tables), 2);
        // Triggering flips the state, so it is done only when the state differs from the one
        // wanted. The view is switched first because hiding is kept per view: the switch can
        // change the hiding entry, which is then read as it stands.
        if (Action("AcPerspective")->isChecked() != perspective) Action("AcPerspective")->trigger();
        if (Action("AcMasquerCaches")->isChecked() != hide) Action("AcMasquerCaches")->trigger();
        ASSERT_EQ(window->Scene().View.Kind == lumivex::TViewKind::Perspective, perspective);
        ASSERT_EQ(window->Scene().View.HideHidden, hide);
        // Without this the test could pass with the points side by side, where neither has to hide
        // the other.
        ASSERT_EQ(DrawnAt(0), DrawnAt(1));
        const lumivex::TPixel at = DrawnAt(0);
        // With hiding the near point is seen in either order. Without it the point drawn last
        // covers the first: near then far shows the far hue, far then near shows the near hue.
        const std::int32_t seen = hide || !nearFirst ? NearHue : FarHue;
        EXPECT_EQ(Picture().pixel(static_cast<int>(at.Column), static_cast<int>(at.Row)),
                  palette(seen));
      }
    }
  }
}

// ---- Standard views ---------------------------------------------------------------------------

TEST_F(ViewTest, Views_StopTheRotationKeepTheZoomSetThePanBackAndTurnAsTheCoreDoes) {
  Control<QToolButton>("SpObj2")->click();
  // These two turns, the pan and the running rotation give the command something to undo; from the
  // starting state several of the checks below would prove nothing.
  window->SpRotYPlusClick();
  window->SpX90Click();
  ButtonDrag(Qt::MiddleButton, {100, 100}, {130, 90});
  ASSERT_NE(window->Scene().Pan, lumivex::TPan{});
  window->ToggleAutoRotation(lumivex::TAutoAxis::ZPlus);
  // RunningTimer() gives -1 when no timer runs, so this makes sure there is a rotation to stop.
  ASSERT_NE(RunningTimer(), -1);
  // Copied after the rotation starts and with no wait before the command, so no timer step can
  // move the window's table away from the one the core turns here.
  lumivex::TScene expected = window->Scene();
  lumivex::TurnToStandardView(expected, lumivex::TStandardView::Side);

  Action("AcDeCote")->trigger();
  ExpectIdle();
  EXPECT_TRUE(SameTable(window->Scene(), expected));
  EXPECT_EQ(window->Scene().TotalRotation,
            lumivex::StandardViewRotation(lumivex::TStandardView::Side));
  EXPECT_EQ(window->Scene().Pan, lumivex::TPan{});
  EXPECT_EQ(Text("EdZoom"), "30.00");
  // Compares the pixels as well: a scene that is right in memory but was not drawn again would
  // pass the checks above.
  EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(window->Scene(), {})), 0);
}

// ---- Pan --------------------------------------------------------------------------------------

TEST_F(ViewTest, Pan_AMiddleOrCtrlLeftDragMovesEveryDrawnPointByTheDragAndTurnsNothing) {
  struct Case {
    const char* Name;
    Qt::MouseButton Button;
    Qt::KeyboardModifiers Modifiers;
    QPoint From, To;
  };
  // The pans add up from row to row: (40, -30), then (-10, 30), then (0, 40). Each round therefore
  // compares with the scene as it stood just before its own drag.
  const Case cases[] = {
      {"middle button", Qt::MiddleButton, Qt::NoModifier, {300, 300}, {340, 270}},
      {"Ctrl and left button", Qt::LeftButton, Qt::ControlModifier, {200, 100}, {150, 160}},
      {"back", Qt::MiddleButton, Qt::NoModifier, {10, 10}, {20, 20}},
  };
  for (const Case& c : cases) {
    const lumivex::TScene before = window->Scene();
    std::vector<lumivex::TPixel> drawn;
    // Every 97th point is enough of a sample, and its pixel is noted before the drag because the
    // drawing after it replaces the screen points.
    for (std::uint32_t i = 0; i < before.PointCount; i += 97) drawn.push_back(DrawnAt(i));
    ButtonDrag(c.Button, c.From, c.To, c.Modifiers);
    const QPoint by = c.To - c.From;
    EXPECT_TRUE(SameTable(window->Scene(), before)) << c.Name;
    EXPECT_EQ(window->Scene().TotalRotation, before.TotalRotation) << c.Name;
    EXPECT_EQ(window->Scene().Pan, lumivex::DragPan(before.Pan, by.x(), by.y())) << c.Name;
    // i walks the same points as the loop above while k counts the noted pixels, so drawn[k] is
    // where point i was before. Both steps of 97 must stay equal.
    for (std::uint32_t i = 0, k = 0; i < before.PointCount; i += 97, ++k)
      ASSERT_EQ(DrawnAt(i), (lumivex::TPixel{drawn[k].Column + by.x(), drawn[k].Row + by.y()}))
          << c.Name << ", point " << i;
  }
  EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(window->Scene(), {})), 0);
}

TEST_F(ViewTest, Pan_MovesGatheredWithinAFrameAndAMenuEndsThePan) {
  Mouse(QEvent::MouseButtonPress, {100, 100}, Qt::MiddleButton, Qt::MiddleButton);
  for (int k = 1; k <= 20; ++k)
    Mouse(QEvent::MouseMove, {100 + k, 100}, Qt::NoButton, Qt::MiddleButton);
  // The twenty moves were sent without returning to the event loop, so nothing has been applied
  // yet. The wait below lets the window take them as one step of 20 pixels.
  EXPECT_EQ(window->Scene().Pan, lumivex::TPan{});
  QTest::qWait(100);
  EXPECT_EQ(window->Scene().Pan, (lumivex::TPan{20, 0}));
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(125, 100),
                         Img()->mapToGlobal(QPoint(125, 100)));
  // This move is still waiting when the menu event arrives. A pan of 25 afterwards, and not 20,
  // shows that ending the pan applies what was gathered first.
  Mouse(QEvent::MouseMove, {125, 100}, Qt::NoButton, Qt::MiddleButton);
  QApplication::sendEvent(Img(), &menu);
  EXPECT_EQ(window->Scene().Pan, (lumivex::TPan{25, 0}));
  window->PictureMenu()->hide();
  // The release went to the menu: the next press of the left button turns again.
  const lumivex::TScene before = window->Scene();
  // No release of the middle button was ever sent. The pan must be over all the same, so this left
  // drag changes the table and leaves the pan at (25, 0).
  Drag({100, 100}, {120, 100});
  EXPECT_EQ(window->Scene().Pan, (lumivex::TPan{25, 0}));
  EXPECT_FALSE(SameTable(window->Scene(), before));
}

TEST_F(ViewTest, Pan_GoesBackToNoneAtAFitAReloadAShapeAndAnOpening) {
  // Functions, so that each reset runs inside the loop after its own drag. The opening comes last
  // because the check after the loop expects its three points.
  const std::pair<const char*, std::function<void()>> resets[] = {
      {"Ajuster à la fenêtre", [&] { Action("AcAjuster")->trigger(); }},
      {"Recharger", [&] { Action("AcRecharger")->trigger(); }},
      {"a shape button", [&] { Control<QToolButton>("SpObj3")->click(); }},
      {"a model button", [&] { Control<QToolButton>("SpObj11")->click(); }},
      {"an opening",
       [&] {
         WriteAppFile(QStringLiteral("few.xyz"), "1 2 3\n4 5 6\n-1 0 2\n");
         window->OpenPointFile(QFile::encodeName(appDir.filePath("few.xyz")).toStdString());
         // The opening goes on in the background, so the test runs the event loop until it ends,
         // for at most 20 seconds, before the pan is looked at.
         ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsOpening(); }, 20000));
       }},
  };
  for (const auto& [name, reset] : resets) {
    ButtonDrag(Qt::MiddleButton, {100, 100}, {160, 130});
    // A drag adds to the pan already there, so exactly (60, 30) also shows that the reset of the
    // round before left nothing behind.
    ASSERT_EQ(window->Scene().Pan, (lumivex::TPan{60, 30})) << name;
    reset();
    EXPECT_EQ(window->Scene().Pan, lumivex::TPan{}) << name;
  }
  EXPECT_EQ(Text("EdPts"), "3");
}

// ---- Zoom about the pointer -------------------------------------------------------------------

TEST_F(ViewTest, Zoom_CtrlWheelKeepsThePointUnderThePointerWithinAPixel) {
  Control<QToolButton>("SpObj2")->click();  // the knot at zoom 30
  // Moves the set off the centre first, so the zoom has to take an existing pan into account and
  // not just the pointer.
  ButtonDrag(Qt::MiddleButton, {300, 300}, {260, 330});
  for (const std::uint32_t i : {17u, 3000u, 9001u}) {
    // Zooms in and out, with the pointer placed anew before each notch. The tolerance of one pixel
    // thus applies to a single notch and does not add up over the five.
    for (const int delta : {120, 120, 120, -120, -120}) {
      // The pointer on the pixel where the point is drawn now: the pan is whole pixels, so each
      // notch may leave the point a pixel away from where it was.
      const lumivex::TPixel at = DrawnAt(i);
      const QPoint pointer(static_cast<int>(at.Column), static_cast<int>(at.Row));
      Wheel(pointer, delta, Qt::ControlModifier);
      const lumivex::TPixel now = DrawnAt(i);
      EXPECT_LE(std::abs(now.Column - at.Column), 1) << "point " << i << ", delta " << delta;
      EXPECT_LE(std::abs(now.Row - at.Row), 1) << "point " << i << ", delta " << delta;
    }
  }
  EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(window->Scene(), {})), 0);
}

TEST_F(ViewTest, Zoom_ThePlainWheelStepsUnlessProportionalAndTheKeysZoomAboutTheCentre) {
  Control<QToolButton>("SpObj2")->click();  // zoom 30
  // The pointer is well away from the centre, yet the plain wheel adds one to the zoom and leaves
  // the pan at none: in this mode it ignores where the pointer is.
  Wheel({100, 400}, 120, Qt::NoModifier);
  EXPECT_EQ(Text("EdZoom"), "31.00");
  EXPECT_EQ(window->Scene().Pan, lumivex::TPan{});
  // The keys keep a centred set centred.
  Action("AcZoomAvant")->trigger();
  EXPECT_EQ(window->Scene().Pan, lumivex::TPan{});

  Action("AcMoletteProportionnelle")->trigger();
  const lumivex::TPixel at = DrawnAt(500);
  // Read just before the wheel, because the zoom command above has changed it since the 31.00. The
  // proportional notch multiplies this value by 1.1.
  const double zoom = window->Scene().Zoom;
  Wheel({static_cast<int>(at.Column), static_cast<int>(at.Row)}, 120, Qt::NoModifier);
  EXPECT_DOUBLE_EQ(window->Scene().Zoom, zoom * 1.1);
  EXPECT_LE(std::abs(DrawnAt(500).Column - at.Column), 1);
  EXPECT_LE(std::abs(DrawnAt(500).Row - at.Row), 1);
  // Holding a point still under a pointer off the centre takes a pan, so a pan of none would mean
  // the zoom had gone about the centre.
  EXPECT_NE(window->Scene().Pan, lumivex::TPan{});

  // Away from the centre, a panned set keeps the point in the middle of the picture.
  const lumivex::TPan pan = window->Scene().Pan;
  const double before = window->Scene().Zoom;
  // Passed twice below, as the fixed point and as the picture's centre: the commands zoom about
  // the middle of the picture, whatever the pan.
  const lumivex::TPixel middle = lumivex::PictureCentre(window->Scene());
  Action("AcZoomArriere")->trigger();
  EXPECT_EQ(window->Scene().Pan,
            lumivex::ZoomAboutPoint(before, window->Scene().Zoom, pan, middle, middle));
}

// ---- The picture's size -----------------------------------------------------------------------

TEST_F(ViewTest, Resize_TheEnlargedPictureFitsTheSetAndTheLaidOutOneIsAsBefore) {
  Control<QCheckBox>("CkTrace")->setChecked(true);
  Control<QToolButton>("SpObj2")->click();
  // copy() takes the pixels themselves, so the drawings that follow cannot alter the reference.
  const QImage laidOut = Picture().copy();

  // The window is 178 pixels wider and 4 higher than its picture, as at the laid-out size: 814 by
  // 604 gives 636 by 600, and 1400 by 900 gives 1222 by 896. MaxX is the last column, 1221, and
  // CenterY is half the last row rounded down: 895 / 2 = 447.
  window->resize(1400, 900);
  ASSERT_EQ(Picture().size(), QSize(1222, 896));
  EXPECT_EQ(window->Scene().MaxX, 1221);
  EXPECT_EQ(window->Scene().CenterY, 447);
  EXPECT_EQ(Text("EdZoom"), "30.00");
  // Drawn anew on a fresh background, tracing or not.
  EXPECT_EQ(DifferingPixels(Picture(), CoreDrawing(*window, Picture().size())), 0);

  // The expected zoom is worked out on a copy before the key is pressed. It must exceed 30, so the
  // fit has really used the larger picture.
  lumivex::TScene fitted = window->Scene();
  lumivex::CentreAndFit(fitted, 0);
  KeyAtPicture(Qt::Key_F);
  EXPECT_EQ(window->Scene().Zoom, fitted.Zoom);
  EXPECT_GT(fitted.Zoom, 30.0);
  // The export and the copy are the picture at its size.
  const QString exported = appDir.filePath(QStringLiteral("big.png"));
  ASSERT_TRUE(window->ExportPictureTo(exported));
  // Asks the written file for its size, so what is checked is the export itself and not the
  // picture in memory.
  EXPECT_EQ(QImageReader(exported).size(), QSize(1222, 896));
  Img()->setFocus();
  window->CopyPicture();
  EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(1222, 896));

  // Back at the laid-out size, at the zoom of before: the very same picture.
  window->resize(814, 604);
  // The fit has changed the zoom, and a resize keeps the zoom it finds. Choosing the shape again
  // brings back the 30 the reference was drawn at.
  Control<QToolButton>("SpObj2")->click();
  EXPECT_EQ(Picture().size(), QSize(636, 600));
  EXPECT_EQ(DifferingPixels(Picture(), laidOut), 0);
  // There and back with no command in between: the resizes alone must give the same picture again,
  // with tracing still on.
  window->resize(1400, 900);
  window->resize(814, 604);
  EXPECT_EQ(DifferingPixels(Picture(), laidOut), 0);
}

TEST_F(ViewTest, Resize_ThePictureStopsAt8192AndThePanAndZoomStay) {
  ButtonDrag(Qt::MiddleButton, {100, 100}, {110, 95});
  // Less the 4 pixels of the frame the picture would be 8296 high, so it is held at 8192. The last
  // row is then 8191 and the centre 8191 / 2 = 4095, rounded down.
  window->resize(814, 8300);
  EXPECT_EQ(Picture().size(), QSize(636, 8192));
  EXPECT_EQ(window->Scene().MaxY, 8191);
  EXPECT_EQ(window->Scene().CenterY, 4095);
  EXPECT_EQ(window->Scene().Pan, (lumivex::TPan{10, -5}));
  EXPECT_EQ(Text("EdZoom"), "200.00");
  // The panel keeps its laid-out place and height, right-aligned in the window at 640 + 174 = 814,
  // while the picture beside it grows.
  EXPECT_EQ(Control<QWidget>("Pa2")->geometry(), QRect(640, 0, 174, 604));
}

TEST(PictureWidgetSize, AShownPictureMakesItsBitmapAnewAtEachNewSize) {
  TImage image;
  image.resize(30, 20);
  image.show();
  QSignalSpy resized(&image, &TImage::BitmapResized);
  // Asking for the canvas makes the bitmap, and the resize signal depends on there being one. The
  // pixel set here is the mark that must be gone after the resize.
  image.Canvas().SetPixel(3, 4, 0x0000FF);
  image.resize(50, 40);
  EXPECT_EQ(resized.count(), 1);
  EXPECT_EQ(image.Image().size(), QSize(50, 40));
  EXPECT_EQ(image.Canvas().Width(), 50);
  EXPECT_EQ(image.Canvas().Height(), 40);
  // White, with nothing of before.
  EXPECT_EQ(image.Image().pixel(3, 4), qRgb(255, 255, 255));
  // The last pixel of the new size lies outside the old 30 by 20, so it can be set only if the
  // canvas covers the new bitmap. The canvas is asked for again after the resize, not kept from
  // before.
  image.Canvas().SetPixel(49, 39, 0x00FF00);
  EXPECT_EQ(image.Image().pixel(49, 39), qRgb(0, 255, 0));
  // The same size again must not make a new bitmap or send the signal, so the count stays at 1.
  image.resize(50, 40);
  EXPECT_EQ(resized.count(), 1);
}

// The bitmap is made on the first request for the canvas. Until then a resize has nothing to
// replace, so the image stays null and no signal goes out.
TEST(PictureWidgetSize, NoBitmapBeforeTheFirstRequestWhateverTheResizes) {
  TImage image;
  image.show();
  QSignalSpy resized(&image, &TImage::BitmapResized);
  image.resize(60, 10);
  EXPECT_TRUE(image.Image().isNull());
  EXPECT_EQ(resized.count(), 0);
}

// ---- The mouse at the picture -----------------------------------------------------------------

TEST(PictureWidgetMouse, ADragPansByTheMiddleButtonOrCtrlLeftAndTurnsByTheLeftAlone) {
  // Turns and Pans are how often each start, move and end signal is expected. The right button
  // alone expects none of either kind.
  struct Case {
    const char* Name;
    Qt::MouseButton Button;
    Qt::KeyboardModifiers Modifiers;
    int Turns, Pans;
  };
  const Case cases[] = {
      {"left", Qt::LeftButton, Qt::NoModifier, 1, 0},
      {"left with Shift", Qt::LeftButton, Qt::ShiftModifier, 1, 0},
      {"left with Ctrl", Qt::LeftButton, Qt::ControlModifier, 0, 1},
      {"middle", Qt::MiddleButton, Qt::NoModifier, 0, 1},
      {"right", Qt::RightButton, Qt::NoModifier, 0, 0},
  };
  for (const Case& c : cases) {
    // A new widget for each case, so neither a drag state nor a signal count carries over.
    TImage image;
    image.resize(40, 40);
    QSignalSpy turnStart(&image, &TImage::DragStarted), turnMove(&image, &TImage::DragMoved),
        turnEnd(&image, &TImage::DragEnded), panStart(&image, &TImage::PanStarted),
        panMove(&image, &TImage::PanMoved), panEnd(&image, &TImage::PanEnded);
    QTest::mousePress(&image, c.Button, c.Modifiers, {5, 5});
    // A second button during the drag starts nothing, and Ctrl let go keeps the drag's kind.
    QTest::mousePress(&image, Qt::RightButton, Qt::NoModifier, {6, 6});
    // Built by hand to say which buttons are held: the drag's own and the right one. It carries no
    // modifier, so a pan begun with Ctrl must remember its kind from the press.
    QMouseEvent move(QEvent::MouseMove, QPointF(9, 7), image.mapToGlobal(QPointF(9, 7)),
                     Qt::NoButton, c.Button | Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&image, &move);
    // Letting the second button go must not end the drag. The end is expected at the release of
    // the first button, at (10, 8), and the position checked below tells the two apart.
    QTest::mouseRelease(&image, Qt::RightButton, Qt::NoModifier, {9, 7});
    QTest::mouseRelease(&image, c.Button, Qt::NoModifier, {10, 8});
    EXPECT_EQ(turnStart.count(), c.Turns) << c.Name;
    EXPECT_EQ(turnMove.count(), c.Turns) << c.Name;
    EXPECT_EQ(turnEnd.count(), c.Turns) << c.Name;
    EXPECT_EQ(panStart.count(), c.Pans) << c.Name;
    EXPECT_EQ(panMove.count(), c.Pans) << c.Name;
    EXPECT_EQ(panEnd.count(), c.Pans) << c.Name;
    // A spy that caught nothing is an empty list, and first() may not be called on one.
    if (c.Pans == 1) {
      EXPECT_EQ(panEnd.first().first().toPoint(), QPoint(10, 8)) << c.Name;
    }
  }
}

TEST(PictureWidgetMouse, TheWheelSaysWhereThePointerIs) {
  TImage image;
  image.resize(40, 40);
  // Two signals of different kinds, one with Ctrl and one without, each with a position of its
  // own, so a mixed-up signal or a stale position would show.
  QSignalSpy scaled(&image, &TImage::MouseWheelScaleUp), plain(&image, &TImage::MouseWheelDown);
  QWheelEvent up(QPointF(12, 30), image.mapToGlobal(QPointF(12, 30)), QPoint(), QPoint(0, 120),
                 Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&image, &up);
  QWheelEvent down(QPointF(3, 4), image.mapToGlobal(QPointF(3, 4)), QPoint(), QPoint(0, -120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&image, &down);
  // Fatal checks, because first() below needs a recorded signal.
  ASSERT_EQ(scaled.count(), 1);
  EXPECT_EQ(scaled.first().first().toPoint(), QPoint(12, 30));
  ASSERT_EQ(plain.count(), 1);
  EXPECT_EQ(plain.first().first().toPoint(), QPoint(3, 4));
}

// ---- The settings -----------------------------------------------------------------------------

TEST_F(ViewTest, Settings_AFreshFileGivesTheViewAsItAlwaysWas) {
  // A default-constructed view is the reference: oblique, nothing hidden, points of one pixel, no
  // axes and no box.
  const lumivex::TView view = window->Scene().View;
  EXPECT_EQ(view, lumivex::TView{});
  EXPECT_FALSE(Action("AcPerspective")->isChecked());
  EXPECT_FALSE(Action("AcMasquerCaches")->isChecked());
  EXPECT_FALSE(Action("AcMoletteProportionnelle")->isChecked());
  EXPECT_TRUE(Action("AcTaille1")->isChecked());
  EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(window->Scene(), {})), 0);
  // At a first start in perspective the near points hide the far.
  Action("AcPerspective")->trigger();
  // With nothing stored the default for hiding differs by view: off in the oblique view, as
  // checked above, and on in perspective.
  EXPECT_TRUE(window->Scene().View.HideHidden);
  EXPECT_TRUE(Action("AcMasquerCaches")->isChecked());
}

TEST_F(ViewTest, Settings_WhatIsChosenIsKeptForTheNextWindowAndHiddenPointsPerView) {
  // Leaves different choices for the two views: hiding goes from off to on in the oblique view,
  // then from its default of on to off in perspective. A single shared value could not give both
  // results below.
  Action("AcMasquerCaches")->trigger();  // on in the oblique view
  Action("AcPerspective")->trigger();
  Action("AcMasquerCaches")->trigger();  // off in perspective
  Action("AcTaille5")->trigger();
  Action("AcMoletteProportionnelle")->trigger();
  Action("AcAxes")->trigger();  // not kept
  Action("AcBoite")->trigger();

  // The first window is still open, so what the second one reads must have been stored when each
  // command ran, not when a window closes.
  auto next = FreshWindow();
  const lumivex::TView& view = next->Scene().View;
  EXPECT_EQ(view.Kind, lumivex::TViewKind::Perspective);
  EXPECT_FALSE(view.HideHidden);
  EXPECT_EQ(view.PointSize, 5);
  EXPECT_FALSE(view.Axes);
  EXPECT_FALSE(view.Box);
  EXPECT_TRUE(next->findChild<QAction*>("AcPerspective")->isChecked());
  EXPECT_TRUE(next->findChild<QAction*>("AcTaille5")->isChecked());
  EXPECT_TRUE(next->findChild<QAction*>("AcMoletteProportionnelle")->isChecked());
  EXPECT_FALSE(next->findChild<QAction*>("AcAxes")->isChecked());
  // Going back to the oblique view must bring back its own stored choice, on, although hiding was
  // off a moment ago in perspective.
  next->SetPerspective(false);
  EXPECT_TRUE(next->Scene().View.HideHidden);
  EXPECT_TRUE(next->findChild<QAction*>("AcMasquerCaches")->isChecked());
}

TEST_F(ViewTest, Settings_ValuesTheViewCannotTakeReadAsTheDefaults) {
  // None of these can be taken: "maybe", "2" and "oui" are not accepted as on or off, and 12 is
  // above the largest point size, 9. The view must equal the default one, so 12 becomes 1 and is
  // not cut to 9.
  WriteSettings("[View]\nPerspective=maybe\nHideOblique=2\nPointSize=12\nProportionalWheel=oui\n");
  auto next = FreshWindow();
  EXPECT_EQ(next->Scene().View, lumivex::TView{});
  EXPECT_FALSE(next->findChild<QAction*>("AcMoletteProportionnelle")->isChecked());
  // A bad value does not spoil its neighbours: the size 0 reads as 1, while the two valid keys are
  // taken. The stored false also overrides the default of hiding in perspective.
  WriteSettings("[View]\nPointSize=0\nPerspective=true\nHidePerspective=false\n");
  auto third = FreshWindow();
  EXPECT_EQ(third->Scene().View.PointSize, 1);
  EXPECT_EQ(third->Scene().View.Kind, lumivex::TViewKind::Perspective);
  EXPECT_FALSE(third->Scene().View.HideHidden);
}

}  // namespace
