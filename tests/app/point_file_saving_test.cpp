// A save on a worker on its own, with a plain widget as the window it keeps from input and a
// content that the test holds, steps and releases; the window's side (which saves go there, the
// messages, the rotation that waits) is tested through the real window in big_tables_test.cpp.
#include "point_file_saving.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int Pieces = 4;
constexpr std::size_t PieceSize = 1000;

// What the test's content is allowed and what it did, shared with the worker.
struct TContentState {
  std::atomic<int> Allowed{0};  // pieces the content may write so far
  std::atomic<int> Written{0};  // pieces the sink took
  std::atomic<bool> Refused{false};
  std::atomic<bool> Returned{false};
  std::atomic<int> Calls{0};
};

std::string Piece(int piece) { return std::string(PieceSize, static_cast<char>('a' + piece)); }

// Writes Pieces pieces, each once the test allows it (or, so that a fault fails a test instead of
// hanging it, once a few seconds have gone by).
TPointFileSaving::TContent HeldContent(std::shared_ptr<TContentState> state) {
  return [state](lumivex::TByteSink& sink) {
    ++state->Calls;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (int piece = 0; piece < Pieces; ++piece) {
      while (state->Allowed <= piece && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (!sink.Write(Piece(piece))) {
        state->Refused = true;
        state->Returned = true;
        return false;
      }
      state->Written = piece + 1;
    }
    state->Returned = true;
    return true;
  };
}

class PointFileSavingTest : public ::testing::Test {
 protected:
  PointFileSavingTest() {
    new QVBoxLayout(&window);
    window.layout()->addWidget(&field);
  }

  void Make(unsigned stackSize = 0) {
    saving = std::make_unique<TPointFileSaving>(&window, stackSize);
    QObject::connect(saving.get(), &TPointFileSaving::Ended, saving.get(),
                     [this](const lumivex::TSafeWriteResult& result, bool cancelled) {
                       ends.push_back({result, cancelled});
                     });
  }
  bool Start() { return saving->Start(Path(), HeldContent(state), Pieces * PieceSize); }

  std::string Path() const { return QFile::encodeName(dir.filePath("big.xyz")).toStdString(); }
  void WriteOldFile() const {
    QFile file(dir.filePath("big.xyz"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write("old points\n"), 11);
  }
  QByteArray FileContent() const {
    QFile file(dir.filePath("big.xyz"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
  }
  QStringList FolderEntries() const {
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }

  void WaitForTheEnd() const {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !saving->IsRunning(); }, 5000));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QProgressDialog* VisibleDialog() const {
    auto* dialog = window.findChild<QProgressDialog*>(QStringLiteral("DlgEnregistrement"));
    return dialog != nullptr && dialog->isVisible() ? dialog : nullptr;
  }
  QProgressDialog* WaitForTheDialog() const {
    QProgressDialog* dialog = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (dialog = VisibleDialog()) != nullptr; }, 3000));
    return dialog;
  }
  bool WindowTakesKeys() {
    const QString before = field.text();
    QTest::keyClick(&field, Qt::Key_A);
    return field.text() != before;
  }

  struct TEnd {
    lumivex::TSafeWriteResult Result;
    bool Cancelled;
  };
  QTemporaryDir dir;
  std::shared_ptr<TContentState> state = std::make_shared<TContentState>();
  QWidget window;
  QLineEdit field;
  std::unique_ptr<TPointFileSaving> saving;
  std::vector<TEnd> ends;
};

