// The window as the user first sees it: layout, captions, colours, start values.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>

#include "tests/support/french_locale.h"
#include "window_fixture.h"

namespace {

// The colour is read from the active palette group, so the answer stays the same whether or not
// the test window has the focus.
QColor WindowColour(const QWidget* w) {
  return w->palette().color(QPalette::Active, QPalette::Window);
}

// The fixture's window has already been shown when a test body starts: the point count and zoom
// read here are still empty in a window that has not been shown.
TEST_F(WindowTest, StartState_ShowsTheFirstCurveWithEverythingUsableAndNothingTurning) {
  EXPECT_EQ(window->windowTitle(), QStringLiteral(" Lumivex 3D - v1.3.2"));
  EXPECT_EQ(Text("EdSat"), "100");
  EXPECT_EQ(Text("EdLum"), "50");
  EXPECT_EQ(Text("EdZoom"), "200.00");
  EXPECT_EQ(Text("EdPts"), "6284");
  // Two of these three groups, GrTr and GrRotations, are disabled until the first show, so this
  // also checks that the start-up enabled them.
  for (const char* group : {"GrCoul", "GrTr", "GrRotations"})
    EXPECT_TRUE(Control<QGroupBox>(group)->isEnabled()) << group;
  EXPECT_TRUE(Control<QRadioButton>("RdR")->isChecked());
  EXPECT_FALSE(Control<QRadioButton>("RdP")->isChecked());
  EXPECT_FALSE(Control<QRadioButton>("Rd4P")->isChecked());
  EXPECT_TRUE(Control<QCheckBox>("CkRGB")->isChecked());
  EXPECT_FALSE(Control<QCheckBox>("CkTrace")->isChecked());
  EXPECT_EQ(Control<QComboBox>("CbAngle")->currentText(), "0");
  ExpectIdle();
  // A QTimer keeps its interval while stopped, so the 100 ms period can be checked with nothing
  // turning.
  for (const char* name : TimerNames) EXPECT_EQ(Control<QTimer>(name)->interval(), 100) << name;
}

// MaxX and MaxY are the last pixel indices, not sizes: a picture of 636 by 600 gives 635 and 599.
TEST_F(WindowTest, StartState_PictureIsTheCoreDrawingOfTheHypotrochoid) {
  EXPECT_EQ(Picture().size(), QSize(636, 600));
  EXPECT_EQ(window->Scene().MaxX, 635);
  EXPECT_EQ(window->Scene().MaxY, 599);
  // The expected picture is drawn from the window's own scene with default options, so the
  // comparison checks the drawing and not the points. One differing pixel is enough to fail.
  const QImage expected = RenderWithCore(window->Scene(), {});
  EXPECT_EQ(DifferingPixels(Picture(), expected), 0);
}

// Builds its own window instead of using the fixture, because these values hold only until the
// first show. The zoom and point count are empty and there is no picture yet, while saturation and
// lightness already have their values from the layout.
TEST(WindowBeforeShow, HoldsTheLayoutStartState) {
  TWdMain window;
  auto edit = [&](const char* n) { return window.findChild<QLineEdit*>(n); };
  EXPECT_EQ(edit("EdPts")->text(), "");
  EXPECT_EQ(edit("EdZoom")->text(), "");
  EXPECT_EQ(edit("EdSat")->text(), "100");
  EXPECT_EQ(edit("EdLum")->text(), "50");
  EXPECT_TRUE(window.findChild<QGroupBox*>("GrCoul")->isEnabled());
  EXPECT_FALSE(window.findChild<QGroupBox*>("GrTr")->isEnabled());
  EXPECT_FALSE(window.findChild<QGroupBox*>("GrRotations")->isEnabled());
  EXPECT_TRUE(window.findChild<TImage*>("Img")->Image().isNull());
  EXPECT_TRUE(window.AppDir().empty());
  for (const char* name : TimerNames)
    EXPECT_FALSE(window.findChild<QTimer*>(name)->isActive()) << name;
  window.show();
  // The first show fills the folder in: the executable's directory in the file system's encoding,
  // with a closing slash so that a file name can be appended directly.
  EXPECT_EQ(window.AppDir(),
            QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString() + "/");
}

TEST_F(WindowTest, Layout_ControlsSitWhereTheFormPutsThem) {
  struct Case {
    const char* name;
    // Sums follow the nesting of the parents. EdSat is at x = 640 + 10 + 2 + 110 = 762 and y = 71
    // + 18 + 4 = 93: panel, group box, title offset, then its own place.
    QRect inWindow;  // relative to the client area of the window
  };
  // Children of a group box start 2 pixels in and 18 down, under the title.
  const Case cases[] = {
      {"Pa1", {0, 0, 640, 604}},
      {"Img", {2, 2, 636, 600}},
      {"Pa2", {640, 0, 174, 604}},
      {"CbAngle", {640 + 104, 6, 63, 23}},
      {"EdPts", {640 + 76, 36, 69, 23}},
      {"GrCoul", {640 + 10, 71, 154, 78}},
      {"EdSat", {640 + 10 + 2 + 110, 71 + 18 + 4, 32, 23}},
      {"SpPlus", {640 + 137, 156, 23, 25}},
      {"RdR", {640 + 10 + 2 + 12, 192 + 18 + 38, 72, 19}},
      {"GrRotations", {640 + 2, 282, 170, 121}},
      {"SpRotZplus", {640 + 2 + 2 + 28, 282 + 18 + 52, 23, 22}},
      {"PaAutoXYZ", {640 + 2 + 2 + 4, 282 + 18 + 74, 154, 22}},
      {"SpObj1", {640 + 10, 419, 154, 22}},
      {"SpSauve", {640 + 10, 572, 94, 22}},
      {"SpQuitter", {640 + 104, 572, 60, 22}},
  };
  // The width is the picture panel's 640 plus the option panel's 174; both panels are 604 high.
  EXPECT_EQ(window->size(), QSize(814, 604));
  for (const Case& c : cases) {
    const QWidget* w = Control<QWidget>(c.name);
    // A widget's own position is relative to its parent, so it is mapped to the window first. This
    // lets controls at different nesting depths share one table.
    const QRect actual(w->mapTo(window.get(), QPoint(0, 0)), w->size());
    EXPECT_EQ(actual, c.inWindow) << c.name;
  }
}

TEST_F(WindowTest, Layout_CaptionsAreTheFrenchTexts) {
  // Tool buttons, radio buttons and check boxes all derive from QAbstractButton, so one table can
  // hold them all. The literals are decoded as UTF-8 because of their accents.
  const std::pair<const char*, const char*> captions[] = {{"SpObj1", "Hypotrochoïde"},
                                                          {"SpObj2", "Noeud"},
                                                          {"SpObj3", "Solénoïde"},
                                                          {"SpObj4", "Sinusoides"},
                                                          {"SpObjet5", "Astroïde"},
                                                          {"SpObjet7", "Cubes"},
                                                          {"SpObj6", "Spirale conique"},
                                                          {"SpObjet10", "Maya (03D)"},
                                                          {"SpObj11", "C3PO (O3D)"},
                                                          {"SpSauve", "Sauve Data"},
                                                          {"SpQuitter", "Quitter"},
                                                          {"SpRotXMoins", "X-"},
                                                          {"SpRotZplus", "Z+"},
                                                          {"SpY90", "90°"},
                                                          {"RdP", "1 point"},
                                                          {"Rd4P", "4 points"},
                                                          {"RdR", "Rectangle"},
                                                          {"CkRGB", "RGB"},
                                                          {"CkTrace", "CkTrace"}};
  for (const auto& [name, caption] : captions)
    EXPECT_EQ(Control<QAbstractButton>(name)->text(), QString::fromUtf8(caption)) << name;
  const std::pair<const char*, const char*> labels[] = {{"LaAngle", "Angle de scène"},
                                                        {"LaPts", "Nb Points"},
                                                        {"LaZoom", "Zoom"},
                                                        {"LaSat", "Saturation"},
                                                        {"LaLum", "Lumière"},
                                                        {"PaAutoXMoins", "Auto -"},
                                                        {"PaAutoXPlus", "Auto+"},
                                                        {"PaAutoXYZ", "Rot. x,y,z auto"}};
  for (const auto& [name, caption] : labels)
    EXPECT_EQ(Control<QLabel>(name)->text(), QString::fromUtf8(caption)) << name;
  // The comparison is exact: the spaces around two of these titles are part of the text, and the
  // third has none.
  EXPECT_EQ(Control<QGroupBox>("GrCoul")->title(), " Couleur ");
  EXPECT_EQ(Control<QGroupBox>("GrTr")->title(), "Traceur");
  EXPECT_EQ(Control<QGroupBox>("GrRotations")->title(), " Rotations ");
  const auto* angles = Control<QComboBox>("CbAngle");
  QStringList items;
  for (int i = 0; i < angles->count(); ++i) items << angles->itemText(i);
  // Joining the items checks their number, order and text at once.
  EXPECT_EQ(items.join(' '), "0 10 20 30 40 45 50 60 70 80");
  EXPECT_TRUE(angles->isEditable());
}

TEST_F(WindowTest, Layout_ColoursBevelsFontsAndCursors) {
  // Each kind of widget paints its background from a different palette role: Window for the group
  // boxes, Base for the entry fields, Button for the push surface. A colour set on another role
  // would not be found here.
  EXPECT_EQ(WindowColour(Control<QWidget>("GrCoul")), QColor(0xCD, 0xD8, 0xE2));
  EXPECT_EQ(WindowColour(Control<QWidget>("GrTr")), QColor(0xFF, 0xF7, 0xDF));
  EXPECT_EQ(WindowColour(Control<QWidget>("GrRotations")), QColor(0xFE, 0xE1, 0xC2));
  const QColor cream(0xFF, 0xFB, 0xF0);
  for (const char* edit : {"EdPts", "EdZoom", "EdSat", "EdLum"}) {
    EXPECT_TRUE(Control<QLineEdit>(edit)->isReadOnly()) << edit;
    EXPECT_EQ(Control<QWidget>(edit)->palette().color(QPalette::Base), cream) << edit;
  }
  EXPECT_EQ(Control<QWidget>("CbAngle")->palette().color(QPalette::Base), cream);
  EXPECT_EQ(Control<QWidget>("SpZ90")->palette().color(QPalette::Button), cream);

  // The PaAuto controls are read as QLabel for their captions and as QFrame here; both work
  // because QLabel derives from QFrame.
  for (const char* sunken :
       {"PaAutoXYZ", "PaAutoXMoins", "PaAutoYMoins", "PaAutoZMoins", "Pa1", "Pa2"})
    EXPECT_EQ(Control<QFrame>(sunken)->frameShadow(), QFrame::Sunken) << sunken;
  for (const char* raised : {"PaAutoXPlus", "PaAutoYPlus", "PaAutoZPlus"})
    EXPECT_EQ(Control<QFrame>(raised)->frameShadow(), QFrame::Raised) << raised;

  for (const char* large : {"SpRotXMoins", "SpX90", "SpZ90", "PaAutoXYZ"}) {
    // QFont::family() gives the family asked for, not the one the system substitutes, so this
    // passes on a machine without Cambria.
    EXPECT_EQ(Control<QWidget>(large)->font().family(), "Cambria") << large;
    // pixelSize() is -1 for a font sized in points, so these fonts have to be set in pixels.
    EXPECT_EQ(Control<QWidget>(large)->font().pixelSize(), 16) << large;
  }
  EXPECT_EQ(Control<QWidget>("PaAutoYMoins")->font().pixelSize(), 13);
  EXPECT_NE(Control<QWidget>("SpRotYPlus")->font().family(), "Cambria");

  // The search is recursive and by type, so a tool button added anywhere in the window has to meet
  // these three rules too.
  for (QToolButton* button : window->findChildren<QToolButton*>()) {
    EXPECT_TRUE(button->autoRaise()) << button->objectName().toStdString();
    // Tab reaches every button; a click leaves the focus where it was.
    EXPECT_EQ(button->focusPolicy(), Qt::TabFocus) << button->objectName().toStdString();
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor)
        << button->objectName().toStdString();
  }
  for (const char* name : PanelNames)
    EXPECT_EQ(Control<QWidget>(name)->cursor().shape(), Qt::PointingHandCursor) << name;
  for (const char* name : {"RdP", "CkTrace", "CbAngle"})
    EXPECT_EQ(Control<QWidget>(name)->cursor().shape(), Qt::PointingHandCursor) << name;
}

