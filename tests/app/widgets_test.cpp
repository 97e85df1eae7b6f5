// The picture widget, the clickable panel and the stepper pictures on their own.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include "click_panel.h"
#include "image_widget.h"
#include "stepper_pictures.h"

namespace {

// The event can live on the stack because sendEvent handles it before returning. Angles are in
// eighths of a degree, so 120 is the 15 degrees of a common wheel notch.
void TurnWheel(QWidget* widget, int angleDelta) {
  const QPointF inside(5, 5);
  QWheelEvent event(inside, widget->mapToGlobal(inside), QPoint(), QPoint(0, angleDelta),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(widget, &event);
}

TEST(PictureWidget, WheelReportsOneSignalPerWholeNotch) {
  struct Case {
    const char* name;
    std::vector<int> deltas;
    int ups;
    int downs;
  };
  // The steps 40, 40 and 39 add up to 119, one short of a notch. In 60 then -120 the 60 is
  // dropped, so the -120 gives a whole notch down; a plain sum of -60 would give none.
  const Case cases[] = {
      {"one notch", {120}, 1, 0},
      {"fine steps add up", {40, 40, 39}, 0, 0},
      {"fine steps reach a notch", {40, 40, 40}, 1, 0},
      {"two notches at once", {240}, 2, 0},
      {"down", {-120, -360}, 0, 4},
      {"back and forth cancel", {100, -100, 100, -100}, 0, 0},
      // A turn the other way drops what was left of a notch in the first direction.
      {"half up then one down", {60, -120}, 0, 1},
      {"half down then one up", {-60, 120}, 1, 0},
      {"fine steps up then down", {40, 40, -40, -40, -40}, 0, 1},
  };
  for (const Case& c : cases) {
    // A new widget for each case, so that no part of a notch is carried over from the one before.
    TImage image;
    image.resize(20, 20);
    QSignalSpy up(&image, &TImage::MouseWheelUp);
    QSignalSpy down(&image, &TImage::MouseWheelDown);
    for (int delta : c.deltas) TurnWheel(&image, delta);
    EXPECT_EQ(up.count(), c.ups) << c.name;
    EXPECT_EQ(down.count(), c.downs) << c.name;
  }
}

TEST(PictureWidget, BitmapIsMadeAtFirstRequestAndKeepsItsSize) {
  TImage image;
  image.resize(30, 20);
  EXPECT_TRUE(image.Image().isNull());
  // The first request makes the bitmap at the widget's size of that moment, 30 by 20. The resize
  // further down neither remakes it nor loses the pixel, and the canvas reference stays good.
  lumivex::TCanvas& canvas = image.Canvas();
  EXPECT_EQ(canvas.Width(), 30);
  EXPECT_EQ(canvas.Height(), 20);
  EXPECT_EQ(image.Image().format(), QImage::Format_RGB32);
  canvas.SetPixel(3, 4, 0x0000FF);  // red in the low byte
  image.resize(50, 50);
  EXPECT_EQ(&image.Canvas(), &canvas);
  EXPECT_EQ(image.Image().size(), QSize(30, 20));
  EXPECT_EQ(image.Image().pixel(3, 4), qRgb(255, 0, 0));
}

TEST(PictureWidget, PaintShowsTheBitmap) {
  TImage image;
  image.resize(8, 6);
  image.Canvas().SetPixel(2, 1, 0x00FF00);
  // grab() paints the widget without showing it. Pixels nobody has set come out white.
  const QImage shown = image.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shown.pixel(2, 1), qRgb(0, 255, 0));
  EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 255, 255));
}

TEST(ClickPanel, ClicksOnlyOnALeftPressAndReleaseInside) {
  TClickPanel panel;
  panel.resize(40, 22);
  QSignalSpy clicked(&panel, &TClickPanel::clicked);
  QTest::mouseClick(&panel, Qt::LeftButton);
  EXPECT_EQ(clicked.count(), 1);
  QTest::mouseClick(&panel, Qt::RightButton);
  EXPECT_EQ(clicked.count(), 1);
  QTest::mousePress(&panel, Qt::LeftButton, {}, QPoint(5, 5));
  // The panel is 40 wide, so x = 100 lies outside: a press inside followed by this release is no
  // click.
  QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(100, 5));
  EXPECT_EQ(clicked.count(), 1);
}

TEST(ClickPanel, ColourIsInTheSystemConvention) {
  TClickPanel panel;
  // Blue is in the high byte and red in the low one: 0xF0FBFF is blue F0, green FB, red FF, the
  // reverse of QColor's order of arguments.
  panel.SetColour(0xF0FBFF);
  EXPECT_EQ(panel.Colour(), 0xF0FBFFu);
  EXPECT_EQ(panel.palette().color(QPalette::Window), QColor(0xFF, 0xFB, 0xF0));
  // The disabled group is set too, otherwise the panel could change colour when disabled.
  EXPECT_EQ(panel.palette().color(QPalette::Disabled, QPalette::Window), QColor(0xFF, 0xFB, 0xF0));
}

TEST(StepperPictures, GreenSignsOnWhite) {
  const QImage minus = MakeStepperPicture(TStepperSign::Minus).toImage();
  const QImage plus = MakeStepperPicture(TStepperSign::Plus).toImage();
  ASSERT_EQ(minus.size(), QSize(15, 15));
  ASSERT_EQ(plus.size(), QSize(15, 15));
  const QRgb white = qRgb(255, 255, 255);
  EXPECT_EQ(minus.pixel(0, 0), white);
  EXPECT_EQ(minus.pixel(7, 2), white);  // no upright bar
  // (7, 7) is the middle of the 15 by 15 picture, where the bar of the minus passes.
  EXPECT_EQ(qGreen(minus.pixel(7, 7)) > 100 && qRed(minus.pixel(7, 7)) == 0, true);
  // The upright bar of the plus reaches up to row 2, in the same green as the minus.
  EXPECT_EQ(plus.pixel(7, 2), minus.pixel(7, 7));
  EXPECT_EQ(plus.pixel(0, 0), white);
}

}  // namespace
