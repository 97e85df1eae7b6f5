// The points of standard input in the real window: read from a pipe put in place of descriptor
// 0, swapped in as a file's with the title naming standard input and nothing to reload; an empty
// input and one past the memory say so; « Annuler » and the window's end stop a read that waits
// on a pipe giving nothing.
#include <QAction>
#include <QProgressDialog>
#include <QTest>
#include <csignal>
#include <string>

#include "window_fixture.h"

namespace {

const QString StartCaption = QStringLiteral(" Lumivex 3D - v1.3.2");

class StandardInputTest : public WindowTest {
 protected:
  void SetUp() override {
    std::signal(SIGPIPE, SIG_IGN);
    savedInput = ::dup(STDIN_FILENO);
    ASSERT_GE(savedInput, 0);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_GE(::dup2(ends[0], STDIN_FILENO), 0);
    ::close(ends[0]);
    writeEnd = ends[1];
    WindowTest::SetUp();
  }
  void TearDown() override {
    WindowTest::TearDown();
    CloseWriteEnd();
    ::dup2(savedInput, STDIN_FILENO);
    ::close(savedInput);
  }

  void Write(const std::string& bytes) {
    ASSERT_EQ(::write(writeEnd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void CloseWriteEnd() {
    if (writeEnd >= 0) ::close(writeEnd);
    writeEnd = -1;
  }
  ::testing::AssertionResult OpeningEnds() {
    if (!QTest::qWaitFor([this] { return !window->IsOpening(); }, 5000))
      return ::testing::AssertionFailure() << "the opening still runs";
    QTest::qWait(10);
    return ::testing::AssertionSuccess();
  }
  QAction* Reload() const { return Control<QAction>("AcRecharger"); }

  int savedInput = -1;
  int writeEnd = -1;
};

TEST_F(StandardInputTest, ItsPointsAreSwappedInAndNothingIsLeftToReload) {
  ASSERT_TRUE(Reload()->isEnabled());
  window->OpenStandardInput();
  Write("1 2 3\n");
  QTest::qWait(100);
  Write("4 5 6\n-7 8 9\n");
  CloseWriteEnd();
  ASSERT_TRUE(OpeningEnds());
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(window->Scene().PointCount, 3u);
  EXPECT_EQ(Text("EdPts"), QStringLiteral("3"));
  EXPECT_EQ(window->windowTitle(), StartCaption + QStringLiteral(" - (entrée standard)"));
  EXPECT_FALSE(Reload()->isEnabled());
  // A shape has its source again.
  window->MakeKnot();
  EXPECT_TRUE(Reload()->isEnabled());
  EXPECT_EQ(window->windowTitle(), StartCaption);
}

TEST_F(StandardInputTest, AnEmptyInputHasNoPoint) {
  const std::uint32_t before = window->Scene().PointCount;
  CloseWriteEnd();
  window->OpenStandardInput();
  ASSERT_TRUE(OpeningEnds());
  EXPECT_EQ(messages, QStringList{QStringLiteral("L'entrée standard ne contient aucun point.")});
  EXPECT_EQ(window->Scene().PointCount, before);
  EXPECT_EQ(window->windowTitle(), StartCaption);
}

TEST_F(StandardInputTest, AnInputPastTheMemoryIsRefused) {
  // Room for the table shown and one point's bytes beside it: the copy cannot hold 100 bytes.
  const std::uint64_t shown = window->Scene().Points.size();
  window->MemorySources = {[shown] { return std::optional<std::uint64_t>(2 * 44 * (shown + 1)); },
                           [] { return std::optional<std::uint64_t>(); },
                           [] { return std::optional<std::uint64_t>(); }};
  window->OpenStandardInput();
  Write(std::string(100, '1') + " 2 3\n");
  CloseWriteEnd();
  ASSERT_TRUE(OpeningEnds());
  EXPECT_EQ(messages, QStringList{QStringLiteral("Mémoire insuffisante.")});
  EXPECT_EQ(reasons, QStringList{QString()});
}

TEST_F(StandardInputTest, CancelEndsAReadThatWaitsOnASilentPipe) {
  const std::uint32_t before = window->Scene().PointCount;
  window->OpenStandardInput();
  Write("1 2 3\n");  // then nothing, the pipe left open
  // Past half a second the dialog shows a busy bar: the total is not known.
  QProgressDialog* dialog = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (dialog = window->findChild<QProgressDialog*>("DlgOuverture")) != nullptr; },
      3000));
  EXPECT_EQ(dialog->minimum(), 0);
  EXPECT_EQ(dialog->maximum(), 0);
  EXPECT_EQ(dialog->labelText(), QStringLiteral("Lecture de l'entrée standard…"));
  window->CancelOpening();
  ASSERT_TRUE(OpeningEnds());
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(window->Scene().PointCount, before);
}

TEST_F(StandardInputTest, TheWindowsEndStopsAReadThatWaitsOnASilentPipe) {
  window->OpenStandardInput();
  QTest::qWait(100);
  ASSERT_TRUE(window->IsOpening());
  // The window waits for its worker as it goes: a read that never looked at its cancel would
  // hold it here until the test's time runs out.
  window->close();
  window.reset();
  SUCCEED();
}

}  // namespace
