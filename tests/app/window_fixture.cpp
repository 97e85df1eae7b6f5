/*
 * Runs a real TWdMain for each test, feeds it made-up mouse and drag events, and builds with the
 * core alone the pictures and tables to hold against it. SetUp has to succeed first, because the
 * member helpers reach the controls through `window`. Events go out with sendEvent, so their
 * handlers have run by the time a helper returns. RenderWithCore, BoxOfPoints and Turned make data
 * without a window, and the comparing functions say where two results part.
 */
#include "window_fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <cmath>
#include <utility>

#include "render/background.h"
#include "scene/geometry.h"

void WindowTest::SetUp() {
  // A fatal failure here makes GoogleTest skip the test body but still call TearDown, where
  // resetting the null `window` does no harm.
  ASSERT_TRUE(appDir.isValid());
  window = std::make_unique<TWdMain>();
  // The window's own handler is kept before it is replaced, so a test can still call it. The
  // replacement appends to both lists at once, which keeps equal indexes on the same message.
  realMessageBox = window->ShowMessage;
  window->ShowMessage = [this](const TMessage& message) {
    messages << message.Text;
    reasons << message.Reason;
  };
  window->show();
  // QTemporaryDir gives its path without a closing slash, so one is added; encodeName turns the
  // name into the bytes the file system uses.
  window->SetAppDir(QFile::encodeName(appDir.path()).toStdString() + '/');
}

void WindowTest::TearDown() {
  // The window goes while the message lists still exist, since its ShowMessage holds `this`.
  // Events still queued are then handled here rather than during the next test.
  window.reset();
  QCoreApplication::processEvents();
}

QString WindowTest::Text(const char* lineEdit) const {
  return Control<QLineEdit>(lineEdit)->text();
}

int WindowTest::RunningTimer() const {
  int running = -1;
  for (std::size_t i = 0; i < TimerNames.size(); ++i) {
    if (!Control<QTimer>(TimerNames[i])->isActive()) continue;
    // The second active timer settles the answer: with positions 2 and 5 running, 2 is noted first
    // and i = 5 returns -2.
    if (running != -1) return -2;
    running = static_cast<int>(i);
  }
  return running;
}

// Bit i stands for PanelNames[i], so lime panels 0 and 2 give 1 + 4 = 5. A panel of a third colour
// records a failure without ending the loop, and its bit stays 0.
unsigned WindowTest::LimePanels() const {
  unsigned lime = 0;
  for (std::size_t i = 0; i < PanelNames.size(); ++i) {
    const lumivex::TColour colour = Control<TClickPanel>(PanelNames[i])->Colour();
    if (colour == lumivex::clLime)
      lime |= 1u << i;
    else
      EXPECT_EQ(colour, lumivex::clCream) << PanelNames[i];
  }
  return lime;
}

void WindowTest::ExpectIdle() const {
  EXPECT_EQ(RunningTimer(), -1);
  EXPECT_EQ(LimePanels(), 0u);
}

void WindowTest::MarkCorner() { Img()->Canvas().SetPixel(1, 1, 0x123456); }

// The pixel is turned back into a TColour before comparing, because SetPixel was given one. The
// value must stay the same as in MarkCorner.
bool WindowTest::CornerStillMarked() const {
  return lumivex::PixelToColour(Picture().pixel(1, 1)) == 0x123456;
}

// A failed ASSERT leaves only this helper, not the calling test. The file is closed when `file`
// goes out of scope, so the content is there for the window on return.
void WindowTest::WriteAppFile(const QString& name, const QByteArray& content) const {
  QFile file(appDir.filePath(name));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(content), content.size());
}

// The scene comes by value and `base` is deep-copied, so drawing changes neither of the caller's.
// A given `base` gets no new background and must bring its own.
QImage RenderWithCore(lumivex::TScene scene, const lumivex::TDrawOptions& options,
                      const QImage& base) {
  QImage image = base.isNull() ? QImage(636, 600, QImage::Format_RGB32) : base.copy();
  lumivex::TCanvas canvas = CanvasOver(image);
  if (base.isNull()) lumivex::DrawBackground(scene, canvas, options.AngleIndex);
  lumivex::DrawScene(scene, canvas, options);
  return image;
}

int DifferingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  int differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    // Rows are read as 32-bit pixels, so both pictures need a 32-bit format. 0xFF102030 and
    // 0x00102030 differ by 0xFF000000, which the mask turns into 0: equal.
    const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x)
      if (((rowA[x] ^ rowB[x]) & 0xFFFFFFu) != 0) ++differing;
  }
  return differing;
}

