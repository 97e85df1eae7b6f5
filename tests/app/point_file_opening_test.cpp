// The opening of a point file on its own, with a plain widget as the window it keeps from input
// and a reader that the test holds, steps and releases; the window's side (the swap, the title,
// the messages) is tested through the real window in point_files_test.cpp.
#include "point_file_opening.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/table_to_fill.h"

namespace {

using lumivex::TOpenOutcome;
using lumivex::TOpenResult;
using lumivex::TPoint3D;

constexpr int ReaderSteps = 4;         // the reader reports Step / ReaderSteps of the file read
constexpr std::uint32_t Limit = 1000;  // the point limit of the openings

// What the test's reader is told and what it did, shared with the worker.
struct TReaderState {
  std::atomic<bool> Release{false};      // lets the read end
  std::atomic<bool> HonourCancel{true};  // false: reads on to the end whatever the flag says
  std::atomic<int> Step{0};              // how far the read has come, reported as progress
  std::atomic<int> Calls{0};
  std::atomic<bool> SawCancel{false};  // the flag was up when the read ended
  std::atomic<bool> Returned{false};
  std::atomic<const TPoint3D*> Table{nullptr};  // the table the read made and filled
  std::atomic<std::uint32_t> PointLimit{0};     // the control's
  TOpenResult Result;                           // returned when not cancelled; set before Open only
};

// The reader's two points, and the result that comes with them by default.
constexpr TPoint3D First{1, 2, 3, 0};
constexpr TPoint3D Second{4, 5, 6, 1};

TOpenResult TwoPointsLoaded() {
  TOpenResult result;
  result.Outcome = TOpenOutcome::Loaded;
  result.PointsInFile = 2;
  result.PointsStored = 2;
  return result;
}

// Reports the steps the test allows as they come, until the test releases the read, a cancel
// that the reader honours comes, or a read that nobody ends gives up (so that a fault fails a
// test instead of hanging it).
void WaitForTheEndOfTheRead(TReaderState& state, const lumivex::TOpenControl& control) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int reported = -1;
  while (!state.Release && !(state.HonourCancel && control.Cancel->load()) &&
         std::chrono::steady_clock::now() < deadline) {
    if (const int step = state.Step; step != reported) {
      control.Progress(static_cast<std::uint64_t>(step), ReaderSteps);
      reported = step;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TOpenResult HeldRead(TReaderState& state, lumivex::TPointTable given,
                     const lumivex::TOpenControl& control) {
  ++state.Calls;
  state.PointLimit = control.PointLimit;
  const std::optional<lumivex::TPointTable> made =
      lumivex::test_support::TableToFill(given, control, 2, false);
  const lumivex::TPointTable table = made.value_or(given);
  state.Table = table.Points.data();
  WaitForTheEndOfTheRead(state, control);
  state.SawCancel = control.Cancel->load();
  TOpenResult result = state.Result;
  if (state.HonourCancel && state.SawCancel) {
    result = TOpenResult();
    result.Outcome = TOpenOutcome::Cancelled;
  } else if (result.Outcome == TOpenOutcome::Loaded) {
    table.Points[0] = First;
    table.Points[1] = Second;
  }
  state.Returned = true;
  return result;
}

TPointFileLoader::TReader HeldReader(std::shared_ptr<TReaderState> state) {
  return [state](const std::string&, lumivex::TPointTable table,
                 const lumivex::TOpenControl& control) { return HeldRead(*state, table, control); };
}

class PointFileOpeningTest : public ::testing::Test {
 protected:
  PointFileOpeningTest() {
    state->Result = TwoPointsLoaded();
    new QVBoxLayout(&window);
    window.layout()->addWidget(&field);
  }

  // A stack size the system refuses makes every start of the worker fail.
  void Make(unsigned stackSize = 0) {
    opening = std::make_unique<TPointFileOpening>(
        &window, std::make_unique<TPointFileLoader>(HeldReader(state), stackSize));
    QObject::connect(
        opening.get(), &TPointFileOpening::Opened, opening.get(),
        [this](const std::string& path, const TOpenResult& result, lumivex::TPointTables& tables) {
          openedPaths.push_back(path);
          opened = result;
          std::vector<TPoint3D>& points = tables.Points;
          handedPoints = points.data();
          handedSize = points.size();
          handedScreenSize = tables.ScreenPoints.size();
          if (points.size() >= 2) handedFirstTwo = {points[0], points[1]};
          if (!swapIn.empty()) std::swap(points, swapIn);
        });
    QObject::connect(opening.get(), &TPointFileOpening::Failed, opening.get(),
                     [this](const TOpenResult& result, const QString& message) {
                       failures << message;
                       failed = result;
                     });
  }

  void WaitForTheEnd() const {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opening->IsRunning(); }, 5000));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  QProgressDialog* VisibleDialog() const {
    auto* dialog = window.findChild<QProgressDialog*>(QStringLiteral("DlgOuverture"));
    return dialog != nullptr && dialog->isVisible() ? dialog : nullptr;
  }
  QProgressDialog* WaitForTheDialog() const {
    QProgressDialog* dialog = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (dialog = VisibleDialog()) != nullptr; }, 3000));
    return dialog;
  }
  static void PressCancel(QProgressDialog* dialog) {
    ASSERT_NE(dialog, nullptr);
    QPushButton* button = dialog->findChild<QPushButton*>();
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
  }

  // Whether a key typed into the window's field reaches it.
  bool WindowTakesKeys() {
    const QString before = field.text();
    QTest::keyClick(&field, Qt::Key_A);
    return field.text() != before;
  }

  bool NothingHandedOver() const { return openedPaths.empty() && failures.isEmpty(); }

  std::shared_ptr<TReaderState> state = std::make_shared<TReaderState>();
  QWidget window;
  QLineEdit field;
  std::unique_ptr<TPointFileOpening> opening;
  std::vector<std::string> openedPaths;
  TOpenResult opened, failed;
  const TPoint3D* handedPoints = nullptr;
  std::size_t handedSize = 0;
  std::size_t handedScreenSize = 0;
  std::array<TPoint3D, 2> handedFirstTwo{};
  std::vector<TPoint3D> swapIn;  // what the Opened handler swaps in, unless empty
  QStringList failures;
};