TEST_F(WindowTest, Accessibility_FieldsHaveLabelsAndPictureButtonsHaveNames) {
  const std::pair<const char*, const char*> buddies[] = {{"LaPts", "EdPts"},
                                                         {"LaZoom", "EdZoom"},
                                                         {"LaSat", "EdSat"},
                                                         {"LaLum", "EdLum"},
                                                         {"LaAngle", "CbAngle"}};
  // The buddy link ties a caption to its field, which is how assistive tools can name a field that
  // has no text of its own to announce.
  for (const auto& [label, field] : buddies)
    EXPECT_EQ(Control<QLabel>(label)->buddy(), Control<QWidget>(field)) << label;
  // The minus in these names is the typographic sign U+2212, not the hyphen used in captions such
  // as "X-"; typing a hyphen here would make the comparison fail.
  const std::pair<const char*, const char*> names[] = {
      {"SpMoins", "Zoom −"},         {"SpPlus", "Zoom +"},        {"SpSatMoins", "Saturation −"},
      {"SpSatPlus", "Saturation +"}, {"SpLumMoins", "Lumière −"}, {"SpLumPlus", "Lumière +"}};
  for (const auto& [button, name] : names) {
    EXPECT_EQ(Control<QWidget>(button)->accessibleName(), QString::fromUtf8(name)) << button;
    EXPECT_EQ(Control<QToolButton>(button)->iconSize(), QSize(15, 15)) << button;
    EXPECT_FALSE(Control<QToolButton>(button)->icon().isNull()) << button;
  }
}

