// The shape buttons, zoom, saturation and luminance, the manual rotations and the option changes.
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QToolButton>
#include <QWheelEvent>
#include <map>

#include "scene/geometry.h"
#include "shapes/cubes.h"
#include "window_fixture.h"

namespace {

// One shape button and the texts its click must leave in the window. They are compared as
// displayed, so the zoom keeps its two decimals: "2.00", not "2".
struct CurveCase {
  const char* button;
  const char* points;
  const char* zoom;
};

// googletest finds this overload through the argument's namespace and prints the button name in a
// failure instead of the bytes of the struct.
void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.button; }

class CurveButtons : public WindowTest, public ::testing::WithParamInterface<CurveCase> {};

TEST_P(CurveButtons, FillTheTableAndShowCountAndZoom) {
  window->SpPlusClick();  // a zoom set before must not survive the curve
  Control<QToolButton>(GetParam().button)->click();
  EXPECT_EQ(Text("EdPts"), GetParam().points);
  EXPECT_EQ(Text("EdZoom"), GetParam().zoom);
  EXPECT_EQ(QString::number(window->Scene().PointCount), GetParam().points);
  EXPECT_EQ(window->Scene().ShapeKind, lumivex::skPoints);
  EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(window->Scene(), {})), 0);
}

// The lambda makes the button name the test's suffix, so a name has to be unique in the list and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    AllSix, CurveButtons,
    ::testing::Values(CurveCase{"SpObj1", "6284", "200.00"}, CurveCase{"SpObj4", "6284", "180.00"},
                      CurveCase{"SpObj2", "12567", "30.00"}, CurveCase{"SpObj3", "6284", "10.00"},
                      CurveCase{"SpObjet5", "3770", "80.00"}, CurveCase{"SpObj6", "629", "2.00"}),
    [](const auto& info) { return std::string(info.param.button); });

TEST_F(WindowTest, Curve_PointsOfHue360AreDrawnBlack) {
  // One-point drawing ties a table entry to a single pixel; with larger marks a neighbour could
  // cover the pixel looked up below.
  Control<QRadioButton>("RdP")->setChecked(true);
  const lumivex::TScene& scene = window->Scene();
  // A pixel shows the last point drawn on it; look at the hue-360 points nobody drew over.
  std::map<std::pair<int, int>, std::uint32_t> lastOnPixel;
  for (std::uint32_t i = 0; i < scene.PointCount; ++i) {
    const lumivex::TScreenPoint& p = scene.ScreenPoints[i];
    // The row is flipped because image rows count downwards: a sum p.Y + CenterY of 0 lands on row
    // MaxY. A later index overwrites an earlier one on the same pixel, just as the later point is
    // drawn over it.
    lastOnPixel[{p.X + scene.CenterX, scene.MaxY - (p.Y + scene.CenterY)}] = i;
  }
  int checked = 0;
  for (const auto& [pixel, index] : lastOnPixel) {
    if (scene.Points[index].Hue != 360) continue;
    EXPECT_EQ(lumivex::PixelToColour(Picture().pixel(pixel.first, pixel.second)), lumivex::clBlack)
        << "point " << index;
    ++checked;
  }
  // If no hue-360 point stayed visible, the loop would compare nothing and the test would pass
  // without proving anything.
  EXPECT_GT(checked, 0);
}

TEST_F(WindowTest, Curve_StopsRotationAndClearsThePictureEvenWhenTracing) {
  window->PaAutoXMoinsClick();
  window->TiRotXMoinsTimer();
  Control<QCheckBox>("CkTrace")->setChecked(true);
  // A redraw while tracing keeps what was there, so the mark can vanish only if the curve button
  // wipes the picture itself.
  MarkCorner();
  Control<QToolButton>("SpObj2")->click();
  ExpectIdle();
  EXPECT_FALSE(CornerStillMarked());
  lumivex::TDrawOptions tracing;
  tracing.Trace = true;
  // The reference has tracing on but gets no old picture to draw over, so equality shows that
  // nothing of the turned curve remains underneath.
  EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(window->Scene(), tracing)), 0);
  for (const char* group : {"GrCoul", "GrTr", "GrRotations"})
    EXPECT_TRUE(Control<QWidget>(group)->isEnabled()) << group;
}

TEST_F(WindowTest, Cubes_ShowTheirCountAndZoomOne) {
  Control<QToolButton>("SpObjet7")->click();
  EXPECT_EQ(Text("EdPts"), "800");
  EXPECT_EQ(Text("EdZoom"), "1.00");
  EXPECT_EQ(window->Scene().ShapeKind, lumivex::skCubes);
  EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(window->Scene(), {})), 0);
}

