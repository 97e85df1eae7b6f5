// Opening a point file: what is not a regular file, what cannot be opened or read, cancelling,
// progress over every pass, the size seen at opening, even sampling of large files, and lines
// longer than the buffer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/sampling.h"
#include "tests/pointfiles/read_helpers.h"
#include "tests/support/temp_folder.h"

namespace lumivex {
namespace {

using test_support::Coordinates;
using test_support::ReadAs;
using test_support::TTempFolder;
using test_support::WriteBytes;

// "i 0 0" for i = 0 .. count - 1: a point's X is its index in the file.
std::string IndexedLines(std::uint64_t count) {
  std::string text;
  for (std::uint64_t i = 0; i < count; ++i) text += std::to_string(i) + " 0 0\n";
  return text;
}

TEST(OpenPointFile, TellsWhatCannotBeOpenedOrIsNoRegularFile) {
  TTempFolder folder;
  std::vector<TPoint3D> table(MaxPoints);
  EXPECT_EQ(ReadPointFile(folder.File("missing.xyz"), table).Outcome, TOpenOutcome::CannotOpen);
  std::filesystem::create_directory(folder.File("folder.xyz"));
  EXPECT_EQ(ReadPointFile(folder.File("folder.xyz"), table).Outcome, TOpenOutcome::NotRegularFile);
  // A FIFO without a writer would block an ordinary open for ever.
  ASSERT_EQ(::mkfifo(folder.File("pipe.xyz").c_str(), 0600), 0);
  EXPECT_EQ(ReadPointFile(folder.File("pipe.xyz"), table).Outcome, TOpenOutcome::NotRegularFile);
  EXPECT_EQ(ReadPointFile("/dev/null", table).Outcome, TOpenOutcome::NotRegularFile);
  WriteBytes(folder.File("empty.xyz"), "");
  EXPECT_EQ(ReadPointFile(folder.File("empty.xyz"), table).Outcome, TOpenOutcome::NoPoint);
}

TEST(OpenPointFile, ReadsAPathWhoseNameIsNotUtf8) {
  TTempFolder folder;
  const std::string path = folder.File("caf\xe9.xyz");
  WriteBytes(path, "1 2 3\n");
  std::vector<TPoint3D> table(MaxPoints);
  const TOpenResult result = ReadPointFile(path, table);
  EXPECT_EQ(result.Outcome, TOpenOutcome::Loaded);
  EXPECT_EQ(result.PointsStored, 1u);
}

TEST(OpenPointFile, StopsWhenCancelledAndReportsProgress) {
  const std::string text = IndexedLines(400000);  // several buffers
  std::atomic<bool> cancel{false};
  std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
  TOpenControl control;
  control.Cancel = &cancel;
  control.Progress = [&](std::uint64_t done, std::uint64_t total) {
    progress.emplace_back(done, total);
  };
  const test_support::TRead whole = ReadAs("a.xyz", text, MaxPoints, control);
  EXPECT_EQ(whole.Result.Outcome, TOpenOutcome::Loaded);
  ASSERT_GE(progress.size(), 4u);
  for (std::size_t i = 1; i < progress.size(); ++i) {
    EXPECT_GT(progress[i].first, progress[i - 1].first);
    EXPECT_LE(progress[i].first, progress[i].second);
  }
  // Counted, then stored: the file twice, and the progress ends at its total.
  EXPECT_GE(progress.back().first, 2 * text.size());
  EXPECT_EQ(progress.back().first, progress.back().second);

  control.Progress = [&](std::uint64_t done, std::uint64_t) {
    if (done > text.size()) cancel = true;  // during the storing pass
  };
  const test_support::TRead cancelled = ReadAs("a.xyz", text, MaxPoints, control);
  EXPECT_EQ(cancelled.Result.Outcome, TOpenOutcome::Cancelled);
  EXPECT_EQ(cancelled.Result.PointsStored, 0u);
}

// "v i 0 0" for i = 0 .. count - 1: vertex lines of an object file, and no XYZ point.
std::string IndexedVertexLines(std::uint64_t count) {
  std::string text;
  for (std::uint64_t i = 0; i < count; ++i) text += "v " + std::to_string(i) + " 0 0\n";
  return text;
}

// An ASCII PLY file of `vertices` records of x y z, the body as given.
std::string AsciiPly(const std::string& body, std::uint64_t vertices) {
  return "ply\nformat ascii 1.0\nelement vertex " + std::to_string(vertices) +
         "\nproperty float x\nproperty float y\nproperty float z\nend_header\n" + body;
}

// The total counts every pass the read makes over the file, and is known before each pass
// starts: the bar reaches its end with the last read only, never half-way.
TEST(OpenPointFile, ProgressReachesItsTotalWithTheLastReadOnly) {
  struct TCase {
    const char* Name;
    std::string Text;
    unsigned Passes;
  };
  const TCase cases[] = {
      {"a.xyz", "1 2 3\n4 5 6\n", 2},  // counted, then stored
      {"a.xyz", IndexedLines(400000), 2},
      // No XYZ point: counted as XYZ, then counted and stored as an object file.
      {"a.txt", "v 1 2 3\nv 4 5 6\n", 3},
      {"a.txt", IndexedVertexLines(300000), 3},
      // The header is read once to learn the layout, then the body counted and stored.
      {"a.ply", AsciiPly(IndexedLines(300000), 300000), 2},
  };
  for (const TCase& c : cases) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
    TOpenControl control;
    control.Progress = [&](std::uint64_t done, std::uint64_t total) {
      progress.emplace_back(done, total);
    };
    const test_support::TRead read = ReadAs(c.Name, c.Text, MaxPoints, control);
    const std::string what = std::string(c.Name) + " of " + std::to_string(c.Text.size());
    EXPECT_EQ(read.Result.Outcome, TOpenOutcome::Loaded) << what;
    ASSERT_GE(progress.size(), 2u) << what;
    EXPECT_GE(progress.back().first, c.Passes * c.Text.size()) << what;
    EXPECT_EQ(progress.back().first, progress.back().second) << what;
    for (std::size_t i = 0; i + 1 < progress.size(); ++i) {
      EXPECT_LT(progress[i].first, progress[i + 1].first) << what << ", report " << i;
      EXPECT_LT(progress[i].first, progress[i].second) << what << ", report " << i;
    }
  }
}

TEST(OpenPointFile, ReadsNoFurtherThanTheSizeSeenAtOpeningAndFailsWhenTheFileShrinks) {
  TTempFolder folder;
  const std::string path = folder.File("growing.xyz");
  const std::string text = IndexedLines(300000);
  WriteBytes(path, text);
  std::vector<TPoint3D> table(MaxPoints);
  TOpenControl control;
  bool grown = false;
  control.Progress = [&](std::uint64_t, std::uint64_t) {
    if (grown) return;
    grown = true;
    std::ofstream(path, std::ios::app) << IndexedLines(1000);
  };
  const TOpenResult result = ReadPointFile(path, table, control);
  EXPECT_EQ(result.Outcome, TOpenOutcome::Loaded);
  EXPECT_EQ(result.PointsInFile, 300000u);

  WriteBytes(path, text);
  control.Progress = [&](std::uint64_t done, std::uint64_t) {
    if (done > text.size()) ::truncate(path.c_str(), 1000);
  };
  EXPECT_EQ(ReadPointFile(path, table, control).Outcome, TOpenOutcome::CannotRead);

  // The same size, but a point to be stored (200000 = floor(80000 * 300000 / 120000), past the
  // first buffer) made a comment once it was counted.
  WriteBytes(path, text);
  const off_t changed = static_cast<off_t>(text.find("\n200000 0 0\n") + 1);
  control.Progress = [&](std::uint64_t done, std::uint64_t) {
    if (done < text.size()) return;
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_EQ(::pwrite(fd, "#", 1, changed), 1);
    ::close(fd);
  };
  EXPECT_EQ(ReadPointFile(path, table, control).Outcome, TOpenOutcome::CannotRead);
}

TEST(SampleIndex, SpreadsTheChosenPointsOverTheWholeFile) {
  struct TCase {
    std::uint64_t K, N;
    std::uint32_t Capacity;
    std::uint64_t Index;
  };
  const TCase cases[] = {
      {0, 1000000, 120000, 0},
      {1, 1000000, 120000, 8},  // 8.33
      {119999, 1000000, 120000, 999991},
      {119999, 120001, 120000, 119999},
      {5, 100, 120000, 5},  // everything fits
      {119999, 18446744073709551615u, 120000, 18446590350842270702u},
      {2, 10, 3, 6},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(SampleIndex(c.K, c.N, c.Capacity), c.Index) << c.K << " of " << c.N;
  }
}

TEST(OpenPointFile, SamplesExactlyTheEvenlySpreadPointsInFileOrder) {
  for (const std::uint64_t n : {7u, 8u, 9u, 50u, 1001u}) {
    // Headers and comments between the points are no points and do not shift the choice.
    std::string text = "x y z\n";
    for (std::uint64_t i = 0; i < n; ++i) text += "# c\n" + std::to_string(i) + " 0 0\n";
    const test_support::TRead read = ReadAs("a.xyz", text, 8);
    ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded);
    EXPECT_EQ(read.Result.PointsInFile, n);
    EXPECT_EQ(read.Result.Sampled, n > 8);
    ASSERT_EQ(read.Points.size(), std::min<std::uint64_t>(n, 8));
    for (std::uint64_t k = 0; k < read.Points.size(); ++k) {
      EXPECT_EQ(read.Points[k].X, static_cast<double>(n > 8 ? k * n / 8 : k)) << n;
      EXPECT_EQ(read.Points[k].Hue, static_cast<std::int32_t>(k));
    }
  }
}

