// What assistive tools read of the window through Qt's accessibility interfaces (the AT-SPI test
// in tests/e2e reads the same through the desktop bus), and the window's icon and resizing.
#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>

#include "window_fixture.h"

namespace {

QAccessibleInterface* Accessible(QWidget* widget) {
  return QAccessible::queryAccessibleInterface(widget);
}

QString Name(QWidget* widget) { return Accessible(widget)->text(QAccessible::Name); }

TEST_F(WindowTest, Accessibility_NamesStartWithTheCaptionAndSayWhatItLeavesOut) {
  const std::pair<const char*, const char*> names[] = {{"PaAutoXMoins", "Auto - X"},
                                                       {"PaAutoXPlus", "Auto+ X"},
                                                       {"PaAutoYMoins", "Auto - Y"},
                                                       {"PaAutoYPlus", "Auto+ Y"},
                                                       {"PaAutoZMoins", "Auto - Z"},
                                                       {"PaAutoZPlus", "Auto+ Z"},
                                                       {"PaAutoXYZ", "Rot. x,y,z auto"},
                                                       {"SpX90", "90° X"},
                                                       {"SpY90", "90° Y"},
                                                       {"SpZ90", "90° Z"},
                                                       {"SpRotXMoins", "X-"},
                                                       {"SpRotZplus", "Z+"},
                                                       {"SpObj1", "Hypotrochoïde"},
                                                       {"SpMoins", "Zoom −"},
                                                       {"SpPlus", "Zoom +"},
                                                       {"SpSatMoins", "Saturation −"},
                                                       {"SpSatPlus", "Saturation +"},
                                                       {"SpLumMoins", "Lumière −"},
                                                       {"SpLumPlus", "Lumière +"},
                                                       {"EdPts", "Nb Points"},
                                                       {"EdZoom", "Zoom"},
                                                       {"EdSat", "Saturation"},
                                                       {"EdLum", "Lumière"},
                                                       {"CbAngle", "Angle de scène"},
                                                       {"RdR", "Rectangle"},
                                                       {"CkTrace", "CkTrace"},
                                                       {"Img", "Image de la scène"}};
  for (const auto& [control, name] : names)
    EXPECT_EQ(Name(Control<QWidget>(control)), QString::fromUtf8(name)) << control;

  // Whatever the control, a person who speaks commands can say what they see.
  QList<QWidget*> captioned;
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) captioned << b;
  for (TClickPanel* p : window->findChildren<TClickPanel*>()) captioned << p;
  for (QWidget* c : captioned) {
    const QString caption = qobject_cast<QAbstractButton*>(c)
                                ? static_cast<QAbstractButton*>(c)->text()
                                : static_cast<QLabel*>(c)->text();
    EXPECT_TRUE(Name(c).startsWith(caption)) << c->objectName().toStdString();
    EXPECT_FALSE(Name(c).isEmpty()) << c->objectName().toStdString();
    EXPECT_FALSE(Accessible(c)->text(QAccessible::Description).isEmpty())
        << c->objectName().toStdString();
  }
  EXPECT_EQ(Accessible(Control<QWidget>("PaAutoXMoins"))->text(QAccessible::Description),
            "Rotation automatique autour de X, sens négatif");
}

TEST_F(WindowTest, Accessibility_PanelsArePressableAndTheRunningOneIsChecked) {
  auto* panel = Control<TClickPanel>("PaAutoZPlus");
  QAccessibleInterface* a = Accessible(panel);
  EXPECT_EQ(a->role(), QAccessible::CheckBox);
  EXPECT_TRUE(a->state().checkable);
  EXPECT_FALSE(a->state().checked);
  QAccessibleActionInterface* actions = a->actionInterface();
  ASSERT_NE(actions, nullptr);
  ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
  actions->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(RunningTimer(), 6);
  EXPECT_TRUE(a->state().checked);
  window->SpRotXPlusClick();  // a manual turn stops it
  EXPECT_FALSE(a->state().checked);
  window->PaAutoXYZClick();
  EXPECT_TRUE(Accessible(Control<QWidget>("PaAutoXYZ"))->state().checked);
  EXPECT_FALSE(a->state().checked);
}

TEST_F(WindowTest, Accessibility_PictureSaysWhatItShows) {
  QAccessibleInterface* picture = Accessible(Img());
  EXPECT_EQ(picture->role(), QAccessible::Graphic);
  EXPECT_EQ(picture->text(QAccessible::Description), "Hypotrochoïde, 6284 points, zoom 200.00");
  window->SpObj2Click();
  window->SpPlusClick();
  EXPECT_EQ(picture->text(QAccessible::Description), "Noeud, 12567 points, zoom 31.00");
  window->SpObjet7Click();
  EXPECT_EQ(picture->text(QAccessible::Description), "Cubes, 800 points, zoom 1.00");
}

TEST_F(WindowTest, Window_HasItsIconFromTheResources) {
  EXPECT_FALSE(window->windowIcon().isNull());
  EXPECT_FALSE(QIcon(QStringLiteral(":/icons/lumivex3d.png")).pixmap(QSize(256, 256)).isNull());
}

TEST_F(WindowTest, Resize_NeverBelowTheLaidOutSizeAndThePictureShowsTheBackgroundPastItsBitmap) {
  window->resize(400, 300);
  EXPECT_EQ(window->size(), QSize(814, 604));
  window->resize(1000, 700);
  ASSERT_EQ(window->size(), QSize(1000, 700));
  EXPECT_EQ(Img()->pos(), QPoint(2, 2));
  EXPECT_EQ(Picture().size(), QSize(636, 600));
  const QImage shown = Img()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRgb background = window->palette().color(QPalette::Window).rgb();
  EXPECT_EQ(shown.pixel(635, 599), Picture().pixel(635, 599));
  for (const QPoint p : {QPoint(636, 0), QPoint(shown.width() - 1, shown.height() - 1),
                         QPoint(0, 600), QPoint(700, 300)})
    EXPECT_EQ(shown.pixel(p), background) << p.x() << "," << p.y();
}

}  // namespace
