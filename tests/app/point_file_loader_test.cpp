// The loader's hand-over: the worker makes the tables for the file through the read's request,
// and they come back, with the result, once and only after the worker is gone; a start that does
// not happen runs nothing.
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

// What the reader saw of its control, and the table it was made.
struct TSeen {
  std::uint32_t PointLimit = 0;
  bool Requested = false;
  const TPoint3D* Table = nullptr;
};

// Waits for `release`, then asks for a table of three points (with intensities when told),
// stores one point and says Loaded.
TPointFileLoader::TReader ReleasedReader(std::atomic<bool>& release, TSeen& seen,
                                         bool intensities = false) {
  return [&release, &seen, intensities](const std::string&, lumivex::TPointTable given,
                                        const lumivex::TOpenControl& control) {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    seen.PointLimit = control.PointLimit;
    seen.Requested = static_cast<bool>(control.MakeTable);
    TOpenResult result;
    if (!given.Points.empty() || !control.MakeTable) return result;  // the loader gives none
    const std::optional<lumivex::TPointTable> table = control.MakeTable(3, intensities);
    if (!table) return result;
    seen.Table = table->Points.data();
    table->Points[0] = TPoint3D{7, 8, 9, 0};
    result.Outcome = TOpenOutcome::Loaded;
    result.PointsStored = 1;
    return result;
  };
}

TEST(PointFileLoader, MakesTheTablesForTheReadAndHandsThemBackOnceAfterTheWorkerIsGone) {
  std::atomic<bool> release{false};
  TSeen seen;
  TPointFileLoader loader(ReleasedReader(release, seen));
  QSignalSpy finished(&loader, &TPointFileLoader::Finished);
  EXPECT_FALSE(loader.TakeRead().has_value());  // nothing read yet

  ASSERT_TRUE(loader.Start("a.xyz", 5000));
  EXPECT_FALSE(loader.Start("b.xyz", 5000));    // one read at a time
  EXPECT_FALSE(loader.TakeRead().has_value());  // the worker may still write it

  release = true;
  ASSERT_TRUE(finished.wait(5000));
  EXPECT_FALSE(loader.IsRunning());
  EXPECT_EQ(seen.PointLimit, 5000u);
  EXPECT_TRUE(seen.Requested);
  std::optional<TPointFileLoader::TRead> read = loader.TakeRead();
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->Result.Outcome, TOpenOutcome::Loaded);
  EXPECT_EQ(read->Tables.Points.data(), seen.Table);
  EXPECT_EQ(read->Tables.Points.size(), 3u);
  EXPECT_EQ(read->Tables.ScreenPoints.size(), 3u);
  EXPECT_TRUE(read->Tables.Intensities.empty());  // the file had none
  EXPECT_EQ(read->Tables.Points[0].X, 7.0);
  EXPECT_FALSE(loader.TakeRead().has_value());  // once
}

TEST(PointFileLoader, IntensitiesAreMadeOnlyWhenTheReadAsksForThem) {
  std::atomic<bool> release{true};
  TSeen seen;
  TPointFileLoader loader(ReleasedReader(release, seen, true));
  QSignalSpy finished(&loader, &TPointFileLoader::Finished);
  ASSERT_TRUE(loader.Start("a.ply", 1));
  ASSERT_TRUE(finished.wait(5000));
  std::optional<TPointFileLoader::TRead> read = loader.TakeRead();
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->Tables.Intensities.size(), 3u);
  EXPECT_EQ(seen.PointLimit, 1u);
}

TEST(PointFileLoader, AWorkerThatCannotStartRunsNothing) {
  std::atomic<bool> release{true};
  TSeen seen;
  TPointFileLoader loader(ReleasedReader(release, seen), 1);  // no thread has so small a stack
  QSignalSpy finished(&loader, &TPointFileLoader::Finished);
  EXPECT_FALSE(loader.Start("a.xyz", 5000));
  EXPECT_FALSE(loader.IsRunning());
  EXPECT_FALSE(loader.TakeRead().has_value());
  QTest::qWait(50);
  EXPECT_EQ(finished.count(), 0);
  EXPECT_FALSE(seen.Requested);
}

}  // namespace
