// A plain x y z file read in one pass against the same file counted then stored: the same outcome,
// counts, fields and points with their hues, bit for bit, whatever the lines hold, however the
// file is cut, on one thread or several, by the wide way of reading lines and by the way of
// processors without it, into the caller's table or one made for it, whether that
// table holds every point or not; the same outcome when the read is cancelled or a read call
// fails part-way; and a table made for it that ends with exactly the points stored.
#include <gtest/gtest.h>
#include <oneapi/tbb/task_arena.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "files/file_source.h"
#include "files/table_request.h"
#include "pointfiles/plain_line_wide.h"
#include "pointfiles/point_files.h"
#include "pointfiles/text_passes.h"
#include "pointfiles/xyz_reader.h"
#include "tests/pointfiles/text_fixtures.h"
#include "tests/support/failing_reads.h"
#include "tests/support/memory_file.h"

namespace lumivex {
namespace {

using test_support::TMemoryFile;

// ---------------------------------------------------------------------------------------------
// Files

std::string Number(std::mt19937& random) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f",
                std::uniform_real_distribution<double>(-1000.0, 1000.0)(random));
  return text;
}

// `count` lines "x y z" of `pad` trailing blanks, each ended by `end`.
std::string PlainLines(std::mt19937& random, int count, const char* end = "\n", int pad = 0) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += Number(random) + " " + Number(random) + " " + Number(random);
    text += std::string(static_cast<std::size_t>(pad), ' ') + end;
  }
  return text;
}

// Lines the quick judgement of plain lines leaves to the full rule, points and not.
std::string OffThePathLines() {
  return "1e3 2E-2 3e+1\n+1 -2 +3\n.5 5. -.5\n123456789012345678.5 1 2\n-0 -0.0 0\n1e999 2 3\n"
         "1,2,3\n1\t2\t3\n1;2;3\n1 2\n- 1 2\n1 2 3 4 5 6 7 8\n0x10 1 2\n1.2.3 4 5\n";
}

struct TFileCase {
  const char* Name;
  std::string Bytes;
  bool Plain;  // the columns are x y z only, so that the file may be read in one pass
  // Lines alike throughout, so that a first piece of some lines tells how many points the file
  // holds
  bool Even = false;
};

std::vector<TFileCase> FileCases() {
  std::mt19937 random(20261225);
  std::vector<TFileCase> cases;
  cases.push_back({"plain lines", PlainLines(random, 2000), true, true});
  cases.push_back({"a header of names", "x y z\n" + PlainLines(random, 1500), true});
  std::string others;
  for (int i = 0; i < 40; ++i) {
    others += PlainLines(random, 30);
    others += i % 7 == 0 ? "# a comment\n" : (i % 3 == 0 ? "not a point\n" : "1 2\n");
  }
  cases.push_back({"other lines among the points", others, true});
  std::string manyOthers = PlainLines(random, 200);
  for (int i = 0; i < 150; ++i) manyOthers += "# more other lines than a piece notes\n";
  manyOthers += PlainLines(random, 800);
  cases.push_back({"many other lines in a row", manyOthers, true});
  cases.push_back({"CR LF", PlainLines(random, 1500, "\r\n"), true, true});
  cases.push_back({"CR", PlainLines(random, 1500, "\r"), true, true});
  std::string empty;
  for (int i = 0; i < 300; ++i) empty += PlainLines(random, 4) + "\n\n  \n";
  cases.push_back({"empty and blank lines", empty, true});
  cases.push_back({"a line longer than the buffer",
                   PlainLines(random, 300) + "1 2 3" + std::string(ReadBufferSize + 100, ' ') +
                       "\n" + std::string(ReadBufferSize + 50, '7') + "\n" +
                       PlainLines(random, 300),
                   true});
  std::string lastOpen = PlainLines(random, 1200);
  lastOpen.pop_back();
  cases.push_back({"a last line without an end", lastOpen, true, true});
  std::string offPath;
  for (int i = 0; i < 60; ++i) offPath += PlainLines(random, 20) + OffThePathLines();
  cases.push_back({"numbers that leave the quick path", offPath, true});
  // Long lines first and short ones after: the first pieces promise fewer points than the file
  // holds. The other way round they promise more.
  cases.push_back(
      {"longer lines first", PlainLines(random, 100, "\n", 200) + PlainLines(random, 3000), true});
  cases.push_back(
      {"shorter lines first", PlainLines(random, 300) + PlainLines(random, 600, "\n", 200), true});
  std::string normals;
  for (int i = 0; i < 1000; ++i) normals += "1." + std::to_string(i) + " 2 3 -0.5 0.25 0.75\n";
  cases.push_back({"normals, which leave x y z only", normals, true});
  std::string colours;
  for (int i = 0; i < 1000; ++i) colours += std::to_string(i) + " 2 3 10 20 30\n";
  cases.push_back({"colours", colours, false});
  return cases;
}