bool Same(const TPoint3D& a, const TPoint3D& b) {
  return a.X == b.X && a.Y == b.Y && a.Z == b.Z && a.Hue == b.Hue;
}

// The two ways the user's "no" reaches an opening: before the dialog shows, and by its button.
struct TCancelWay {
  const char* Name;
  bool ByTheDialog;
};
constexpr TCancelWay CancelWays[] = {{"Cancel()", false}, {"Annuler", true}};

TEST_F(PointFileOpeningTest, Cancel_EndsWithoutAWordAndTheNextOpeningLoads) {
  for (const TCancelWay& way : CancelWays) {
    SCOPED_TRACE(way.Name);
    state = std::make_shared<TReaderState>();
    state->Result = TwoPointsLoaded();
    openedPaths.clear();
    Make();
    opening->Open("/nowhere/first.xyz", Limit);
    ASSERT_TRUE(opening->IsRunning());
    EXPECT_FALSE(WindowTakesKeys());
    if (way.ByTheDialog)
      PressCancel(WaitForTheDialog());
    else
      opening->Cancel();
    ASSERT_NO_FATAL_FAILURE(WaitForTheEnd());
    EXPECT_TRUE(state->SawCancel);
    EXPECT_TRUE(NothingHandedOver());
    EXPECT_EQ(VisibleDialog(), nullptr);
    EXPECT_TRUE(WindowTakesKeys());

    state->Release = true;
    opening->Open("/nowhere/second.xyz", Limit);
    ASSERT_NO_FATAL_FAILURE(WaitForTheEnd());
    EXPECT_FALSE(state->SawCancel);
    ASSERT_EQ(openedPaths, std::vector<std::string>{"/nowhere/second.xyz"});
    EXPECT_EQ(opened.PointsStored, 2u);
  }
}

// The read came back Loaded after the user said no: the user's word stands.
TEST_F(PointFileOpeningTest, Cancel_ThatCrossesTheEndOfTheReadHandsNothingOver) {
  for (const TCancelWay& way : CancelWays) {
    SCOPED_TRACE(way.Name);
    state = std::make_shared<TReaderState>();
    state->Result = TwoPointsLoaded();
    state->HonourCancel = false;
    Make();
    opening->Open("/nowhere/late.xyz", Limit);
    if (way.ByTheDialog)
      PressCancel(WaitForTheDialog());
    else
      opening->Cancel();
    state->Release = true;
    ASSERT_NO_FATAL_FAILURE(WaitForTheEnd());
    EXPECT_TRUE(state->SawCancel);
    EXPECT_TRUE(NothingHandedOver());
    EXPECT_TRUE(WindowTakesKeys());
  }
}

TEST_F(PointFileOpeningTest, Destroy_WhileRunningStopsAndJoinsTheWorkerAndGivesTheWindowBack) {
  Make();
  opening->Open("/nowhere/big.xyz", Limit);
  const QPointer<QProgressDialog> dialog = WaitForTheDialog();
  ASSERT_FALSE(dialog.isNull());
  EXPECT_FALSE(WindowTakesKeys());
  opening.reset();
  // Joined: the read had returned before the opening was gone, and it was told to stop.
  EXPECT_TRUE(state->Returned);
  EXPECT_TRUE(state->SawCancel);
  EXPECT_TRUE(dialog.isNull());
  EXPECT_TRUE(WindowTakesKeys());
  // The reader went with the loader: only the test holds the state now.
  EXPECT_EQ(state.use_count(), 1);
  // A worker's end that was still queued finds nobody.
  QCoreApplication::processEvents();
  EXPECT_TRUE(NothingHandedOver());
}

