// The watch of one point file: a change of the file, however it is made, brings one read soon
// after; a change while a read runs brings one more; what is not a change of the file brings
// none; a stop leaves nothing to come.
#include "file_watch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using lumivex::TOpenOutcome;
using lumivex::TOpenResult;

// An XYZ file of `points` points.
QByteArray XyzOf(int points) {
  QByteArray text;
  for (int i = 0; i < points; ++i) text += QByteArray::number(i) + " 1 2\n";
  return text;
}

class FileWatchTest : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    WriteInPlace(3);
  }

  std::string Path(const char* name = "watched.xyz") const {
    return QFile::encodeName(folder.filePath(QString::fromLatin1(name))).toStdString();
  }
  void WriteInPlace(int points, const char* name = "watched.xyz") const {
    QFile file(folder.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(XyzOf(points)), XyzOf(points).size());
  }
  void WriteInPlaceOnly(int points) const { WriteInPlace(points); }
  // A new version written beside the file, then renamed over it, as careful writers do.
  void WriteByRename(int points) const {
    ASSERT_NO_FATAL_FAILURE(WriteInPlace(points, "watched.xyz.new"));
    ASSERT_EQ(std::rename(Path("watched.xyz.new").c_str(), Path().c_str()), 0);
  }

  // The watch with its reads counted; `reader` reads the files.
  void MakeWatch(
      TPointFileLoader::TReader reader = lumivex::ReadPointFile,
      TFileWatch::TPointLimit limit = [] { return 1000u; }) {
    watch = std::make_unique<TFileWatch>(std::make_unique<TPointFileLoader>(std::move(reader)),
                                         std::move(limit));
    QObject::connect(watch.get(), &TFileWatch::Read,
                     [this](const TOpenResult& result, lumivex::TPointTables& tables) {
                       ASSERT_GE(tables.Points.size(), result.PointsStored);
                       counts.push_back(static_cast<int>(result.PointsStored));
                     });
    QObject::connect(watch.get(), &TFileWatch::Incomplete,
                     [this](const TOpenResult& result) { incomplete.push_back(result); });
  }
  // Waits until `reads` good reads have come; false past 5 s.
  bool WaitForReads(std::size_t reads) {
    return QTest::qWaitFor([&] { return counts.size() >= reads; }, 5000);
  }
  bool WaitForIncomplete(std::size_t reads) {
    return QTest::qWaitFor([&] { return incomplete.size() >= reads; }, 5000);
  }

  QTemporaryDir folder;
  std::unique_ptr<TFileWatch> watch;
  std::vector<int> counts;  // the points of each good read, in order
  std::vector<TOpenResult> incomplete;
};

TEST_F(FileWatchTest, ReadsTheFileOnceAtTheStartAndAfterEachChangeHoweverItIsWritten) {
  MakeWatch();
  watch->Start(Path());
  EXPECT_TRUE(watch->IsWatching());
  ASSERT_TRUE(WaitForReads(1));
  EXPECT_EQ(counts, std::vector<int>{3});

  struct TStep {
    const char* Name;
    void (FileWatchTest::*Write)(int) const;
    int Points;
  };
  // Renamed twice running, then written in place: the watch follows each new file the name
  // takes, not only the first.
  const TStep steps[] = {
      {"in place", &FileWatchTest::WriteInPlaceOnly, 5},
      {"by a rename", &FileWatchTest::WriteByRename, 7},
      {"by a second rename", &FileWatchTest::WriteByRename, 9},
      {"in place in the renamed file", &FileWatchTest::WriteInPlaceOnly, 11},
  };
  std::size_t reads = 1;
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    // Past the delay of the last read, so that each change brings a read of its own.
    QTest::qWait(TFileWatch::ChangeDelay + 50);
    (this->*step.Write)(step.Points);
    ASSERT_TRUE(WaitForReads(++reads));
    EXPECT_EQ(counts.back(), step.Points);
  }
  EXPECT_TRUE(incomplete.empty());
}

TEST_F(FileWatchTest, AFileGoneIsAReadIncompleteUntilItComesBack) {
  MakeWatch();
  watch->Start(Path());
  ASSERT_TRUE(WaitForReads(1));
  ASSERT_EQ(std::remove(Path().c_str()), 0);
  ASSERT_TRUE(WaitForIncomplete(1));
  EXPECT_EQ(incomplete[0].Outcome, TOpenOutcome::CannotOpen);
  EXPECT_EQ(incomplete[0].Error, ENOENT);
  // Made anew, it is seen in its folder.
  QTest::qWait(TFileWatch::ChangeDelay + 50);
  WriteInPlace(4);
  ASSERT_TRUE(WaitForReads(2));
  EXPECT_EQ(counts.back(), 4);
}

TEST_F(FileWatchTest, OtherFilesOfTheFolderBringNoRead) {
  MakeWatch();
  watch->Start(Path());
  ASSERT_TRUE(WaitForReads(1));
  WriteInPlace(6, "other.xyz");
  ASSERT_EQ(std::rename(Path("other.xyz").c_str(), Path("renamed.xyz").c_str()), 0);
  ASSERT_EQ(std::remove(Path("renamed.xyz").c_str()), 0);
  QTest::qWait(3 * TFileWatch::ChangeDelay);
  EXPECT_EQ(counts.size(), 1u);
  EXPECT_TRUE(incomplete.empty());
}