// ---------------------------------------------------------------------------------------------
// Reading

using test_support::OnePiece;
using test_support::PiecesOf;

enum class TTableKind : std::uint8_t {
  GivenExact,    // the caller's, of one entry per point
  GivenBigger,   // the caller's, with room to spare
  GivenSmaller,  // the caller's, too small: sampled
  Made,          // made for the read, which may trim it
  MadeLimited,   // made for the read, under a limit below the file's points: sampled
  Untrimmable,   // made for the read by a request that cannot be trimmed
};

struct TReading {
  TOpenResult Result;
  std::vector<TPoint3D> Points;  // the stored points
  std::size_t Entries = 0;       // made tables: their entries after the read
  std::size_t ScreenEntries = 0;
  int Requests = 0;
  std::uint64_t LastDone = 0;  // the last progress report
  std::uint64_t LastTotal = 0;
  bool ProgressFell = false;
};

struct TReadCase {
  const std::string& Bytes;
  TTextCuts Cuts;
  TTableKind Kind;
  std::uint64_t Points;  // the file's, as two passes count them
  bool OnePass;
};

TReading Read(const TReadCase& c, TOpenControl control = {}) {
  const TMemoryFile file(c.Bytes);
  TReading reading;
  control.Progress = [&reading](std::uint64_t done, std::uint64_t total) {
    // A fraction that falls sends the bar back.
    if (reading.LastTotal > 0 &&
        static_cast<double>(done) / static_cast<double>(total) <
            static_cast<double>(reading.LastDone) / static_cast<double>(reading.LastTotal)) {
      reading.ProgressFell = true;
    }
    reading.LastDone = done;
    reading.LastTotal = total;
  };
  std::size_t entries = static_cast<std::size_t>(c.Points);
  if (c.Kind == TTableKind::GivenBigger) entries += 100;
  if (c.Kind == TTableKind::GivenSmaller) entries /= 3;
  std::vector<TPoint3D> given(entries, TPoint3D{0, 0, 0, -1, 7, 8, 9});
  TPointTables made;
  const bool making = c.Kind == TTableKind::Made || c.Kind == TTableKind::MadeLimited ||
                      c.Kind == TTableKind::Untrimmable;
  if (making) {
    given.clear();
    control.MakeTable = [&](std::uint32_t points, bool intensities) {
      ++reading.Requests;
      return MakeTables(made, points, intensities);
    };
    if (c.Kind != TTableKind::Untrimmable) {
      control.TrimTable = [&made](std::uint32_t points) { TrimTables(made, points); };
    }
    if (c.Kind == TTableKind::MadeLimited) {
      control.PointLimit = static_cast<std::uint32_t>(c.Points / 3);
    }
  }
  TFileSource source(file.Descriptor(), c.Bytes.size(), control);
  TXyzReading how;
  how.Cuts = c.Cuts;
  how.OnePass = c.OnePass;
  reading.Result = ReadXyzLines(source, TTableSource{TPointTable(given), control}, how);
  const std::vector<TPoint3D>& table = making ? made.Points : given;
  const std::size_t stored = std::min<std::size_t>(reading.Result.PointsStored, table.size());
  reading.Points.assign(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(stored));
  reading.Entries = made.Points.size();
  reading.ScreenEntries = made.ScreenPoints.size();
  return reading;
}