TEST_F(WindowTest, Cubes_TwoClicksGiveTwoLayoutsOfOneSequence) {
  window->SpObjet7Click();
  // A copy, not a reference: the next clicks refill the window's own table.
  const lumivex::TScene first = window->Scene();
  window->SpObj1Click();  // a curve in between draws nothing from the generator
  window->SpObjet7Click();
  // A new generator replays the sequence from its start, so the test relies on no cube layout
  // having been drawn in this window before the first click.
  std::mt19937 generator = lumivex::MakeCubeGenerator();
  lumivex::TScene expected = window->Scene();
  lumivex::FillCubes(expected, generator);
  EXPECT_TRUE(SameTable(first, expected));
  // The same generator goes on where the first call left it. A window that made a new one at each
  // click would repeat the first layout and fail here.
  lumivex::FillCubes(expected, generator);
  EXPECT_TRUE(SameTable(window->Scene(), expected));
}

TEST_F(WindowTest, Zoom_AtOneStaysButStillRedraws) {
  // The cubes come with a zoom of 1.00, so both ways of zooming out meet the lower bound at once.
  window->SpObjet7Click();
  for (auto zoomOut : {&TWdMain::SpMoinsClick, &TWdMain::ImgMouseWheelDown}) {
    MarkCorner();
    (window.get()->*zoomOut)();
    EXPECT_EQ(window->Scene().Zoom, 1.0);
    EXPECT_EQ(Text("EdZoom"), "1.00");
    EXPECT_FALSE(CornerStillMarked());
  }
  // One step up gives 2.00 straight away: the refused steps have not been stored up below 1.
  window->SpPlusClick();
  EXPECT_EQ(Text("EdZoom"), "2.00");
}

TEST_F(WindowTest, Zoom_StepsByOneBothWaysWithNoUpperBound) {
  // From the start zoom of 200, three clicks and one wheel step give 204; one step down by button
  // and one by wheel give 202.
  for (int i = 0; i < 3; ++i) window->SpPlusClick();
  window->ImgMouseWheelUp();
  EXPECT_EQ(Text("EdZoom"), "204.00");
  window->SpMoinsClick();
  window->ImgMouseWheelDown();
  EXPECT_EQ(Text("EdZoom"), "202.00");
  EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(window->Scene(), {})), 0);
}

TEST_F(WindowTest, Zoom_WheelOverThePictureStepsOncePerNotch) {
  auto turn = [&](int delta) {
    const QPointF inside(100, 100);
    QWheelEvent event(inside, Img()->mapToGlobal(inside), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Img(), &event);
  };
  // Qt counts 120 for one notch, and six times 40 makes 240. Dropping the parts of a notch would
  // leave 200.00 and a step per event would give 206.00; only adding them up gives 202.00.
  for (int i = 0; i < 6; ++i) turn(40);  // a fine-grained wheel: two notches in six events
  EXPECT_EQ(Text("EdZoom"), "202.00");
  turn(-120);
  EXPECT_EQ(Text("EdZoom"), "201.00");
}

struct StepperCase {
  const char* name;
  void (TWdMain::*click)();
  const char* field;
  int clicks;         // from the start value
  const char* shown;  // after them
  bool lastRedraws;   // whether the last click still changed and redrew
};

void PrintTo(const StepperCase& c, std::ostream* os) { *os << c.name; }

class Steppers : public WindowTest, public ::testing::WithParamInterface<StepperCase> {};

TEST_P(Steppers, StepByFiveWithinTheGuards) {
  const StepperCase& c = GetParam();
  // Starts at 1 to keep the last click for after the mark; a case with one click skips the loop.
  for (int i = 1; i < c.clicks; ++i) (window.get()->*c.click)();
  MarkCorner();
  (window.get()->*c.click)();
  EXPECT_EQ(Text(c.field), c.shown);
  EXPECT_EQ(CornerStillMarked(), !c.lastRedraws);
  // A refused click leaves the mark in the picture, and that mark is the single pixel by which it
  // differs from the reference.
  EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(window->Scene(), {})), c.lastRedraws ? 0 : 1);
}