::testing::AssertionResult SameTable(const lumivex::TScene& a, const lumivex::TScene& b) {
  // The counts are compared first, so that one index is good for both tables.
  if (a.PointCount != b.PointCount)
    return ::testing::AssertionFailure() << "counts " << a.PointCount << " and " << b.PointCount;
  for (std::uint32_t i = 0; i < a.PointCount; ++i) {
    const lumivex::TPoint3D& p = a.Points[i];
    const lumivex::TPoint3D& q = b.Points[i];
    if (p.X != q.X || p.Y != q.Y || p.Z != q.Z || p.Hue != q.Hue)
      return ::testing::AssertionFailure()
             << "point " << i << ": (" << p.X << ", " << p.Y << ", " << p.Z << ", " << p.Hue
             << ") and (" << q.X << ", " << q.Y << ", " << q.Z << ", " << q.Hue << ")";
  }
  return ::testing::AssertionSuccess();
}

// `button` is the one that changed and `held` those down after the event, as Qt has it: a press
// has left in both, a move only in `held`, a release only in `button`.
void WindowTest::Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
                       Qt::KeyboardModifiers modifiers) const {
  QMouseEvent event(type, QPointF(at), Img()->mapToGlobal(QPointF(at)), button, held, modifiers);
  QApplication::sendEvent(Img(), &event);
}

void WindowTest::Press(QPoint at) const {
  Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
}

void WindowTest::Move(QPoint at, Qt::KeyboardModifiers modifiers) const {
  Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, modifiers);
}

void WindowTest::Release(QPoint at, Qt::KeyboardModifiers modifiers) const {
  Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
}

void WindowTest::Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers) const {
  Press(from);
  // QPoint rounds the halves: from (10, 10) to (31, 20) the middle is (21, 15). The press carries
  // no modifiers; they count from this first move on.
  Move((from + to) / 2, modifiers);
  Move(to, modifiers);
  Release(to, modifiers);
}

::testing::AssertionResult CloseTables(const lumivex::TScene& a, const lumivex::TScene& b,
                                       double tolerance) {
  if (a.PointCount != b.PointCount) return ::testing::AssertionFailure() << "counts differ";
  for (std::uint32_t i = 0; i < a.PointCount; ++i) {
    const lumivex::TPoint3D &p = a.Points[i], &q = b.Points[i];
    // The bound grows with the expected value: at 1e-12 it is 1e-12 for v = 0 and 1e-10 for v =
    // 99. Hue is not compared.
    for (const auto& [u, v] : {std::pair{p.X, q.X}, {p.Y, q.Y}, {p.Z, q.Z}})
      if (std::abs(u - v) > tolerance * (1.0 + std::abs(v)))
        return ::testing::AssertionFailure() << "point " << i << ": " << u << " vs " << v;
  }
  return ::testing::AssertionSuccess();
}

lumivex::TPointTables BoxOfPoints(std::uint32_t count) {
  lumivex::TPointTables tables{std::vector<lumivex::TPoint3D>(count), std::vector<float>(count),
                               std::vector<lumivex::TScreenPoint>(count)};
  for (std::uint32_t i = 0; i < count; ++i) {
    lumivex::TPoint3D& p = tables.Points[i];
    // X runs from -120 to 129 and Y from -110 to 119.5. As 997 and 613 are different primes, a
    // pair of X and Y returns only after 611161 points.
    p.X = static_cast<double>(i % 997) * 0.25 - 120.0;
    p.Y = static_cast<double>(i % 613) * 0.375 - 110.0;
    p.Z = 90.0 * std::sin(static_cast<double>(i));
    p.Hue = static_cast<std::int32_t>(i % lumivex::HueCycle);
  }
  return tables;
}

lumivex::TScene Turned(const lumivex::TScene& start, double aboutY, double aboutX, double aboutZ) {
  lumivex::TScene expected = start;
  for (std::uint32_t i = 0; i < expected.PointCount; ++i) {
    lumivex::TPoint3D& p = expected.Points[i];
    // Each turn takes the result of the one before, so the order about Y, X, Z matters. Hue is
    // left as it was.
    lumivex::TXYZ q = lumivex::RotateY(p.X, p.Y, p.Z, aboutY);
    q = lumivex::RotateX(q.X, q.Y, q.Z, aboutX);
    q = lumivex::RotateZ(q.X, q.Y, q.Z, aboutZ);
    p.X = q.X;
    p.Y = q.Y;
    p.Z = q.Z;
  }
  return expected;
}

bool WindowTest::Drop(const QList<QUrl>& urls, QPoint at) const {
  QMimeData data;
  data.setUrls(urls);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window.get(), &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // Clears the accepted flag, so that the move counts as accepted only if a handler says so. All
  // three events are sent even when an earlier one was refused.
  move.ignore();
  QCoreApplication::sendEvent(window.get(), &move);
  QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window.get(), &dropped);
  return enter.isAccepted() && move.isAccepted() && dropped.isAccepted();
}