std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

void ExpectSameReading(const TReading& once, const TReading& twice, const std::string& what) {
  EXPECT_EQ(once.Result.Outcome, twice.Result.Outcome) << what;
  EXPECT_EQ(once.Result.Error, twice.Result.Error) << what;
  EXPECT_EQ(once.Result.PointsInFile, twice.Result.PointsInFile) << what;
  EXPECT_EQ(once.Result.PointsStored, twice.Result.PointsStored) << what;
  EXPECT_EQ(once.Result.Sampled, twice.Result.Sampled) << what;
  EXPECT_EQ(once.Result.Fields, twice.Result.Fields) << what;
  ASSERT_EQ(once.Points.size(), twice.Points.size()) << what;
  for (std::size_t k = 0; k < once.Points.size(); ++k) {
    const TPoint3D& a = once.Points[k];
    const TPoint3D& b = twice.Points[k];
    ASSERT_TRUE(Bits(a.X) == Bits(b.X) && Bits(a.Y) == Bits(b.Y) && Bits(a.Z) == Bits(b.Z) &&
                a.Hue == b.Hue && a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue)
        << what << ", point " << k << ": (" << a.X << " " << a.Y << " " << a.Z << " hue " << a.Hue
        << ") against (" << b.X << " " << b.Y << " " << b.Z << " hue " << b.Hue << ")";
  }
}

template <typename TWork>
void OnThreads(int threads, TWork work) {
  tbb::task_arena arena(threads);
  arena.execute(work);
}

const char* KindName(TTableKind kind) {
  switch (kind) {
    case TTableKind::GivenExact: return "the caller's table of one entry per point";
    case TTableKind::GivenBigger: return "a bigger table of the caller's";
    case TTableKind::GivenSmaller: return "a smaller table of the caller's";
    case TTableKind::Made: return "a table made for the read";
    case TTableKind::MadeLimited: return "a table made under a lower limit";
    case TTableKind::Untrimmable: break;
  }
  return "a table made by a request that cannot trim";
}

// The ways this processor can read plain lines in one pass: the wide one where it runs, and
// always that of processors without it. The way taken goes back to the wide one at the end.
class TLineWays {
 public:
  TLineWays() {
    if (WideLinesRun()) Ways.push_back(true);
    Ways.push_back(false);
  }
  TLineWays(const TLineWays&) = delete;
  TLineWays& operator=(const TLineWays&) = delete;
  ~TLineWays() { TakeWideLines(true); }
  std::vector<bool> Ways;
};

// ---------------------------------------------------------------------------------------------