// Saturation starts at 100 and luminance at 50. Nineteen clicks down give 100 - 95 = 5, nine give
// 50 - 45 = 5, and ten up give 50 + 50 = 100; one click more in the same direction is refused. The
// lower bound is 5, not 0.
INSTANTIATE_TEST_SUITE_P(
    SaturationAndLuminance, Steppers,
    ::testing::Values(
        StepperCase{"SatPlusAtTop", &TWdMain::SpSatPlusClick, "EdSat", 1, "100", false},
        StepperCase{"SatMinusTo5", &TWdMain::SpSatMoinsClick, "EdSat", 19, "5", true},
        StepperCase{"SatMinusAt5", &TWdMain::SpSatMoinsClick, "EdSat", 20, "5", false},
        StepperCase{"LumMinusTo5", &TWdMain::SpLumMoinsClick, "EdLum", 9, "5", true},
        StepperCase{"LumMinusAt5", &TWdMain::SpLumMoinsClick, "EdLum", 10, "5", false},
        StepperCase{"LumPlusTo100", &TWdMain::SpLumPlusClick, "EdLum", 10, "100", true},
        StepperCase{"LumPlusAt100", &TWdMain::SpLumPlusClick, "EdLum", 11, "100", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, Steppers_ChangeTheSceneValues) {
  window->SpSatMoinsClick();
  window->SpLumPlusClick();
  EXPECT_EQ(window->Scene().Saturation, 95);
  EXPECT_EQ(window->Scene().Luminance, 55);
}

struct ManualCase {
  const char* button;
  lumivex::TAxis axis;
  // In radians and never negative: a turn the other way is a full turn less the angle, so 6.283185
  // - 0.017453 = 6.265732 and 6.283185 - 1.570796 = 4.712389.
  double angle;
};

void PrintTo(const ManualCase& c, std::ostream* os) { *os << c.button; }

class ManualRotation : public WindowTest, public ::testing::WithParamInterface<ManualCase> {};

TEST_P(ManualRotation, StopsTheRunningRotationThenTurnsTheTableOnce) {
  window->PaAutoZPlusClick();
  // Copied after the automatic rotation has been started, so anything that start did to the table
  // is already in it and the button's own turn is the only difference left.
  lumivex::TScene expected = window->Scene();
  lumivex::RotateTable(expected, GetParam().axis, GetParam().angle);
  Control<QToolButton>(GetParam().button)->click();
  ExpectIdle();
  EXPECT_TRUE(SameTable(window->Scene(), expected));
  EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(window->Scene(), {})), 0);
  for (const char* group : {"GrCoul", "GrTr", "GrRotations"})
    EXPECT_TRUE(Control<QWidget>(group)->isEnabled()) << group;
}

