// Every command from the keyboard: the Tab chain, Space, Return and Enter on buttons and panels,
// the keys at the picture and in the whole window, each doing exactly what its button does.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include "window_fixture.h"

namespace {

// Sends synthetic keys to the main window and compares the outcome with what the matching button
// or panel gives. SetUp activates the fixture's window first, because key shortcuts and focus
// depend on the active window. Most tests work on that shared window; the comparison of keys with
// buttons builds new ones through FreshWindow, so that no case inherits the state of another. Seen
// reduces a window to its four fields and its running timer, and SameTable compares the points
// beside it.
class KeyboardTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  // A fresh window, shown and active, whose messages go to `sink`.
  std::unique_ptr<TWdMain> FreshWindow(QStringList& sink) {
    auto fresh = std::make_unique<TWdMain>();
    // The lambda keeps a reference to the caller's list, so that list must outlive the window:
    // declare it before the window it serves.
    fresh->ShowMessage = [&sink](const TMessage& message) { sink << message.Text; };
    fresh->show();
    // The temporary folder's path has no slash at its end, so one is added here.
    fresh->SetAppDir(QFile::encodeName(appDir.path()).toStdString() + '/');
    fresh->activateWindow();
    // An ASSERT can't be used in a function that returns a value; a failure here is recorded and
    // the test goes on.
    EXPECT_TRUE(QTest::qWaitForWindowActive(fresh.get()));
    return fresh;
  }

  // Takes the window as a parameter because several may be open at once and just one of them is
  // active. It is activated again before the focus is set, or the key could be sent to a picture
  // without focus. A failed ASSERT leaves this helper, not the test that called it.
  static void KeyAtPicture(TWdMain& w, QKeyCombination key) {
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* picture = w.findChild<TImage*>(QStringLiteral("Img"));
    picture->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(picture, key.key(), key.keyboardModifiers());
  }
  void KeyAtPicture(QKeyCombination key) { KeyAtPicture(*window, key); }
};

