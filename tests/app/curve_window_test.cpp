// The formula curve in the window: Ctrl+K, the dialog's « Tracer » filling the table as an opened
// file fills it, "Recharger", the save as, and the table's limit in the dialog.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <span>

#include "curve_dialog.h"
#include "scene/fit.h"
#include "window_fixture.h"

namespace {

// The title while no curve is named in it, leading space included. Whole titles are compared with
// it, so it has to follow the program's caption.
const QString StartCaption = QStringLiteral(" Lumivex 3D - v1.3.2");

class CurveWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    // The dialog keeps its curve in the settings: each test starts from none.
    ASSERT_TRUE(settings.isValid());
    ASSERT_TRUE(QDir(settings.path()).mkdir(QStringLiteral("lumivex3d")));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    // Comes after the redirection, so that the window and its dialog find the empty directory and
    // not the user's settings.
    WindowTest::SetUp();
  }
  void TearDown() override {
    // The reverse order of SetUp: the window is taken down while the path still leads to the
    // test's directory.
    WindowTest::TearDown();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
  }
  // Ctrl+K at the control that has the focus, as the user presses it.
  TCurveDialog* OpenDialog() {
    // A shortcut needs the active window, and activation is granted by the window system with a
    // delay, so the key has to wait for it.
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) throw std::runtime_error("window not active");
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr ? focus : window.get(), Qt::Key_K, Qt::ControlModifier);
    // Searched among the window's children, so the window owns the dialog and callers must not
    // delete it.
    auto* dialog = window->findChild<TCurveDialog*>(QStringLiteral("DlgCourbe"));
    if (dialog == nullptr) throw std::runtime_error("no curve dialog");
    return dialog;
  }
  void Type(TCurveDialog* dialog, const char* field, const QString& text) {
    auto* edit = dialog->findChild<QLineEdit*>(QLatin1String(field));
    if (edit == nullptr) throw std::runtime_error(field);
    edit->selectAll();
    edit->del();
    QTest::keyClicks(edit, text);
  }
  // Types the whole curve and presses « Tracer ».
  TCurveDialog* Trace(const QString& x, const QString& y, const QString& z, const QString& from,
                      const QString& to, const QString& step) {
    TCurveDialog* dialog = OpenDialog();
    // The fields are filled one after another, so a half-typed curve may be refused in between;
    // they have to agree only when the button is pressed.
    Type(dialog, "EdCourbeX", x);
    Type(dialog, "EdCourbeY", y);
    Type(dialog, "EdCourbeZ", z);
    Type(dialog, "EdCourbeDe", from);
    Type(dialog, "EdCourbeA", to);
    Type(dialog, "EdCourbePas", step);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("SpTracer")), Qt::LeftButton);
    return dialog;
  }

  QTemporaryDir settings;
};

TEST_F(CurveWindowTest, CtrlKOpensTheDialogWhoseTracerDrawsTheTypedCurveAsAnOpenedFile) {
  Control<QToolButton>("SpX90")->click();  // the start curve's turn is not the new curve's
  // Colour mode and RGB box are moved away from the values expected at the end, which shows that
  // drawing a new curve resets them.
  window->SetColourMode(lumivex::TColourMode::Height);
  Control<QCheckBox>("CkRGB")->setChecked(false);
  TCurveDialog* dialog = Trace("10+cos(t)", "20+sin(t)", "t/10", "0", "6.28", "0.01");
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->DrawnText(), QStringLiteral("Courbe tracée, aucun échantillon ignoré."));
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

  const lumivex::TScene& scene = window->Scene();
  // From 0 to 6.28 in steps of 0.01 there are 628 steps and so 629 samples. ASSERT, because entry
  // 361 is read below.
  ASSERT_EQ(scene.PointCount, 629u);
  EXPECT_EQ(Text("EdPts"), "629");
  EXPECT_TRUE(scene.TotalRotation.IsIdentity());
  // Centred on its box, and the centre kept.
  EXPECT_NEAR(scene.CentreTaken.X, 10.0, 1e-5);
  EXPECT_NEAR(scene.CentreTaken.Y, 20.0, 1e-5);
  // z runs from 0 to 0.628, which puts the middle at 0.314. x and y get a wider tolerance because
  // the samples come close to the extremes of the circle without hitting each of them.
  EXPECT_NEAR(scene.CentreTaken.Z, 0.314, 1e-12);
  // The first sample is 10 + cos(0) = 11; the stored value plus the centre has to give it back.
  EXPECT_NEAR(scene.Points[0].X + scene.CentreTaken.X, 11.0, 1e-12);
  EXPECT_EQ(scene.Points[0].Hue, 0);
  // Hues 0 to 360 are 361 values, so entry 361 begins the sequence again.
  EXPECT_EQ(scene.Points[361].Hue, 0);
  // Calculated from the table after the load, when its points are already centred, and only over
  // the 629 in use. The inputs are the window's own, so the zoom is compared exactly.
  const double zoom = lumivex::FitZoom(std::span(scene.Points.data(), 629), 0.0, 317, 299);
  EXPECT_EQ(scene.Zoom, zoom);
  EXPECT_EQ(Text("EdZoom"), QString::fromStdString(lumivex::FormatFixed(zoom, 2)));
  EXPECT_EQ(
      window->windowTitle(),
      StartCaption + QStringLiteral(" - Courbe : x(t) = 10+cos(t); y(t) = 20+sin(t); z(t) = t/10"));
  EXPECT_TRUE(Control<QCheckBox>("CkRGB")->isChecked());
  EXPECT_TRUE(Control<QRadioButton>("RdR")->isChecked());
  EXPECT_EQ(window->ColourMode(), lumivex::TColourMode::Hues);
  ExpectIdle();
  // The curve is what the picture shows.
  EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(scene, {})), 0);
  // The counter-check: the same scene in black must look different, or the comparison above could
  // not tell whether colours are on.
  EXPECT_GT(DifferingPixels(Picture(), RenderWithCore(lumivex::TScene(scene),
                                                      [] {
                                                        lumivex::TDrawOptions none;
                                                        none.Rgb = false;
                                                        return none;
                                                      }())),
            0);
}