INSTANTIATE_TEST_SUITE_P(NineButtons, ManualRotation,
                         ::testing::Values(ManualCase{"SpRotXMoins", lumivex::axX, 0.017453},
                                           ManualCase{"SpRotXPlus", lumivex::axX, 6.265732},
                                           ManualCase{"SpRotYMoins", lumivex::axY, 0.017453},
                                           ManualCase{"SpRotYPlus", lumivex::axY, 6.265732},
                                           ManualCase{"SpRotZMoins", lumivex::axZ, 0.017453},
                                           ManualCase{"SpRotZplus", lumivex::axZ, 6.265732},
                                           ManualCase{"SpX90", lumivex::axX, 1.570796},
                                           ManualCase{"SpY90", lumivex::axY, 4.712389},
                                           ManualCase{"SpZ90", lumivex::axZ, 4.712389}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST_F(WindowTest, QuarterTurns_FourBringThePointsBackWithinDrift) {
  const lumivex::TScene start = window->Scene();
  for (const char* button : {"SpX90", "SpY90", "SpZ90"}) {
    // Four turns of SpX90 add up to 6.283184, about 1.3e-6 rad short of a full turn, which fits
    // well under the 1e-5 allowed below.
    for (int i = 0; i < 4; ++i) Control<QToolButton>(button)->click();
    const lumivex::TScene& now = window->Scene();
    double worst = 0;
    for (std::uint32_t i = 0; i < now.PointCount; ++i) {
      worst = std::max({worst, std::abs(now.Points[i].X - start.Points[i].X),
                        std::abs(now.Points[i].Y - start.Points[i].Y),
                        std::abs(now.Points[i].Z - start.Points[i].Z)});
    }
    // One turn of the X row is 3.3e-7 rad short of a quarter; the points lie on the unit sphere.
    EXPECT_LT(worst, 1e-5) << button;
    EXPECT_GT(worst, 0.0) << button << ": the six-decimal angles are not exact quarter turns";
    // Puts the start curve back, so that the drift of one axis is not added to that of the next.
    window->SpObj1Click();
  }
}

TEST_F(WindowTest, RotateScene_EmptyTableStillRedraws) {
  // With the count at zero there is nothing to turn, but without a redraw the old curve would stay
  // on the screen.
  window->Scene().PointCount = 0;
  MarkCorner();
  window->RotateScene(lumivex::axY, lumivex::PlusOneDegree);
  EXPECT_EQ(window->Scene().PointCount, 0u);
  EXPECT_FALSE(CornerStillMarked());
}

TEST_F(WindowTest, Options_EachChangeRedrawsWithTheNewState) {
  struct Change {
    const char* what;
    std::function<void()> apply;
    lumivex::TDrawOptions expected;
  };
  auto options = [](lumivex::TTracerMode tracer, bool rgb, int angle) {
    lumivex::TDrawOptions o;
    o.Tracer = tracer;
    o.Rgb = rgb;
    o.AngleIndex = angle;
    return o;
  };
  // The rows build on one another: each change comes on top of those before it, so the last row,
  // back at the rectangle, still expects black and angle -1. Moving or removing a row alters what
  // later rows must expect. A typed 80 is recognised as entry 9 of the list, while 33 gives -1.
  const Change changes[] = {
      {"1 point", [&] { Control<QRadioButton>("RdP")->setChecked(true); },
       options(lumivex::tmOnePoint, true, 0)},
      {"4 points", [&] { Control<QRadioButton>("Rd4P")->setChecked(true); },
       options(lumivex::tmFourPoints, true, 0)},
      {"black", [&] { Control<QCheckBox>("CkRGB")->setChecked(false); },
       options(lumivex::tmFourPoints, false, 0)},
      {"angle 45", [&] { Control<QComboBox>("CbAngle")->setCurrentIndex(5); },
       options(lumivex::tmFourPoints, false, 5)},
      {"typed 80", [&] { Control<QComboBox>("CbAngle")->setEditText("80"); },
       options(lumivex::tmFourPoints, false, 9)},
      {"typed other", [&] { Control<QComboBox>("CbAngle")->setEditText("33"); },
       options(lumivex::tmFourPoints, false, -1)},
      {"rectangle", [&] { Control<QRadioButton>("RdR")->setChecked(true); },
       options(lumivex::tmRectangle, false, -1)},
  };
  for (const Change& change : changes) {
    // Set again for each row because the redraw before has wiped it. A row that changed nothing
    // would send no signal and leave the mark standing.
    MarkCorner();
    change.apply();
    EXPECT_FALSE(CornerStillMarked()) << change.what;
    EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(window->Scene(), change.expected)), 0)
        << change.what;
  }
}

TEST_F(WindowTest, Tracing_UncheckingRgbDrawsTheSamePointsBlackOverTheOldPicture) {
  auto* trace = Control<QCheckBox>("CkTrace");
  // copy() makes an image of its own, before the mark is set, that later drawing cannot alter.
  const QImage before = Picture().copy();
  MarkCorner();
  trace->setChecked(true);
  EXPECT_TRUE(CornerStillMarked());  // tracing keeps what was there
  // Holds the coloured curve and the mark: the background over which the black points are
  // expected.
  const QImage traced = Picture().copy();
  Control<QCheckBox>("CkRGB")->setChecked(false);
  lumivex::TDrawOptions black;
  black.Trace = true;
  black.Rgb = false;
  EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(window->Scene(), black, traced)), 0);
  trace->setChecked(false);
  EXPECT_FALSE(CornerStillMarked());
  black.Trace = false;
  EXPECT_EQ(DifferingPixels(Picture(), RenderWithCore(window->Scene(), black)), 0);
  // Guards against an option without effect: the black picture must not equal the coloured one.
  EXPECT_GT(DifferingPixels(Picture(), before), 0);
}

TEST_F(WindowTest, Tracing_AngleChangeWaitsForTheNextWipe) {
  Control<QCheckBox>("CkTrace")->setChecked(true);
  Control<QComboBox>("CbAngle")->setCurrentIndex(9);
  // The angle is chosen but not yet in force; applied now, it would mix two angles in one traced
  // picture.
  EXPECT_EQ(window->Scene().SceneAngle, 0.0);
  Control<QCheckBox>("CkTrace")->setChecked(false);
  EXPECT_NE(window->Scene().SceneAngle, 0.0);
}

}  // namespace