// What a window shows of its state: the fields, the timers and the table.
struct TSeen {
  QString Zoom, Points, Saturation, Luminance;
  // Position in TimerNames of the running timer, or -1 when none runs.
  int Timer;
  bool operator==(const TSeen&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints a failed comparison as readable
// text instead of raw bytes. It must stay in the namespace of TSeen.
void PrintTo(const TSeen& s, std::ostream* os) {
  *os << "zoom " << s.Zoom.toStdString() << ", points " << s.Points.toStdString() << ", saturation "
      << s.Saturation.toStdString() << ", luminance " << s.Luminance.toStdString() << ", timer "
      << s.Timer;
}

TSeen Seen(TWdMain& w) {
  auto text = [&](const char* name) { return w.findChild<QLineEdit*>(name)->text(); };
  int running = -1;
  // The loop doesn't stop at the first hit, so with several timers running the highest position is
  // kept.
  for (std::size_t i = 0; i < TimerNames.size(); ++i)
    if (w.findChild<QTimer*>(TimerNames[i])->isActive()) running = static_cast<int>(i);
  return {text("EdZoom"), text("EdPts"), text("EdSat"), text("EdLum"), running};
}

// Each case uses three windows that start with the same rotation: one gets the key, one gets the
// click on the button, and one is left alone.
TEST_F(KeyboardTest, KeysAtThePictureDoWhatTheirButtonsDo) {
  struct Case {
    QKeyCombination key;
    const char* button;
  };
  // The digit isn't always the number in the button's name: 6 presses SpObjet7, 7 presses SpObj6
  // and 8 presses SpObjet10. The keypad entries check that the keypad modifier doesn't hide the
  // key.
  const Case cases[] = {
      {Qt::Key_Right, "SpRotYPlus"},
      {Qt::Key_Left, "SpRotYMoins"},
      {Qt::Key_Up, "SpRotXMoins"},
      {Qt::Key_Down, "SpRotXPlus"},
      {Qt::Key_PageUp, "SpRotZMoins"},
      {Qt::Key_PageDown, "SpRotZplus"},
      {Qt::Key_Plus, "SpPlus"},
      {Qt::Key_Equal, "SpPlus"},
      {Qt::KeypadModifier | Qt::Key_Plus, "SpPlus"},
      {Qt::Key_Minus, "SpMoins"},
      {Qt::KeypadModifier | Qt::Key_Minus, "SpMoins"},
      {Qt::Key_1, "SpObj1"},
      {Qt::Key_2, "SpObj2"},
      {Qt::Key_3, "SpObj3"},
      {Qt::Key_4, "SpObj4"},
      {Qt::Key_5, "SpObjet5"},
      {Qt::Key_6, "SpObjet7"},
      {Qt::Key_7, "SpObj6"},
      {Qt::KeypadModifier | Qt::Key_8, "SpObjet10"},
      {Qt::Key_9, "SpObj11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Declared before the windows, so destroyed after them: each window's ShowMessage writes into
    // its list.
    QStringList byKey, byClick;
    auto keyed = FreshWindow(byKey);
    auto clicked = FreshWindow(byClick);
    // A rotation that runs shows that a rotation key stops it, as its button does.
    keyed->PaAutoXYZClick();
    clicked->PaAutoXYZClick();
    KeyAtPicture(*keyed, c.key);
    QTest::mouseClick(clicked->findChild<QToolButton*>(c.button), Qt::LeftButton);
    EXPECT_EQ(Seen(*keyed), Seen(*clicked));
    EXPECT_TRUE(SameTable(keyed->Scene(), clicked->Scene()));
    // The application folder holds no model file here, so 8 and 9 end in a message about a missing
    // file; this line is what compares it.
    EXPECT_EQ(byKey, byClick);
    QStringList none;
    // Without a third window, a key and a button that both did nothing would agree and pass. The
    // keyed window must differ from this one in its fields, its timer or its points.
    auto untouched = FreshWindow(none);
    untouched->PaAutoXYZClick();
    EXPECT_FALSE(Seen(*keyed) == Seen(*untouched) && SameTable(keyed->Scene(), untouched->Scene()))
        << "the key did nothing";
  }
}

TEST_F(KeyboardTest, EscapeAtThePictureClicksTheRunningPanelOnly) {
  // With no panel running Escape has nothing to click, so the state before and after must be
  // equal.
  const TSeen idle = Seen(*window);
  KeyAtPicture(Qt::Key_Escape);
  EXPECT_EQ(Seen(*window), idle);
  ExpectIdle();
  for (std::size_t i = 0; i < PanelNames.size(); ++i) {
    Control<TClickPanel>(PanelNames[i])->Click();
    // Relies on panels and timers sharing one order: the panel at position i starts the timer at
    // position i. Each round begins idle because Escape stopped the panel of the round before.
    ASSERT_EQ(RunningTimer(), static_cast<int>(i));
    KeyAtPicture(Qt::Key_Escape);
    EXPECT_EQ(RunningTimer(), -1) << PanelNames[i];
    EXPECT_EQ(LimePanels(), 0u) << PanelNames[i];
  }
}

// The same keys mean something else at the picture, where Down turns the set and digits choose a
// shape. With the focus in the list they must stay there.
TEST_F(KeyboardTest, AngleListKeepsItsArrowsAndDigits) {
  auto* angles = Control<QComboBox>("CbAngle");
  const lumivex::TScene before = window->Scene();
  angles->setFocus(Qt::TabFocusReason);
  QTest::keyClick(angles, Qt::Key_Down);
  // The list starts at "0", so one Down moves it to its next entry, and the table compared below
  // must not have turned.
  EXPECT_EQ(angles->currentText(), "10");
  EXPECT_TRUE(SameTable(window->Scene(), before));
  // The typed text is what the list reads: "7" stays "7", not the "70" of the list.
  angles->lineEdit()->selectAll();
  QTest::keyClicks(angles->lineEdit(), "7");
  EXPECT_EQ(angles->currentText(), "7");
  // At the picture, 7 would press SpObj6, whose table has 629 points; the start curve's 6284 shows
  // that the digit went no further than the list.
  EXPECT_EQ(Text("EdPts"), "6284");
}

TEST_F(KeyboardTest, WindowKeysSaveAndQuitFromAnyControl) {
  auto* angles = Control<QComboBox>("CbAngle");
  angles->setFocus(Qt::TabFocusReason);
  QTest::keyClick(angles, Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(QFile::exists(appDir.filePath("Objet.O3D")));
  // The S of the shortcut must not be typed into the editable list, which still reads "0".
  EXPECT_EQ(angles->currentText(), "0");
  // Starts a rotation so that quitting is tried while a timer runs.
  window->PaAutoXMoinsClick();
  QTest::keyClick(angles, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(window->isVisible());
}

TEST_F(KeyboardTest, ClickingThePictureGivesItTheFocus) {
  Control<QComboBox>("CbAngle")->setFocus(Qt::TabFocusReason);
  QTest::mouseClick(Img(), Qt::LeftButton, {}, QPoint(300, 300));
  EXPECT_TRUE(Img()->hasFocus());
  // So the keys typed next reach the picture, not the angle text.
  QTest::keyClick(Img(), Qt::Key_Plus);
  // One press of the key adds 1 to the starting zoom of 200.00.
  EXPECT_EQ(Text("EdZoom"), "201.00");
  EXPECT_EQ(Control<QComboBox>("CbAngle")->currentText(), "0");
}

TEST_F(KeyboardTest, TabReachesEveryButtonPanelAndThePicture) {
  QSet<QWidget*> reached;
  // The starting widget isn't put in the set yet; it enters when the chain comes round to it. From
  // A in a chain A, B, C the set grows by B, C and A, and the second visit to B ends the loop.
  QWidget* first = QApplication::focusWidget();
  ASSERT_NE(first, nullptr);
  QWidget* current = first;
  // The bound ends the walk even if the chain never returned to a widget already seen; it must
  // stay above the number of stops.
  for (int i = 0; i < 100; ++i) {
    QTest::keyClick(current, Qt::Key_Tab);
    current = QApplication::focusWidget();
    ASSERT_NE(current, nullptr);
    if (reached.contains(current)) break;
    reached << current;
  }
  // Names are gathered rather than checked one by one, so a failure lists every widget that Tab
  // misses.
  QStringList missing;
  QList<QWidget*> wanted{Img(), Control<QWidget>("CbAngle")};
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
    if (!qobject_cast<QRadioButton*>(b)) wanted << b;
  // The radio buttons are one stop; the arrows move between them.
  EXPECT_TRUE(reached.contains(Control<QWidget>("RdP")) ||
              reached.contains(Control<QWidget>("Rd4P")) ||
              reached.contains(Control<QWidget>("RdR")));
  for (TClickPanel* p : window->findChildren<TClickPanel*>()) wanted << p;
  for (QWidget* w : wanted)
    if (!reached.contains(w)) missing << w->objectName();
  EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
  // The read-only fields are read through their names; they are no stops of their own.
  for (const char* field : {"EdPts", "EdZoom", "EdSat", "EdLum"})
    EXPECT_FALSE(reached.contains(Control<QWidget>(field))) << field;
}

TEST_F(KeyboardTest, SpaceReturnAndEnterPressTheFocusedButtonOrPanel) {
  auto* plus = Control<QToolButton>("SpPlus");
  auto* panel = Control<TClickPanel>("PaAutoYPlus");
  struct Case {
    QKeyCombination key;
    const char* zoom;
    int timer;  // PaAutoYPlus is position 4
  };
  // The rows depend on their order, since the window is not reset between them. Zoom climbs by 1
  // per press from 200.00, and the panel toggles: Space starts timer 4, Return stops it, Enter
  // starts it again.
  const Case cases[] = {{Qt::Key_Space, "201.00", 4},
                        {Qt::Key_Return, "202.00", -1},
                        {Qt::KeypadModifier | Qt::Key_Enter, "203.00", 4}};
  for (const Case& c : cases) {
    plus->setFocus(Qt::TabFocusReason);
    QTest::keyClick(plus, c.key.key(), c.key.keyboardModifiers());
    EXPECT_EQ(Text("EdZoom"), c.zoom);
    panel->setFocus(Qt::TabFocusReason);
    QTest::keyClick(panel, c.key.key(), c.key.keyboardModifiers());
    EXPECT_EQ(RunningTimer(), c.timer);
  }
}

TEST_F(KeyboardTest, FocusShowsAMarkAndLeavesTheFlatLookWhenGone) {
  for (const char* name : {"SpObj1", "SpRotXMoins", "PaAutoXMoins", "PaAutoXYZ"}) {
    auto* control = Control<QWidget>(name);
    // Taken before the control gets the focus, as the reference for both comparisons: the mark
    // must change the image, and losing the focus must bring back the same pixels.
    const QImage flat = control->grab().toImage();
    // The reason matters: focus given by Tab shows the mark, while focus given by a click does
    // not.
    control->setFocus(Qt::TabFocusReason);
    EXPECT_NE(control->grab().toImage(), flat) << name << " shows no focus mark";
    Control<QWidget>("CbAngle")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(control->grab().toImage(), flat) << name << " does not look as before";
  }
}

TEST_F(KeyboardTest, PictureReachedByTabShowsItsFocusOnTheFrameAroundIt) {
  auto* frame = Control<QWidget>("Pa1");
  // Puts the focus elsewhere first, so that the plain image is taken without a mark.
  Control<QWidget>("CbAngle")->setFocus(Qt::TabFocusReason);
  const QImage plain = frame->grab().toImage();
  // A deep copy, so that later painting can't change the reference. It must be 636 by 600 pixels
  // to equal the part cut out of the frame at (2, 2), since images of different sizes never
  // compare equal.
  const QImage drawing = Picture().copy();
  Img()->setFocus(Qt::BacktabFocusReason);
  const QImage marked = frame->grab().toImage();
  EXPECT_NE(marked, plain);
  // Only the frame: the picture's own pixels stay the drawing.
  EXPECT_EQ(marked.copy(2, 2, 636, 600).convertToFormat(QImage::Format_RGB32),
            drawing.convertToFormat(QImage::Format_RGB32));
  Control<QWidget>("CbAngle")->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(frame->grab().toImage(), plain);
  // A click gives the focus without the mark, as the buttons do.
  QTest::mouseClick(Img(), Qt::LeftButton, {}, QPoint(300, 300));
  // Without this check the last comparison would also pass if the click had given no focus at all.
  ASSERT_TRUE(Img()->hasFocus());
  EXPECT_EQ(frame->grab().toImage(), plain);
}

TEST_F(KeyboardTest, TooltipsSayWhatEachControlDoesAndItsKeys) {
  // The keys named here must agree with the ones the window obeys; SpObjet7, for instance, answers
  // to 6.
  const std::pair<const char*, const char*> keys[] = {{"SpRotYPlus", "Flèche droite"},
                                                      {"SpRotXMoins", "Flèche haut"},
                                                      {"SpRotZMoins", "Page précédente"},
                                                      {"SpPlus", "+ ou ="},
                                                      {"SpObjet7", "touche 6"},
                                                      {"SpSauve", "Ctrl+S"},
                                                      {"SpQuitter", "Ctrl+Q"},
                                                      {"PaAutoZMoins", "Échap"}};
  for (const auto& [name, key] : keys)
    EXPECT_TRUE(Control<QWidget>(name)->toolTip().contains(QString::fromUtf8(key)))
        << name << ": " << Control<QWidget>(name)->toolTip().toStdString();
  // Radio buttons are included here, unlike in the Tab test: each needs a tooltip even though the
  // group is a single stop.
  QList<QWidget*> controls;
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) controls << b;
  for (TClickPanel* p : window->findChildren<TClickPanel*>()) controls << p;
  for (QWidget* c : controls) EXPECT_FALSE(c->toolTip().isEmpty()) << c->objectName().toStdString();
}

}  // namespace