TEST_F(FileWatchTest, AFileThatKeepsChangingIsStillReadEveryDelay) {
  MakeWatch();
  watch->Start(Path());
  ASSERT_TRUE(WaitForReads(1));
  // A write every 50 ms for a second: a timer started again at each change would never fire.
  for (int i = 0; i < 20; ++i) {
    WriteInPlace(10 + i);
    QTest::qWait(50);
  }
  EXPECT_GE(counts.size(), 3u);
  // The last version is read once the writes stop.
  ASSERT_TRUE(QTest::qWaitFor([&] { return counts.back() == 29; }, 5000));
}

// Waits for `release` before reading the file, and counts the reads it began.
TPointFileLoader::TReader HeldReader(std::atomic<bool>& release, std::atomic<int>& began,
                                     std::atomic<bool>* sawCancel = nullptr) {
  return [&release, &began, sawCancel](const std::string& path, lumivex::TPointTable table,
                                       const lumivex::TOpenControl& control) {
    ++began;
    while (!release) {
      if (control.Cancel != nullptr && *control.Cancel) {
        if (sawCancel != nullptr) *sawCancel = true;
        TOpenResult cancelled;
        cancelled.Outcome = TOpenOutcome::Cancelled;
        return cancelled;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return lumivex::ReadPointFile(path, table, control);
  };
}

TEST_F(FileWatchTest, ChangesDuringAReadBringOneMoreReadAfterIt) {
  std::atomic<bool> release{false};
  std::atomic<int> began{0};
  MakeWatch(HeldReader(release, began));
  watch->Start(Path());
  ASSERT_TRUE(QTest::qWaitFor([&] { return began == 1; }, 5000));
  // Three changes, each past the delay, while the first read is held.
  for (int points : {4, 5, 6}) {
    WriteInPlace(points);
    QTest::qWait(TFileWatch::ChangeDelay + 50);
  }
  EXPECT_EQ(began, 1);
  release = true;
  ASSERT_TRUE(WaitForReads(2));
  QTest::qWait(3 * TFileWatch::ChangeDelay);
  EXPECT_EQ(began, 2);
  EXPECT_EQ(counts.back(), 6);
}

TEST_F(FileWatchTest, AStopCancelsTheReadUnderWayAndNothingComesAfter) {
  std::atomic<bool> release{false};
  std::atomic<int> began{0};
  std::atomic<bool> sawCancel{false};
  MakeWatch(HeldReader(release, began, &sawCancel));
  watch->Start(Path());
  ASSERT_TRUE(QTest::qWaitFor([&] { return began == 1; }, 5000));
  WriteInPlace(8);  // a change waiting for its read
  watch->Stop();
  EXPECT_FALSE(watch->IsWatching());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !watch->IsReading(); }, 5000));
  EXPECT_TRUE(sawCancel);
  WriteInPlace(9);
  QTest::qWait(3 * TFileWatch::ChangeDelay);
  EXPECT_EQ(began, 1);
  EXPECT_TRUE(counts.empty());
  EXPECT_TRUE(incomplete.empty());
}

TEST_F(FileWatchTest, AWatchStartedAgainWhileACancelledReadEndsReadsAfterIt) {
  std::atomic<bool> release{false};
  std::atomic<int> began{0};
  MakeWatch(HeldReader(release, began));
  watch->Start(Path());
  ASSERT_TRUE(QTest::qWaitFor([&] { return began == 1; }, 5000));
  // The held reader does not look at the cancel: the old read runs on past the new start.
  watch->Stop();
  watch->Start(Path());
  QTest::qWait(TFileWatch::ChangeDelay + 50);
  release = true;
  ASSERT_TRUE(WaitForReads(1));
  EXPECT_EQ(began, 2);
  EXPECT_EQ(counts, std::vector<int>{3});
}

TEST_F(FileWatchTest, AReadThatFailsOrFindsNoRoomIsIncomplete) {
  struct TCase {
    const char* Name;
    TOpenOutcome Outcome;  // what the reader says
    std::uint32_t Limit;
    TOpenOutcome Expected;
    bool ReaderCalled;
  };
  const TCase cases[] = {
      {"a file caught while it was written", TOpenOutcome::CannotRead, 1000,
       TOpenOutcome::CannotRead, true},
      {"a broken file", TOpenOutcome::InvalidPly, 1000, TOpenOutcome::InvalidPly, true},
      {"no room for a point", TOpenOutcome::Loaded, 0, TOpenOutcome::NoMemory, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    incomplete.clear();
    counts.clear();
    std::atomic<int> calls{0};
    MakeWatch(
        [&calls, outcome = c.Outcome](const std::string&, lumivex::TPointTable,
                                      const lumivex::TOpenControl&) {
          ++calls;
          TOpenResult result;
          result.Outcome = outcome;
          return result;
        },
        [limit = c.Limit] { return limit; });
    watch->Start(Path());
    ASSERT_TRUE(WaitForIncomplete(1));
    EXPECT_EQ(incomplete[0].Outcome, c.Expected);
    EXPECT_EQ(calls > 0, c.ReaderCalled);
    EXPECT_TRUE(counts.empty());
    watch.reset();
  }
}

}  // namespace