TEST_F(PointFileOpeningTest, Progress_TheDialogComesAfterHalfASecondAndFollowsTheRead) {
  Make();
  QElapsedTimer clock;
  clock.start();
  opening->Open("/nowhere/steps.xyz", Limit);
  EXPECT_EQ(VisibleDialog(), nullptr);
  QProgressDialog* dialog = WaitForTheDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_GE(clock.elapsed(), 450);  // a coarse timer may fire a little early
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Lumivex 3D"));
  EXPECT_EQ(dialog->labelText(), QStringLiteral("Ouverture du fichier \"steps.xyz\"…"));
  EXPECT_EQ(dialog->findChild<QPushButton*>()->text(), QStringLiteral("Annuler"));
  // The blocker keeps input from the window; a modal dialog would also keep its close box away.
  EXPECT_EQ(dialog->windowModality(), Qt::NonModal);
  EXPECT_EQ(dialog->parentWidget(), &window);
  ASSERT_EQ(dialog->minimum(), 0);
  ASSERT_EQ(dialog->maximum(), 1000);
  EXPECT_EQ(dialog->value(), 0);

  // A second opening meanwhile is no opening.
  opening->Open("/nowhere/other.xyz", Limit);
  EXPECT_EQ(dialog->labelText(), QStringLiteral("Ouverture du fichier \"steps.xyz\"…"));

  for (int step = 1; step < ReaderSteps; ++step) {
    state->Step = step;
    const int expected = step * 1000 / ReaderSteps;
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->value() == expected; }, 2000))
        << "step " << step << ": " << dialog->value();
    EXPECT_LT(dialog->value(), dialog->maximum());
    EXPECT_FALSE(WindowTakesKeys());
  }
  state->Step = ReaderSteps;
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->value() == 1000; }, 2000));
  const QPointer<QProgressDialog> gone = dialog;
  state->Release = true;
  ASSERT_NO_FATAL_FAILURE(WaitForTheEnd());
  EXPECT_TRUE(gone.isNull());
  EXPECT_EQ(state->Calls, 1);
  EXPECT_EQ(openedPaths, std::vector<std::string>{"/nowhere/steps.xyz"});
}

TEST_F(PointFileOpeningTest, HandOver_TheTableMadeForTheFileToSwapOrTheFailureWithItsResult) {
  Make();
  swapIn.assign(lumivex::MaxPoints, TPoint3D{});
  const TPoint3D* mine = swapIn.data();
  state->Release = true;
  opening->Open("/nowhere/scan.xyz", Limit);
  ASSERT_NO_FATAL_FAILURE(WaitForTheEnd());
  ASSERT_EQ(openedPaths, std::vector<std::string>{"/nowhere/scan.xyz"});
  EXPECT_TRUE(failures.isEmpty());
  EXPECT_EQ(state->PointLimit, Limit);
  EXPECT_EQ(opened.Outcome, TOpenOutcome::Loaded);
  EXPECT_EQ(opened.PointsStored, 2u);
  EXPECT_EQ(handedPoints, state->Table.load());  // the very table the worker made and filled
  // Made for the two points the read asked for, the renderer's scratch space with them.
  EXPECT_EQ(handedSize, 2u);
  EXPECT_EQ(handedScreenSize, 2u);
  EXPECT_TRUE(Same(handedFirstTwo[0], First) && Same(handedFirstTwo[1], Second));

  // The next read makes a table of its own: the one the window swapped in is not kept for it.
  // A failure hands its result on.
  state->Result = TOpenResult();
  state->Result.Outcome = TOpenOutcome::CannotRead;
  state->Result.Error = EIO;
  swapIn.clear();
  opening->Open("/nowhere/bad.xyz", Limit);
  ASSERT_NO_FATAL_FAILURE(WaitForTheEnd());
  EXPECT_NE(state->Table.load(), mine);
  EXPECT_EQ(openedPaths.size(), 1u);
  EXPECT_EQ(failures, QStringList{QStringLiteral("Erreur en lecture du fichier \"bad.xyz\".")});
  EXPECT_EQ(failed.Outcome, TOpenOutcome::CannotRead);
  EXPECT_EQ(failed.Error, EIO);
  EXPECT_TRUE(WindowTakesKeys());
}