TEST(OnePassRead, EveryFileCutAndTableGivesTheReadingOfTwoPasses) {
  const TLineWays lineWays;
  const TTableKind kinds[] = {TTableKind::GivenExact,   TTableKind::GivenBigger,
                              TTableKind::GivenSmaller, TTableKind::Made,
                              TTableKind::MadeLimited,  TTableKind::Untrimmable};
  const TTextCuts cuts[] = {OnePiece(), PiecesOf(97), PiecesOf(4096)};
  for (const TFileCase& file : FileCases()) {
    // The points as the counting pass finds them in one piece.
    TOpenControl control;
    std::uint64_t points = 0;
    {
      const TMemoryFile memory(file.Bytes);
      TFileSource whole(memory.Descriptor(), file.Bytes.size(), control);
      points = CountXyzPoints(whole, OnePiece()).Points;
    }
    ASSERT_GT(points, 100u) << file.Name;
    for (const bool wide : lineWays.Ways) {
      TakeWideLines(wide);
      for (const TTextCuts& cut : cuts) {
        for (const TTableKind kind : kinds) {
          for (const int threads : {1, 4}) {
            const std::string what = std::string(file.Name) + ", pieces of " +
                                     std::to_string(cut.PieceSize) + ", " + KindName(kind) + ", " +
                                     std::to_string(threads) + " threads" +
                                     (wide ? ", the wide way" : "");
            TReading once;
            TReading twice;
            OnThreads(threads, [&] {
              once = Read({file.Bytes, cut, kind, points, true});
              twice = Read({file.Bytes, cut, kind, points, false});
            });
            ExpectSameReading(once, twice, what);
            EXPECT_EQ(once.Result.Outcome, TOpenOutcome::Loaded) << what;
            EXPECT_EQ(once.Result.PointsInFile, points) << what;
            // The bar goes once from the start to its end.
            EXPECT_EQ(once.LastDone, once.LastTotal) << what;
            if (kind == TTableKind::Made || kind == TTableKind::MadeLimited ||
                kind == TTableKind::Untrimmable) {
              // The table made holds exactly the points stored.
              EXPECT_EQ(once.Entries, once.Result.PointsStored) << what;
              EXPECT_EQ(once.ScreenEntries, once.Result.PointsStored) << what;
              EXPECT_EQ(twice.Requests, 1) << what;
              EXPECT_LE(once.Requests, 2) << what;
            }
            if (kind == TTableKind::Untrimmable) {
              EXPECT_EQ(once.Requests, 1) << what;
            }
            // Read once: every byte, and those of the first pieces again. (A table made for the
            // points the first pieces promise may be too small, and the file then read again.)
            const bool fits = kind == TTableKind::GivenExact || kind == TTableKind::GivenBigger ||
                              kind == TTableKind::Made;
            const bool oneReading = file.Even && cut.PieceSize == 4096 && fits;
            if (oneReading) {
              EXPECT_LT(once.LastDone, file.Bytes.size() * 3 / 2) << what;
              EXPECT_FALSE(once.ProgressFell) << what;
            }
            if (::testing::Test::HasFailure()) return;
          }
        }
      }
    }
  }
}

// A table made for fewer points than the file holds: the points found ask for a second table,
// and the read goes on as after counting.
TEST(OnePassRead, AFileWithMorePointsThanExpectedAsksAgainForWhatItHolds) {
  std::mt19937 random(7);
  const std::string bytes = PlainLines(random, 50, "\n", 300) + PlainLines(random, 5000);
  const TReadCase c{bytes, PiecesOf(512), TTableKind::Made, 5050, true};
  const TReading once = Read(c);
  ASSERT_EQ(once.Result.Outcome, TOpenOutcome::Loaded);
  EXPECT_EQ(once.Requests, 2);
  EXPECT_EQ(once.Result.PointsStored, 5050u);
  EXPECT_EQ(once.Entries, 5050u);
  ExpectSameReading(once, Read({bytes, PiecesOf(512), TTableKind::Made, 5050, false}),
                    "more points than expected");
}

TEST(OnePassRead, ACancelOrAFailingReadPartWayEndsTheReadAsInTwoPasses) {
  std::mt19937 random(11);
  const std::string bytes = PlainLines(random, 20000);
  for (const int threads : {1, 4}) {
    for (const TTableKind kind : {TTableKind::GivenExact, TTableKind::Made}) {
      const std::string what =
          std::string(KindName(kind)) + ", " + std::to_string(threads) + " threads";
      OnThreads(threads, [&] {
        for (const bool onePass : {true, false}) {
          // Cancelled two thirds into the bytes: within the one pass, or the storing pass.
          std::atomic<bool> cancel{false};
          TOpenControl cancelling;
          cancelling.Cancel = &cancel;
          cancelling.Calls.Read = [&](int fd, char* out, std::size_t count,
                                      std::uint64_t offset) -> ssize_t {
            if (offset > bytes.size() * 2 / 3) cancel = true;
            return ::pread(fd, out, count, static_cast<off_t>(offset));
          };
          const TReading cancelled =
              Read({bytes, PiecesOf(1000), kind, 20000, onePass}, cancelling);
          EXPECT_EQ(cancelled.Result.Outcome, TOpenOutcome::Cancelled) << what << onePass;
          EXPECT_EQ(cancelled.Result.PointsStored, 0u) << what;
          for (const std::size_t failAt : {bytes.size() / 10, bytes.size() * 2 / 3}) {
            TOpenControl failing;
            failing.Calls.Read = test_support::FailingReads(failAt, 512);
            const TReading failed = Read({bytes, PiecesOf(1000), kind, 20000, onePass}, failing);
            EXPECT_EQ(failed.Result.Outcome, TOpenOutcome::CannotRead) << what << failAt;
            EXPECT_EQ(failed.Result.Error, EIO) << what << failAt;
            EXPECT_EQ(failed.Result.PointsStored, 0u) << what;
          }
        }
      });
    }
  }
}

