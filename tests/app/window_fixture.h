// A shown TWdMain with its message boxes captured and its application directory in a fresh
// temporary folder, and helpers that draw with the core alone what the window should show.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "click_panel.h"
#include "image_widget.h"
#include "lumivex3d_main.h"

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* os) {
  *os << '[' << texts.join(QStringLiteral("\", \"")).toStdString() << ']';
}

// The timers and panels in the order of SetTimers: XYZ, X-, X+, Y-, Y+, Z-, Z+.
inline constexpr std::array<const char*, TWdMain::AutoRotationCount> TimerNames = {
    "TiRotXYZ",   "TiRotXMoins", "TiRotXPlus", "TiRotYMoins",
    "TiRotYPlus", "TiRotZMoins", "TiRotZPlus"};
inline constexpr std::array<const char*, TWdMain::AutoRotationCount> PanelNames = {
    "PaAutoXYZ",   "PaAutoXMoins", "PaAutoXPlus", "PaAutoYMoins",
    "PaAutoYPlus", "PaAutoZMoins", "PaAutoZPlus"};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A control of the window by its object name and type. Where there is none it throws, which
  // ends the test there as failed with the name, instead of handing a null pointer on.
  template <typename T>
  T* Control(const char* name) const {
    T* control = window->findChild<T*>(QString::fromLatin1(name));
    if (control == nullptr) throw std::runtime_error(std::string("no such control: ") + name);
    return control;
  }
  QString Text(const char* lineEdit) const;
  TImage* Img() const { return Control<TImage>("Img"); }
  const QImage& Picture() const { return Img()->Image(); }

  // -1 when no timer runs, the position of the one that runs, or -2 when several do.
  int RunningTimer() const;
  // The positions of the lime panels, as a bit set; every other panel must be cream.
  unsigned LimePanels() const;
  void ExpectIdle() const;

  // Puts a dark pixel into a corner no shape reaches, to see whether the next step wipes it.
  void MarkCorner();
  bool CornerStillMarked() const;

  // The drag over the window and the drop of `urls` at `at`, as a file manager sends them; true
  // when all three were accepted.
  bool Drop(const QList<QUrl>& urls, QPoint at) const;

  // The mouse at the picture, `at` in its pixels.
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;
  void Press(QPoint at) const;
  void Move(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;
  void Release(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;
  // A press, two moves and the release, with no chance for the window to turn in between: one
  // turn of the whole way, at the release.
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;

  // Writes `content` as `name` in the application directory.
  void WriteAppFile(const QString& name, const QByteArray& content) const;

  std::unique_ptr<TWdMain> window;
  std::function<void(const TMessage&)> realMessageBox;
  // The first line of each message shown, and beside it its reason (empty when it gave none).
  QStringList messages;
  QStringList reasons;
  QTemporaryDir appDir;
};

// What the window's picture should be: `base` (or a fresh background when null) with the scene
// drawn on it by the core with these options.
QImage RenderWithCore(lumivex::TScene scene, const lumivex::TDrawOptions& options,
                      const QImage& base = QImage());
// Number of pixels in which two pictures differ in colour (the alpha byte is not compared); -1
// when their sizes differ.
int DifferingPixels(const QImage& a, const QImage& b);
// Points 0 .. PointCount-1 of both scenes exactly equal.
::testing::AssertionResult SameTable(const lumivex::TScene& a, const lumivex::TScene& b);
// The same within `tolerance` of each coordinate of `b`, relative past 1.
::testing::AssertionResult CloseTables(const lumivex::TScene& a, const lumivex::TScene& b,
                                       double tolerance = 1e-12);
// `count` points spread through a box of some 250 units, each of its own hue: a table to put in
// through SetPointTablesForTest, past MaxPoints as the tests need.
lumivex::TPointTables BoxOfPoints(std::uint32_t count);
// The table as `start` turned by these radians about Y, then about X, then about Z, one step
// after the other as the window's turns are.
lumivex::TScene Turned(const lumivex::TScene& start, double aboutY, double aboutX,
                       double aboutZ = 0.0);