TEST_F(CurveWindowTest, CutsALongCurveInTheTitle) {
  Trace(QStringLiteral("cos(t)+cos(2*t)+cos(3*t)+cos(4*t)+cos(5*t)+cos(6*t)"), "sin(t)", "0", "0",
        "1", "0.5");
  const QString title = window->windowTitle();
  ASSERT_TRUE(title.startsWith(StartCaption + QStringLiteral(" - Courbe : x(t) = cos(t)")));
  // Skips the caption and the three characters of " - ". The 80 characters checked next include
  // the ellipsis.
  const QString curve = title.mid(StartCaption.size() + 3);
  EXPECT_EQ(curve.size(), 80);
  EXPECT_TRUE(curve.endsWith(QStringLiteral("…")));
}

TEST_F(CurveWindowTest, SaysHowManySamplesWereSkipped) {
  // At t = -0.5 the root is sqrt(0) = 0, which is finite, so that sample stays: five samples less
  // two leave three.
  TCurveDialog* dialog = Trace("1/t", "t", "sqrt(t+0.5)", "-1", "1", "0.5");
  // t = -1 (no square root), -0.5, 0 (infinite), 0.5, 1.
  EXPECT_EQ(window->Scene().PointCount, 3u);
  EXPECT_EQ(Text("EdPts"), "3");
  EXPECT_EQ(dialog->DrawnText(),
            QStringLiteral("Courbe tracée, 2 échantillons ignorés : une coordonnée n'y est pas "
                           "un nombre fini."));
}

TEST_F(CurveWindowTest, ReloadEvaluatesTheCurveAgain) {
  Trace("t", "t^2", "1", "-1", "1", "0.25");
  const lumivex::TScene first = window->Scene();
  Control<QToolButton>("SpX90")->click();
  // Without a rotation in place, finding none after Reload would prove nothing.
  ASSERT_FALSE(window->Scene().TotalRotation.IsIdentity());
  window->Reload();
  EXPECT_TRUE(window->Scene().TotalRotation.IsIdentity());
  EXPECT_TRUE(SameTable(window->Scene(), first));
  EXPECT_EQ(window->windowTitle(), StartCaption + QStringLiteral(" - Courbe : x(t) = t; y(t) = "
                                                                 "t^2; z(t) = 1"));
  // A button replaces the curve; "Recharger" then makes the button's shape.
  window->SpObj2Click();
  EXPECT_EQ(window->windowTitle(), StartCaption);
  window->Reload();
  // The count of the button's shape, not the nine samples of the typed curve: Reload follows what
  // was shown last.
  EXPECT_EQ(window->Scene().PointCount, 12567u);
}

TEST_F(CurveWindowTest, SaveAsWritesTheCurveInItsOwnCoordinates) {
  Trace("100+t", "200", "-5", "0", "2", "1");
  // x runs from 100 to 102 around the centre 101, so the first entry is 100 - 101 = -1. The file
  // has to hold 100 again.
  ASSERT_EQ(window->Scene().Points[0].X, -1.0);  // shown centred
  const QString path = appDir.filePath(QStringLiteral("courbe.xyz"));
  // Answers the question for a path at once, so that no file dialog waits for a user.
  window->AskSavePath = [path] { return TWdMain::TSaveChoice{path, lumivex::TPointFormat::Xyz}; };
  window->SavePointsAs();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(),
            "100.000000 200.000000 -5.000000\n101.000000 200.000000 -5.000000\n"
            "102.000000 200.000000 -5.000000\n");
}

TEST_F(CurveWindowTest, TheDialogCountsAgainstTheTableLimitOfAnOpenedFile) {
  // Room for 100 points beside the 120 000 of the table shown, at 44 bytes a point.
  const std::uint64_t memory = 2 * lumivex::BytesPerPoint * (lumivex::MaxPoints + 100);
  // The first source reports 2 * 44 * 120100 = 10568800 bytes. A limit of 100 follows when half of
  // that counts: 5284400 / 44 = 120100, less the 120000 points already shown. The other two
  // sources give no value, so the first decides alone.
  window->MemorySources = {[memory] { return memory; }, [] { return std::nullopt; },
                           [] { return std::nullopt; }};
  TCurveDialog* dialog = OpenDialog();
  Type(dialog, "EdCourbePas", "1");
  // Both ends count: 0 to 100 makes 101 samples, one too many, and 0 to 99 makes exactly the 100
  // allowed.
  Type(dialog, "EdCourbeA", "100");
  EXPECT_EQ(dialog->StatusText(),
            QStringLiteral("Trop d'échantillons : la table ne peut en tenir que 100."));
  Type(dialog, "EdCourbeA", "99");
  EXPECT_EQ(dialog->StatusText(), QStringLiteral("100 échantillons"));
  QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("SpTracer")), Qt::LeftButton);
  EXPECT_EQ(window->Scene().PointCount, 100u);
  // Checks the length of the table besides the count: the room for 120000 points is not carried
  // over to the small curve.
  EXPECT_EQ(window->Scene().Points.size(), 100u);  // a table made for the curve
}

}  // namespace