// A first piece changed between its count and its storing: the file is no longer the file
// counted, in one pass as in two.
TEST(OnePassRead, AFirstPieceThatChangedBeforeItIsStoredFailsTheRead) {
  std::mt19937 random(13);
  const std::string bytes = PlainLines(random, 3000);
  for (const bool onePass : {true, false}) {
    const TMemoryFile file(bytes);
    int readsAtStart = 0;
    TOpenControl control;
    control.Calls.Read = [&](int fd, char* out, std::size_t count,
                             std::uint64_t offset) -> ssize_t {
      // The second read of the first line is the storing's: a point of it becomes a comment.
      if (offset == 0 && ++readsAtStart == 2) {
        EXPECT_EQ(::pwrite(fd, "#", 1, 0), 1);
      }
      return ::pread(fd, out, count, static_cast<off_t>(offset));
    };
    std::vector<TPoint3D> table(3000);
    TFileSource source(file.Descriptor(), bytes.size(), control);
    TXyzReading how;
    how.Cuts = PiecesOf(2000);
    how.OnePass = onePass;
    const TOpenResult result = ReadXyzLines(source, TTableSource{TPointTable(table), control}, how);
    EXPECT_EQ(readsAtStart, 2) << onePass;
    EXPECT_EQ(result.Outcome, TOpenOutcome::CannotRead) << onePass;
    EXPECT_EQ(result.Error, 0) << onePass;
  }
}

// An opening as the window's: a file big enough to be cut by default, into tables made for it and
// trimmed to its points, which keep the memory first made for them: no second allocation.
TEST(OnePassRead, AnOpeningsTablesEndWithExactlyThePointsInTheMemoryFirstMade) {
  std::mt19937 random(17);
  const std::string bytes = PlainLines(random, 200000);
  ASSERT_GE(bytes.size(), TTextCuts{}.SplitFrom);
  const TMemoryFile file(bytes);
  TPointTables tables;
  std::vector<std::uint32_t> asked;
  TOpenControl control;
  control.PointLimit = 1000000;
  control.MakeTable = [&](std::uint32_t points, bool intensities) {
    asked.push_back(points);
    return MakeTables(tables, points, intensities);
  };
  control.TrimTable = [&tables](std::uint32_t points) { TrimTables(tables, points); };
  const TOpenResult result = ReadPointFileDescriptor(file.Descriptor(), "a.xyz",
                                                     TPointTable(std::span<TPoint3D>()), control);
  ASSERT_EQ(result.Outcome, TOpenOutcome::Loaded);
  EXPECT_EQ(result.Format, TReadFormat::Xyz);
  EXPECT_EQ(result.PointsInFile, 200000u);
  EXPECT_EQ(result.PointsStored, 200000u);
  EXPECT_FALSE(result.Sampled);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_GE(asked[0], 200000u);
  EXPECT_EQ(tables.Points.size(), 200000u);
  EXPECT_EQ(tables.ScreenPoints.size(), 200000u);
  EXPECT_EQ(tables.Points.capacity(), asked[0]);
  EXPECT_TRUE(tables.Intensities.empty());
  EXPECT_EQ(tables.Points[199999].Hue, 199999 % HueCycle);
}

}  // namespace
}  // namespace lumivex
