// What assistive tools read of the window through Qt's accessibility interfaces (the AT-SPI test
// in tests/e2e reads the same through the desktop bus), and the window's icon and resizing.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>

#include "window_fixture.h"

namespace {

// Each test finds a live widget of the fixture's window by object name, asks Qt for its
// accessibility interface, and compares role, name, description, value and state with what the
// window shows at that moment. An interface is fetched once and read again after a click or a new
// selection, so the tests also show that it follows the widget. The last two tests leave
// accessibility aside: one loads the icon, the other checks the minimum size of the window and how
// the picture grows with its panel.
QAccessibleInterface* Accessible(QWidget* widget) {
  return QAccessible::queryAccessibleInterface(widget);
}

QString Name(QWidget* widget) { return Accessible(widget)->text(QAccessible::Name); }

TEST_F(WindowTest, Accessibility_NamesStartWithTheCaptionAndSayWhatItLeavesOut) {
  // Object name on the left, the exact accessible name on the right. A control whose caption
  // changes needs its row here changed too, since the comparison is for equality.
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
  // The literals hold accents and signs such as ° and −, so they are decoded as UTF-8 before
  // comparing; the control's name in the message tells which row failed.
  for (const auto& [control, name] : names)
    EXPECT_EQ(Name(Control<QWidget>(control)), QString::fromUtf8(name)) << control;

  // Whatever the control, a person who speaks commands can say what they see.
  QList<QWidget*> captioned;
  // The search goes down through all nested children, so a button added anywhere in the window is
  // held to the rule without being listed.
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) captioned << b;
  // Click panels are labels, not buttons, so the search above does not find them.
  for (TClickPanel* p : window->findChildren<TClickPanel*>()) captioned << p;
  for (QWidget* c : captioned) {
    // Whatever is not a button here came from the TClickPanel search, which is what makes the cast
    // to QLabel valid. Another kind of widget put in the list would need its own branch.
    const QString caption = qobject_cast<QAbstractButton*>(c)
                                ? static_cast<QAbstractButton*>(c)->text()
                                : static_cast<QLabel*>(c)->text();
    EXPECT_TRUE(Name(c).startsWith(caption)) << c->objectName().toStdString();
    // A button without text has an empty caption, which says nothing about the name that starts
    // with it, so the name must also hold something.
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
  // An assertion rather than an expectation, because the pointer is used on the next line.
  ASSERT_NE(actions, nullptr);
  ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
  // Presses through the accessibility action, with no mouse event, and must start the same
  // rotation as a click: position 6, Z plus.
  actions->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(RunningTimer(), 6);
  EXPECT_TRUE(a->state().checked);
  window->SpRotXPlusClick();  // a manual turn stops it
  EXPECT_FALSE(a->state().checked);
  // Another panel's rotation must check that panel alone; the Z panel, unchecked by the manual
  // turn, stays so.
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
  // One zoom step follows the change of object, so the text must pick up the new name, the new
  // point count and the zoom after that step.
  EXPECT_EQ(picture->text(QAccessible::Description), "Noeud, 12567 points, zoom 31.00");
  // No zoom click here: 1.00 comes with the new object, and the 31.00 of the previous one is not
  // carried over.
  window->SpObjet7Click();
  EXPECT_EQ(picture->text(QAccessible::Description), "Cubes, 800 points, zoom 1.00");
}

// A screen reader reads the angles on offer from the list's drop-down, as in any combo box,
// while the list keeps its own name, value and edit field.
TEST_F(WindowTest, Accessibility_AngleListShowsItsDropDownWithEveryAngle) {
  auto* angles = Control<QComboBox>("CbAngle");
  QAccessibleInterface* list = Accessible(angles);
  ASSERT_EQ(list->role(), QAccessible::ComboBox);
  EXPECT_EQ(list->text(QAccessible::Name), "Angle de scène");
  EXPECT_EQ(list->text(QAccessible::Value), "0");
  EXPECT_TRUE(list->state().editable);
  EXPECT_TRUE(list->state().collapsed);

  QAccessibleInterface* dropDown = nullptr;
  QAccessibleInterface* editField = nullptr;
  // Both children are recognised by what they are, not by their index, while each child must lead
  // back to the list by parent and by index, as a reader walks the tree both ways.
  for (int i = 0; i < list->childCount(); ++i) {
    QAccessibleInterface* child = list->child(i);
    ASSERT_NE(child, nullptr) << i;
    EXPECT_EQ(list->indexOfChild(child), i);
    EXPECT_EQ(child->parent(), list) << i;
    if (child->role() == QAccessible::List) dropDown = child;
    if (child->object() == angles->lineEdit()) editField = child;
  }
  // One past the last index gives null, not a stray child.
  EXPECT_EQ(list->child(list->childCount()), nullptr);
  ASSERT_NE(editField, nullptr);
  EXPECT_EQ(editField->role(), QAccessible::EditableText);
  EXPECT_EQ(editField->text(QAccessible::Value), "0");
  ASSERT_NE(dropDown, nullptr);
  // The drop-down has to stand for the very view that the combo box pops up.
  EXPECT_EQ(dropDown->object(), static_cast<QObject*>(angles->view()));

  // Order counts as well as content: 45 sits between 40 and 50, at index 5.
  const QStringList wanted{"0", "10", "20", "30", "40", "45", "50", "60", "70", "80"};
  QStringList items;
  for (int i = 0; i < dropDown->childCount(); ++i) {
    QAccessibleInterface* item = dropDown->child(i);
    ASSERT_NE(item, nullptr) << i;
    EXPECT_EQ(item->role(), QAccessible::ListItem) << i;
    EXPECT_EQ(dropDown->indexOfChild(item), i);
    items << item->text(QAccessible::Name);
  }
  EXPECT_EQ(items, wanted);

  // The tree follows the list: an angle chosen is its value, its drop-down shown is expanded.
  angles->setCurrentIndex(5);
  // Index 5, counted from 0, is the sixth angle: 0, 10, 20, 30, 40, 45.
  EXPECT_EQ(list->text(QAccessible::Value), "45");
  angles->showPopup();
  EXPECT_TRUE(list->state().expanded);
  // Opening the list must not replace the interface found before; the same pointer is still child
  // 0.
  EXPECT_EQ(list->child(0), dropDown);
  angles->hidePopup();
  EXPECT_TRUE(list->state().collapsed);
}

TEST_F(WindowTest, Window_HasItsIconFromTheResources) {
  EXPECT_FALSE(window->windowIcon().isNull());
  // Asking for a pixmap makes the icon read its image, so a path absent from the resources shows
  // up as a null pixmap.
  EXPECT_FALSE(QIcon(QStringLiteral(":/icons/lumivex3d.png")).pixmap(QSize(256, 256)).isNull());
}

TEST_F(WindowTest, Resize_NeverBelowTheLaidOutSizeAndThePictureFillsItsPanelUpTo8192) {
  // Both sides are asked below the minimum, and both are held at it.
  window->resize(400, 300);
  EXPECT_EQ(window->size(), QSize(814, 604));
  window->resize(1000, 700);
  ASSERT_EQ(window->size(), QSize(1000, 700));
  EXPECT_EQ(Img()->pos(), QPoint(2, 2));
  // The picture is 178 narrower and 4 lower than the window: 1000 - 178 = 822 and 700 - 4 = 696.
  EXPECT_EQ(Picture().size(), QSize(822, 696));
  // Grabs the widget as painted and brings it to RGB32, so that what is on screen, and not just
  // the stored image, is compared.
  const QImage shown = Img()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(DifferingPixels(shown, Picture()), 0);

  // Past 8192 pixels the picture keeps that side at the panel's top left; the panel shows its
  // background beyond.
  window->resize(8400, 700);
  ASSERT_EQ(window->width(), 8400);
  // With the same 178 taken off, 8400 would give 8222, which is past the limit, so the width stops
  // at 8192; the height is still 696.
  EXPECT_EQ(Picture().size(), QSize(8192, 696));
  EXPECT_EQ(Img()->geometry(), QRect(2, 2, 8192, 696));
  auto* panel = Control<QWidget>("Pa1");
  // The picture starts at x = 2 and is 8192 wide, so 8194 is the first column beyond it. The loop
  // below reads columns 8196 to 8213 of the panel, on row 305.
  const QImage around = panel->grab(QRect(8194, 300, 20, 10)).toImage();
  const QRgb background = panel->palette().color(QPalette::Window).rgb();
  for (int x = 2; x < 20; ++x) EXPECT_EQ(around.pixel(x, 5), background) << x;
}

}  // namespace
