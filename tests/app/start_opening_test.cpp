// The file named on the command line: its read starts before the window shows, and what it
// brings (the points, or the message of its failure) comes only once the window has drawn its
// start curve, over it, from the event loop.
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cerrno>
#include <string>

#include "shapes/curves.h"
#include "window_fixture.h"

namespace {

const QString StartCaption = QStringLiteral(" Lumivex 3D - v1.3.2");

class OpeningBeforeShowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    window.ShowMessage = [this](const TMessage& message) { messages << message.Text; };
    // The real reader, or a failure, once counted: the test knows when the worker has read.
    window.SetPointFileReader([this](const std::string& path, lumivex::TPointTable table,
                                     const lumivex::TOpenControl& control) {
      lumivex::TOpenResult result;
      if (failRead) {
        result.Outcome = lumivex::TOpenOutcome::CannotRead;
        result.Error = EIO;
      } else {
        result = lumivex::ReadPointFile(path, table, control);
      }
      reads = reads + 1;
      return result;
    });
  }

  std::string WriteFile(const QString& name, const QByteArray& content) const {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(content), content.size());
    return QFile::encodeName(file.fileName()).toStdString();
  }

  // The read has ended and its end has had every chance to reach the window.
  void WaitForTheRead() {
    ASSERT_TRUE(QTest::qWaitFor([&] { return reads.load() == 1; }, 5000));
    QTest::qWait(20);
  }

  // What the window shows is the start curve, drawn by the core.
  ::testing::AssertionResult ShowsTheStartCurve() const {
    lumivex::TScene curve;
    lumivex::FillCurve(curve, lumivex::TCurve::Hypotrochoid);
    if (::testing::AssertionResult same = SameTable(window.Scene(), curve); !same) return same;
    const QImage& picture = window.findChild<TImage*>("Img")->Image();
    if (const int differing = DifferingPixels(picture, RenderWithCore(window.Scene(), {}));
        differing != 0)
      return ::testing::AssertionFailure() << differing << " pixels differ from the start curve";
    if (window.windowTitle() != StartCaption)
      return ::testing::AssertionFailure() << "title " << window.windowTitle().toStdString();
    return ::testing::AssertionSuccess();
  }

  QTemporaryDir dir;
  TWdMain window;
  QStringList messages;
  std::atomic<int> reads{0};
  bool failRead = false;
};

TEST_F(OpeningBeforeShowTest, ReadsAtOnceAndSwapsInOverTheStartCurveOnceShown) {
  window.OpenPointFile(WriteFile("scan.xyz", "10 20 30\n12 24 34\n14 22 32\n"));
  EXPECT_TRUE(window.IsOpening());
  ASSERT_NO_FATAL_FAILURE(WaitForTheRead());
  // Read, but nothing is handed over to a window that shows nothing yet.
  EXPECT_TRUE(window.IsOpening());
  EXPECT_EQ(window.Scene().PointCount, 0u);
  EXPECT_TRUE(window.findChild<QLineEdit*>("EdPts")->text().isEmpty());

  window.show();
  EXPECT_TRUE(ShowsTheStartCurve());
  EXPECT_TRUE(window.IsOpening());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.IsOpening(); }, 5000));
  EXPECT_EQ(window.Scene().PointCount, 3u);
  EXPECT_EQ(window.windowTitle(), StartCaption + QStringLiteral(" - scan.xyz"));
  EXPECT_EQ(window.findChild<QLineEdit*>("EdPts")->text(), "3");
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
  EXPECT_EQ(reads.load(), 1);
}

TEST_F(OpeningBeforeShowTest, AFailureIsToldOnlyOverTheStartCurve) {
  failRead = true;
  window.OpenPointFile(WriteFile("bad.xyz", "1 2 3\n"));
  ASSERT_NO_FATAL_FAILURE(WaitForTheRead());
  EXPECT_TRUE(messages.isEmpty());

  window.show();
  EXPECT_TRUE(messages.isEmpty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.IsOpening(); }, 5000));
  EXPECT_EQ(messages, QStringList{QStringLiteral("Erreur en lecture du fichier \"bad.xyz\".")});
  EXPECT_TRUE(ShowsTheStartCurve());
}

// Closed before it showed, the window drops what the read brought.
TEST_F(OpeningBeforeShowTest, ACancelBeforeTheShowDropsTheRead) {
  window.OpenPointFile(WriteFile("late.xyz", "1 2 3\n"));
  ASSERT_NO_FATAL_FAILURE(WaitForTheRead());
  window.CancelOpening();
  EXPECT_FALSE(window.IsOpening());
  window.show();
  QTest::qWait(20);
  EXPECT_TRUE(ShowsTheStartCurve());
  EXPECT_TRUE(messages.isEmpty());
}

}  // namespace
