// The loader's hand-over: the table goes in at Start and comes back, with the result, once and
// only after the worker is gone; a start that does not happen keeps the table with the caller.
#include "point_file_loader.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using lumivex::TOpenOutcome;
using lumivex::TOpenResult;
using lumivex::TPoint3D;

// Waits for `release`, then stores one point and says Loaded.
TPointFileLoader::TReader ReleasedReader(std::atomic<bool>& release) {
  return [&release](const std::string&, lumivex::TPointTable table, const lumivex::TOpenControl&) {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    table.Points[0] = TPoint3D{7, 8, 9, 0};
    TOpenResult result;
    result.Outcome = TOpenOutcome::Loaded;
    result.PointsStored = 1;
    return result;
  };
}

TEST(PointFileLoader, HandsTheTableAndResultBackOnceAfterTheWorkerIsGone) {
  std::atomic<bool> release{false};
  TPointFileLoader loader(ReleasedReader(release));
  QSignalSpy finished(&loader, &TPointFileLoader::Finished);
  lumivex::TPointTables table{std::vector<TPoint3D>(16), {}};
  lumivex::TPointTables other{std::vector<TPoint3D>(16), {}};
  const TPoint3D* given = table.Points.data();
  EXPECT_FALSE(loader.TakeRead().has_value());  // nothing read yet

  ASSERT_TRUE(loader.Start("a.xyz", table));
  EXPECT_TRUE(table.Points.empty());  // the loader holds it now
  EXPECT_FALSE(loader.Start("b.xyz", other));
  EXPECT_EQ(other.Points.size(), 16u);          // refused: still the caller's
  EXPECT_FALSE(loader.TakeRead().has_value());  // the worker may still write it

  release = true;
  ASSERT_TRUE(finished.wait(5000));
  EXPECT_FALSE(loader.IsRunning());
  std::optional<TPointFileLoader::TRead> read = loader.TakeRead();
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->Result.Outcome, TOpenOutcome::Loaded);
  EXPECT_EQ(read->Tables.Points.data(), given);
  EXPECT_EQ(read->Tables.Points[0].X, 7.0);
  EXPECT_FALSE(loader.TakeRead().has_value());  // once
}

TEST(PointFileLoader, AWorkerThatCannotStartLeavesTheTableWithTheCaller) {
  std::atomic<bool> release{true};
  TPointFileLoader loader(ReleasedReader(release), 1);  // no thread has so small a stack
  QSignalSpy finished(&loader, &TPointFileLoader::Finished);
  lumivex::TPointTables table{std::vector<TPoint3D>(16), {}};
  const TPoint3D* given = table.Points.data();
  EXPECT_FALSE(loader.Start("a.xyz", table));
  EXPECT_FALSE(loader.IsRunning());
  EXPECT_EQ(table.Points.data(), given);
  EXPECT_EQ(table.Points.size(), 16u);
  EXPECT_FALSE(loader.TakeRead().has_value());
  QTest::qWait(50);
  EXPECT_EQ(finished.count(), 0);
}

}  // namespace