TEST_F(PointFileSavingTest, Progress_TheDialogComesAfterHalfASecondAndFollowsTheBytesWritten) {
  Make();
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(Start());
  EXPECT_TRUE(saving->IsRunning());
  EXPECT_FALSE(WindowTakesKeys());
  EXPECT_EQ(VisibleDialog(), nullptr);
  QProgressDialog* dialog = WaitForTheDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_GE(clock.elapsed(), 450);  // a coarse timer may fire a little early
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Lumivex 3D"));
  EXPECT_EQ(dialog->labelText(), QStringLiteral("Enregistrement du fichier \"big.xyz\"…"));
  EXPECT_EQ(dialog->findChild<QPushButton*>()->text(), QStringLiteral("Annuler"));
  EXPECT_EQ(dialog->windowModality(), Qt::NonModal);
  EXPECT_EQ(dialog->parentWidget(), &window);
  ASSERT_EQ(dialog->maximum(), 1000);
  EXPECT_EQ(dialog->value(), 0);
  // A second save meanwhile is no save.
  EXPECT_FALSE(saving->Start(Path(), HeldContent(state), 1));

  for (int piece = 1; piece < Pieces; ++piece) {
    state->Allowed = piece;
    const int expected = piece * 1000 / Pieces;
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->value() == expected; }, 2000))
        << "piece " << piece << ": " << dialog->value();
    EXPECT_FALSE(WindowTakesKeys());
  }
  const QPointer<QProgressDialog> gone = dialog;
  state->Allowed = Pieces;
  ASSERT_NO_FATAL_FAILURE(WaitForTheEnd());
  EXPECT_TRUE(gone.isNull());
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_TRUE(ends[0].Result.Written());
  EXPECT_FALSE(ends[0].Cancelled);
  EXPECT_EQ(FileContent().toStdString(), Piece(0) + Piece(1) + Piece(2) + Piece(3));
  EXPECT_EQ(FolderEntries(), QStringList{QStringLiteral("big.xyz")});
  EXPECT_TRUE(WindowTakesKeys());
  EXPECT_EQ(state->Calls, 1);
}

// The two ways the user's "no" reaches a save: before the dialog shows, and by its button. The
// old file stays as it was, and no temporary file is left beside it.
TEST_F(PointFileSavingTest, Cancel_LeavesTheOldFileAsItWas) {
  struct TWay {
    const char* Name;
    bool ByTheDialog;
  };
  for (const TWay& way : {TWay{"Cancel()", false}, TWay{"Annuler", true}}) {
    SCOPED_TRACE(way.Name);
    state = std::make_shared<TContentState>();
    ends.clear();
    ASSERT_NO_FATAL_FAILURE(WriteOldFile());
    Make();
    ASSERT_TRUE(Start());
    state->Allowed = 1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->Written.load() == 1; }, 3000));
    if (way.ByTheDialog) {
      QProgressDialog* dialog = WaitForTheDialog();
      ASSERT_NE(dialog, nullptr);
      QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
    } else {
      saving->Cancel();
    }
    state->Allowed = Pieces;
    ASSERT_NO_FATAL_FAILURE(WaitForTheEnd());
    EXPECT_TRUE(state->Refused);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_FALSE(ends[0].Result.Written());
    EXPECT_TRUE(ends[0].Cancelled);
    EXPECT_EQ(FileContent(), "old points\n");
    EXPECT_EQ(FolderEntries(), QStringList{QStringLiteral("big.xyz")});
    EXPECT_EQ(VisibleDialog(), nullptr);
    EXPECT_TRUE(WindowTakesKeys());
  }
}

TEST_F(PointFileSavingTest, NoWorker_StartsNothingAndNeverTakesTheWindow) {
  Make(1);  // far below any stack a thread can have
  EXPECT_FALSE(Start());
  EXPECT_FALSE(saving->IsRunning());
  EXPECT_TRUE(WindowTakesKeys());
  QTest::qWait(650);
  EXPECT_EQ(VisibleDialog(), nullptr);
  EXPECT_TRUE(ends.empty());
  EXPECT_EQ(state->Calls, 0);
  EXPECT_TRUE(FolderEntries().isEmpty());
}

TEST_F(PointFileSavingTest, Destroy_WhileRunningStopsAndJoinsTheWorkerAndKeepsTheOldFile) {
  ASSERT_NO_FATAL_FAILURE(WriteOldFile());
  Make();
  ASSERT_TRUE(Start());
  state->Allowed = 1;
  ASSERT_TRUE(QTest::qWaitFor([&] { return state->Written.load() == 1; }, 3000));
  state->Allowed = Pieces;
  saving.reset();
  // Joined: the content had returned before the saving was gone, refused for the cancel.
  EXPECT_TRUE(state->Returned);
  EXPECT_TRUE(state->Refused);
  EXPECT_TRUE(WindowTakesKeys());
  QCoreApplication::processEvents();
  EXPECT_TRUE(ends.empty());
  EXPECT_EQ(FileContent(), "old points\n");
  EXPECT_EQ(FolderEntries(), QStringList{QStringLiteral("big.xyz")});
}

}  // namespace