TEST_F(WindowTest, FirstShow_CentresTheWindowOnTheScreen) {
  const QPoint screenCentre = window->screen()->availableGeometry().center();
  const QPoint windowCentre = window->frameGeometry().center();
  // QRect::center() rounds to whole pixels, so each axis may be off by one; the sum of both
  // offsets is therefore allowed to reach 2.
  EXPECT_LE((screenCentre - windowCentre).manhattanLength(), 2);
}

TEST_F(WindowTest, Resize_KeepsTheOptionPanelTopRightAndThePictureFillsTheRest) {
  window->resize(1000, 700);
  // The option panel keeps its size and moves to x = 1000 - 174 = 826. The picture panel takes the
  // remaining 826 by 700, and a border of 2 pixels on each side leaves 822 by 696 for the picture.
  EXPECT_EQ(Control<QWidget>("Pa2")->geometry(), QRect(826, 0, 174, 604));
  EXPECT_EQ(Control<QWidget>("Pa1")->geometry(), QRect(0, 0, 826, 700));
  EXPECT_EQ(Picture().size(), QSize(822, 696));
  const lumivex::TScene& scene = window->Scene();
  EXPECT_EQ(scene.MaxX, 821);
  EXPECT_EQ(scene.MaxY, 695);
  // The centre is half the last index, rounded down: 821 / 2 = 410 and 695 / 2 = 347. Halving the
  // sizes would give 411 and 348.
  EXPECT_EQ(scene.CenterX, 410);
  EXPECT_EQ(scene.CenterY, 347);
  EXPECT_EQ(Text("EdZoom"), "200.00");
}