// A window that does not show yet holds the hand-over: a read that has ended, or a worker that
// could not start, says nothing until it is let go, and then only from the event loop.
TEST_F(PointFileOpeningTest, HeldHandOver_WaitsRunningUntilLetGoThenHandsOverFromTheEventLoop) {
  struct TCase {
    const char* Name;
    unsigned StackSize;  // 1: no worker can start
  };
  for (const TCase& c : {TCase{"read", 0}, TCase{"no worker", 1}}) {
    SCOPED_TRACE(c.Name);
    state = std::make_shared<TReaderState>();
    state->Result = TwoPointsLoaded();
    state->Release = true;
    openedPaths.clear();
    failures.clear();
    Make(c.StackSize);
    opening->HoldHandOver(true);
    opening->Open("/nowhere/early.xyz", Limit);
    if (c.StackSize == 0) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return state->Returned.load(); }));
    }
    QTest::qWait(20);
    EXPECT_TRUE(NothingHandedOver());
    EXPECT_TRUE(opening->IsRunning());
    // A second opening meanwhile is no opening.
    opening->Open("/nowhere/other.xyz", Limit);
    opening->HoldHandOver(false);
    EXPECT_TRUE(NothingHandedOver());
    QCoreApplication::processEvents();
    EXPECT_FALSE(opening->IsRunning());
    EXPECT_TRUE(WindowTakesKeys());
    if (c.StackSize == 0) {
      EXPECT_EQ(openedPaths, std::vector<std::string>{"/nowhere/early.xyz"});
      EXPECT_TRUE(failures.isEmpty());
    } else {
      EXPECT_TRUE(openedPaths.empty());
      EXPECT_EQ(failures,
                QStringList{QStringLiteral("Erreur en ouverture du fichier \"early.xyz\".")});
    }
    EXPECT_LE(state->Calls, 1);
  }
}

// A cancel while the end waits drops it at once: nothing comes once the hand-over is let go.
TEST_F(PointFileOpeningTest, HeldHandOver_ACancelDropsTheWaitingEnd) {
  state->Release = true;
  Make();
  opening->HoldHandOver(true);
  opening->Open("/nowhere/dropped.xyz", Limit);
  ASSERT_TRUE(QTest::qWaitFor([&] { return state->Returned.load(); }));
  QTest::qWait(20);
  EXPECT_FALSE(WindowTakesKeys());
  opening->Cancel();
  EXPECT_FALSE(opening->IsRunning());
  EXPECT_TRUE(WindowTakesKeys());
  opening->HoldHandOver(false);
  QCoreApplication::processEvents();
  EXPECT_TRUE(NothingHandedOver());
  // Nothing of the dropped end stays: the next opening loads.
  opening->Open("/nowhere/next.xyz", Limit);
  ASSERT_NO_FATAL_FAILURE(WaitForTheEnd());
  EXPECT_EQ(openedPaths, std::vector<std::string>{"/nowhere/next.xyz"});
}

// No room for even one point beside the table shown: refused before anything is read, in the
// words of an opening that failed, with the reason beside it.
TEST_F(PointFileOpeningTest, NoRoom_ALimitOfNoPointIsRefusedAtOnceAsNoMemory) {
  Make();
  opening->Open("/nowhere/huge.ply", 0);
  EXPECT_EQ(failures, QStringList{QStringLiteral("Erreur en ouverture du fichier \"huge.ply\".")});
  EXPECT_EQ(failed.Outcome, TOpenOutcome::NoMemory);
  EXPECT_EQ(failed.Error, ENOMEM);
  EXPECT_FALSE(opening->IsRunning());
  EXPECT_TRUE(WindowTakesKeys());
  EXPECT_EQ(state->Calls, 0);
  QTest::qWait(650);
  EXPECT_EQ(VisibleDialog(), nullptr);
  EXPECT_TRUE(openedPaths.empty());

  // The next opening with room reads as ever.
  state->Release = true;
  opening->Open("/nowhere/small.xyz", 1);
  ASSERT_NO_FATAL_FAILURE(WaitForTheEnd());
  EXPECT_EQ(openedPaths, std::vector<std::string>{"/nowhere/small.xyz"});
  EXPECT_EQ(state->PointLimit, 1u);
}

TEST_F(PointFileOpeningTest, NoWorker_FailsAtOnceWithTheOpenErrorAndNeverTakesTheWindow) {
  Make(1);  // far below any stack a thread can have
  opening->Open("/nowhere/no-thread.xyz", Limit);
  EXPECT_EQ(failures,
            QStringList{QStringLiteral("Erreur en ouverture du fichier \"no-thread.xyz\".")});
  EXPECT_EQ(failed.Outcome, TOpenOutcome::CannotOpen);
  EXPECT_FALSE(opening->IsRunning());
  EXPECT_TRUE(WindowTakesKeys());
  EXPECT_EQ(state->Calls, 0);
  // No dialog comes later either.
  QTest::qWait(650);
  EXPECT_EQ(VisibleDialog(), nullptr);
  EXPECT_TRUE(openedPaths.empty());
}

}  // namespace