TEST(OpenPointFile, KeepsTheFullTableFromAFileOfOneMorePoint) {
  const test_support::TRead read = ReadAs("a.xyz", IndexedLines(MaxPoints + 1));
  EXPECT_TRUE(read.Result.Sampled);
  EXPECT_EQ(read.Result.PointsInFile, MaxPoints + 1);
  ASSERT_EQ(read.Points.size(), MaxPoints);
  EXPECT_EQ(read.Points[119999].X, 119999 + 0);  // floor(119999 * 120001 / 120000)
  EXPECT_EQ(read.Points[60000].X, 60000 + 0);
  const test_support::TRead exact = ReadAs("a.xyz", IndexedLines(MaxPoints));
  EXPECT_FALSE(exact.Result.Sampled);
  EXPECT_EQ(exact.Points.back().X, 119999);
}

TEST(OpenPointFile, ReadsLinesAcrossAndLongerThanItsBuffer) {
  // A comment longer than the buffer, lines across every buffer edge, and a point line whose
  // long tail holds a ";" (which makes it a ";" line, and no point) or not.
  const std::string longTail(ReadBufferSize + 100, 'c');
  std::string text = "#" + longTail + "\n1 2 3 " + longTail + "\n4 5 6 " + longTail + ";\n";
  text += IndexedLines(200000) + "7 8 9";
  const test_support::TRead read = ReadAs("a.xyz", text);
  ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded);
  ASSERT_EQ(read.Points.size(), 120000u);
  EXPECT_EQ(read.Result.PointsInFile, 200002u);
  EXPECT_EQ(Coordinates({read.Points[0]}), (std::vector<TXYZ>{{1, 2, 3}}));
  for (std::size_t k = 1; k < read.Points.size(); ++k) {
    EXPECT_EQ(read.Points[k].X, static_cast<double>(SampleIndex(k, 200002, MaxPoints) - 1)) << k;
    if (::testing::Test::HasFailure()) break;
  }
  // An object file's vertex line counts whole, however long.
  const std::string blanks(2 * ReadBufferSize, ' ');
  const test_support::TRead o3d = ReadAs("a.o3d", "v" + blanks + "1" + blanks + "2 3\nv 4 5 6");
  EXPECT_EQ(Coordinates(o3d.Points), (std::vector<TXYZ>{{1, 2, 3}, {4, 5, 6}}));
  // The fields of a point must lie within the buffer's length of the line's start.
  const test_support::TRead farFields =
      ReadAs("a.xyz", std::string(ReadBufferSize - 2, ' ') + "1 2 3\n4 5 6\n");
  EXPECT_EQ(Coordinates(farFields.Points), (std::vector<TXYZ>{{4, 5, 6}}));
}

}  // namespace
}  // namespace lumivex