TEST_F(WindowTest, Restore_DoesNotRunTheStartUpAgain) {
  window->SpObj2Click();
  window->hide();
  window->show();
  // A second start-up would bring back the first curve and its 6284 points; the knot's own count
  // shows that it was kept.
  EXPECT_EQ(Text("EdPts"), "12567");
}

// Closing hides the window but leaves the object alive, so its timers can still be looked up. The
// single-axis timer is expected to keep running after the close.
TEST_F(WindowTest, Close_StopsOnlyTheCombinedRotation) {
  window->SetTimers(true, true, false, false, false, false, false);
  window->SpQuitterClick();
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(Control<QTimer>("TiRotXYZ")->isActive());
  EXPECT_TRUE(Control<QTimer>("TiRotXMoins")->isActive());
}

// Whatever the user's locale, numbers use ".".
TEST(WindowLocale, FrenchLocaleStillShowsPoints) {
  // The C library's French locale may be missing on the machine; Qt's default is set anyway.
  const lumivex::test_support::TFrenchLocale french;
  // A default-constructed QLocale takes the default in force at that moment, so it must be created
  // before setDefault() to have something to restore.
  const QLocale previousQt;
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  {
    // The inner block destroys the window before Qt's default locale is put back, so its whole
    // life is spent under the French one.
    TWdMain window;
    window.ShowMessage = [](const TMessage&) {};
    window.show();
    // French formatting would write "200,00". The spiral then changes both fields, so text
    // rewritten after the start-up is checked as well.
    EXPECT_EQ(window.findChild<QLineEdit*>("EdZoom")->text(), "200.00");
    window.SpObj6Click();
    EXPECT_EQ(window.findChild<QLineEdit*>("EdZoom")->text(), "2.00");
    EXPECT_EQ(window.findChild<QLineEdit*>("EdPts")->text(), "629");
  }
  // EXPECT checks carry on after a failure, so this line is still reached. An ASSERT in the block
  // above would return early and leave the French default to later tests.
  QLocale::setDefault(previousQt);
}

}  // namespace
