// Points from a stream: what a pipe gives is read as a ".txt" file would be (XYZ, PLY by its
// first line, O3D when no line makes an XYZ point), and the same bytes as a file give the same
// points; the copy's bytes leave the table less room; an empty stream has no point.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "files/memory_limit.h"
#include "pointfiles/point_stream.h"
#include "read_helpers.h"

namespace lumivex {
namespace {

using test_support::Coordinates;
using test_support::ReadAs;

struct TStreamRead {
  TOpenResult Result;
  std::vector<TPoint3D> Points;
};

// `bytes` written into a pipe by a thread of their own, read from its other end.
TStreamRead ReadThroughPipe(const std::string& bytes, std::uint64_t streamBytes,
                            std::uint32_t pointLimit = MaxPoints,
                            const std::atomic<bool>* cancel = nullptr,
                            std::size_t capacity = MaxPoints) {
  std::signal(SIGPIPE, SIG_IGN);
  int ends[2];
  EXPECT_EQ(::pipe(ends), 0);
  std::thread writer([&bytes, fd = ends[1]] {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t got = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    ::close(fd);
  });
  std::vector<TPoint3D> table(capacity);
  TOpenControl control;
  control.StreamBytes = streamBytes;
  control.PointLimit = pointLimit;
  control.Cancel = cancel;
  TStreamRead read;
  read.Result = ReadPointStream(ends[0], table, control);
  ::close(ends[0]);
  writer.join();
  table.resize(read.Result.PointsStored);
  read.Points = std::move(table);
  return read;
}

std::string PlyOfTwoPoints() {
  return "ply\nformat ascii 1.0\nelement vertex 2\nproperty float x\nproperty float y\n"
         "property float z\nend_header\n1 2 3\n4 5 6\n";
}

TEST(PointStream, ReadsWhatAPipeGivesAsATxtFileIsRead) {
  const struct {
    const char* What;
    std::string Bytes;
  } cases[] = {
      {"xyz", "1 2 3\n4.5 5 6\n# a comment\n7 8 9\n"},
      {"csv with a header", "x;y;z\n1,5;2;3\n4;5;6\n"},
      {"coloured xyz", "1 2 3 255 0 0\n4 5 6 0 255 0\n"},
      {"ply by its first line", PlyOfTwoPoints()},
      {"o3d when no line makes a point", "v 1 2 3\r\nv 4 5 6\r\n"},
      {"no line end at the end", "1 2 3"},
  };
  for (const auto& c : cases) {
    const TStreamRead piped = ReadThroughPipe(c.Bytes, 1 << 20);
    const test_support::TRead filed = ReadAs("points.txt", c.Bytes);
    ASSERT_EQ(piped.Result.Outcome, TOpenOutcome::Loaded) << c.What;
    EXPECT_EQ(piped.Result.PointsStored, filed.Result.PointsStored) << c.What;
    EXPECT_EQ(piped.Result.Fields, filed.Result.Fields) << c.What;
    EXPECT_EQ(Coordinates(piped.Points), Coordinates(filed.Points)) << c.What;
  }
}

TEST(PointStream, AStreamOfManyBlocksGivesEveryPoint) {
  std::string bytes;
  for (int i = 0; i < 200000; ++i)
    bytes += std::to_string(i) + " " + std::to_string(i % 7) + " -" + std::to_string(i % 13) + "\n";
  ASSERT_GT(bytes.size(), 2 * TMemoryBytes::BlockSize);
  const TStreamRead read = ReadThroughPipe(bytes, 1 << 30, 200000, nullptr, 200000);
  ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded);
  ASSERT_EQ(read.Points.size(), 200000u);
  EXPECT_EQ(read.Points[199999].X, 199999.0);
  EXPECT_EQ(read.Points[199999].Z, -(199999 % 13));
}

TEST(PointStream, EmptyOrPointlessStreamHasNoPoint) {
  EXPECT_EQ(ReadThroughPipe("", 1000).Result.Outcome, TOpenOutcome::NoPoint);
  EXPECT_EQ(ReadThroughPipe("nothing here\n", 1000).Result.Outcome, TOpenOutcome::NoPoint);
}

TEST(PointStream, TheCopyTakesItsBytesFromTheTablesRoom) {
  const std::string bytes = "1 2 3\n4 5 6\n7 8 9\n10 11 12\n";  // 28 bytes, 4 points
  const std::uint64_t size = bytes.size();
  const struct {
    std::uint64_t StreamBytes;
    std::uint32_t PointLimit;
    TOpenOutcome Outcome;
    std::uint32_t Stored;
  } cases[] = {
      {size + 4 * BytesPerPoint, MaxPoints, TOpenOutcome::Loaded, 4},
      // Room for two points beside the copy: the four are sampled down to them.
      {size + 2 * BytesPerPoint + 1, MaxPoints, TOpenOutcome::Loaded, 2},
      // The count asked for binds first.
      {size + 4 * BytesPerPoint, 3, TOpenOutcome::Loaded, 3},
      // The copy fits but leaves no room for a point.
      {size + BytesPerPoint - 1, MaxPoints, TOpenOutcome::NoMemory, 0},
      {size, MaxPoints, TOpenOutcome::NoMemory, 0},
      // The copy does not fit.
      {size - 1, MaxPoints, TOpenOutcome::NoMemory, 0},
      {0, MaxPoints, TOpenOutcome::NoMemory, 0},
  };
  for (const auto& c : cases) {
    const TStreamRead read = ReadThroughPipe(bytes, c.StreamBytes, c.PointLimit);
    EXPECT_EQ(read.Result.Outcome, c.Outcome) << c.StreamBytes;
    EXPECT_EQ(read.Result.PointsStored, c.Stored) << c.StreamBytes;
    if (c.Outcome == TOpenOutcome::NoMemory) {
      EXPECT_EQ(read.Result.Error, ENOMEM);
    }
  }
}

TEST(PointStream, ACancelDuringTheCopyIsCancelled) {
  std::atomic<bool> cancel{true};
  EXPECT_EQ(ReadThroughPipe("1 2 3\n", 1 << 20, MaxPoints, &cancel).Result.Outcome,
            TOpenOutcome::Cancelled);
}

TEST(PointStream, AFailedReadIsCannotReadWithItsError) {
  std::vector<TPoint3D> table(4);
  TOpenControl control;
  control.StreamBytes = 1000;
  const TOpenResult result = ReadPointStream(-1, table, control);
  EXPECT_EQ(result.Outcome, TOpenOutcome::CannotRead);
  EXPECT_EQ(result.Error, EBADF);
}

TEST(PointStream, BytesInMemoryAreReadAsATxtFile) {
  TMemoryBytes bytes;
  const std::string text = "1 2 3\n4 5 6\n";
  ASSERT_TRUE(bytes.Append(text));
  std::vector<TPoint3D> table(8);
  const TOpenResult result = ReadPointBytes(bytes, table);
  ASSERT_EQ(result.Outcome, TOpenOutcome::Loaded);
  EXPECT_EQ(result.PointsStored, 2u);
  EXPECT_EQ(table[1].Y, 5.0);
}

}  // namespace
}  // namespace lumivex
