// The table a read asks for once it has counted the file's points: once, for min(N, the point
// limit) entries, with intensities only when the file has them; no table is NoMemory; without a
// request the caller's table is cut to the limit. And the same under a real memory limit, in a
// child process whose address space is cut short.
#include "files/table_request.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "files/memory_limit.h"
#include "tests/pointfiles/read_helpers.h"
#include "tests/support/address_space.h"
#include "tests/support/temp_folder.h"

namespace lumivex {
namespace {

using lumivex::test_support::AddressSpaceInUse;
using lumivex::test_support::WriteZeroPly;

using test_support::ReadAs;
using test_support::TTempFolder;

// `line(i)` for i = 0 .. count - 1.
template <typename TLine>
std::string Lines(int count, TLine line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line(std::to_string(i));
  return text;
}

std::string Ply(int count, bool intensity) {
  return "ply\nformat ascii 1.0\nelement vertex " + std::to_string(count) +
         "\nproperty float x\nproperty float y\nproperty float z\n" +
         (intensity ? "property float intensity\n" : "") + "end_header\n" +
         Lines(count,
               [&](const std::string& i) { return i + " 0 0" + (intensity ? " 5\n" : "\n"); });
}

std::string PcdHeader(int count, bool intensity, const char* data) {
  const std::string n = std::to_string(count);
  return std::string("VERSION 0.7\n") +
         (intensity ? "FIELDS x y z intensity\nSIZE 4 4 4 4\n"
                      "TYPE F F F F\nCOUNT 1 1 1 1\n"
                    : "FIELDS x y z\nSIZE 4 4 4\nTYPE F F F\n"
                      "COUNT 1 1 1\n") +
         "WIDTH " + n + "\nHEIGHT 1\nVIEWPOINT 0 0 0 1 0 0 0\nPOINTS " + n + "\nDATA " + data +
         "\n";
}

std::string AsciiPcd(int count, bool intensity) {
  return PcdHeader(count, intensity, "ascii") + Lines(count, [&](const std::string& i) {
           return i + " 0 0" + (intensity ? " 5\n" : "\n");
         });
}

std::string LittleFloat(float value) {
  auto bits = std::bit_cast<std::uint32_t>(value);
  std::string bytes;
  for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<char>((bits >> (8 * b)) & 0xFF));
  return bytes;
}

std::string BinaryPcd(int count) {
  std::string body;
  for (int i = 0; i < count; ++i)
    body += LittleFloat(static_cast<float>(i)) + LittleFloat(0) + LittleFloat(0);
  return PcdHeader(count, false, "binary") + body;
}

// A file of 10 points whose X is its index in the file, in every format and reading path.
constexpr int Points = 10;
struct TFormatCase {
  const char* Name;
  std::string Bytes;
  bool Intensity;  // the file has intensities
};
std::vector<TFormatCase> FormatCases() {
  const auto xyz = [](const std::string& i) { return i + " 0 0\n"; };
  const auto vertex = [](const std::string& i) { return "v " + i + " 0 0\n"; };
  return {
      {"a.xyz", Lines(Points, xyz), false},
      {"a.xyz", Lines(Points, [](const std::string& i) { return i + " 0 0 5\n"; }), true},
      {"a.csv", Lines(Points, [](const std::string& i) { return i + ";0;0\n"; }), false},
      {"a.obj", Lines(Points, vertex), false},
      {"a.o3d", Lines(Points, vertex), false},
      {"a.txt", Lines(Points, vertex), false},  // no XYZ point: read again as an object file
      {"a.ply", Ply(Points, false), false},
      {"a.ply", Ply(Points, true), true},
      {"a.pcd", AsciiPcd(Points, false), false},
      {"a.pcd", AsciiPcd(Points, true), true},
      {"a.pcd", BinaryPcd(Points), false},
  };
}

// What the read asked of its request.
struct TAsked {
  int Calls = 0;
  std::uint32_t Points = 0;
  bool Intensities = false;
};

// A control whose request makes its tables in `made` and notes what it was asked.
TOpenControl Requesting(TPointTables& made, TAsked& asked, std::uint32_t limit) {
  TOpenControl control;
  control.PointLimit = limit;
  control.MakeTable = [&made, &asked](std::uint32_t points, bool intensities) {
    ++asked.Calls;
    asked.Points = points;
    asked.Intensities = intensities;
    return MakeTables(made, points, intensities);
  };
  return control;
}

TEST(TableRequest, EachFormatAsksOnceForTheTableItStoresIntoWithIntensitiesOnlyWhenItHasThem) {
  struct TLimit {
    std::uint32_t Limit;
    std::uint32_t Asked;
    std::vector<double> Xs;  // of the stored points
  };
  const TLimit limits[] = {
      {1000, Points, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {Points, Points, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {3, 3, {0, 3, 6}},  // floor(k * 10 / 3)
      {1, 1, {0}},
  };
  for (const TFormatCase& c : FormatCases()) {
    for (const TLimit& l : limits) {
      SCOPED_TRACE(std::string(c.Name) + (c.Intensity ? " with intensities" : "") + ", limit " +
                   std::to_string(l.Limit));
      TPointTables made;
      TAsked asked;
      // The read is given no table of its own: it stores into the one it asks for.
      const test_support::TRead read = ReadAs(c.Name, c.Bytes, 0, Requesting(made, asked, l.Limit));
      ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded);
      EXPECT_EQ(asked.Calls, 1);
      EXPECT_EQ(asked.Points, l.Asked);
      EXPECT_EQ(asked.Intensities, c.Intensity);
      EXPECT_EQ(read.Result.PointsInFile, std::uint64_t{Points});
      EXPECT_EQ(read.Result.PointsStored, l.Asked);
      EXPECT_EQ(read.Result.Sampled, l.Asked < Points);
      EXPECT_EQ(read.Result.Fields.Intensity, c.Intensity);
      ASSERT_EQ(made.Points.size(), l.Asked);
      EXPECT_EQ(made.ScreenPoints.size(), l.Asked);
      EXPECT_EQ(made.Intensities.size(), c.Intensity ? l.Asked : 0u);
      std::vector<double> xs;
      for (std::uint32_t k = 0; k < l.Asked; ++k) xs.push_back(made.Points[k].X);
      EXPECT_EQ(xs, l.Xs);
    }
  }
}

TEST(TableRequest, NoTableIsNoMemoryWithNothingStoredForEveryFormat) {
  for (const TFormatCase& c : FormatCases()) {
    SCOPED_TRACE(std::string(c.Name) + (c.Intensity ? " with intensities" : ""));
    int calls = 0;
    TOpenControl control;
    control.MakeTable = [&calls](std::uint32_t, bool) -> std::optional<TPointTable> {
      ++calls;
      return std::nullopt;
    };
    const test_support::TRead read = ReadAs(c.Name, c.Bytes, MaxPoints, control);
    EXPECT_EQ(read.Result.Outcome, TOpenOutcome::NoMemory);
    EXPECT_EQ(read.Result.Error, ENOMEM);
    EXPECT_EQ(read.Result.PointsStored, 0u);
    EXPECT_FALSE(read.Result.Sampled);
    EXPECT_EQ(calls, 1);
  }
}

// A file the read refuses, or one without points, is known before any table is asked for.
TEST(TableRequest, AFileWithoutPointsOrBrokenAsksForNoTable) {
  const struct {
    const char* Name;
    std::string Bytes;
    TOpenOutcome Outcome;
  } cases[] = {
      {"a.xyz", "", TOpenOutcome::NoPoint},
      {"a.xyz", "x y z\n", TOpenOutcome::NoPoint},
      {"a.txt", "nothing here\n", TOpenOutcome::NoPoint},
      {"a.o3d", "# no vertex\n", TOpenOutcome::NoPoint},
      {"a.ply", Ply(0, false), TOpenOutcome::NoPoint},
      {"a.ply", "ply\nformat ascii 1.0\n", TOpenOutcome::InvalidPly},
      {"a.pcd", AsciiPcd(0, false), TOpenOutcome::NoPoint},
      {"a.pcd", PcdHeader(3, false, "binary") + "short", TOpenOutcome::InvalidPcd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + ": " + c.Bytes);
    TPointTables made;
    TAsked asked;
    const test_support::TRead read = ReadAs(c.Name, c.Bytes, 0, Requesting(made, asked, 1000));
    EXPECT_EQ(read.Result.Outcome, c.Outcome);
    EXPECT_EQ(asked.Calls, 0);
  }
}

TEST(TableRequest, WithoutARequestTheCallersTableIsCutToThePointLimit) {
  const std::string text = Lines(Points, [](const std::string& i) { return i + " 0 0\n"; });
  struct TCase {
    std::size_t Table;
    std::uint32_t Limit;
    std::vector<double> Xs;
  };
  const TCase cases[] = {
      {100, 3, {0, 3, 6}},
      {3, 100, {0, 3, 6}},
      {100, 100, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Table) + " entries, limit " + std::to_string(c.Limit));
    TOpenControl control;
    control.PointLimit = c.Limit;
    const test_support::TRead read = ReadAs("a.xyz", text, c.Table, control);
    ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded);
    std::vector<double> xs;
    for (const TPoint3D& p : read.Points) xs.push_back(p.X);
    EXPECT_EQ(xs, c.Xs);
    EXPECT_EQ(read.Result.Sampled, c.Xs.size() < Points);
  }
}

TEST(MakeTables, GivesExactlyTheEntriesAskedForAndLetsWhatWasThereGo) {
  TPointTables tables{std::vector<TPoint3D>(50), std::vector<float>(50),
                      std::vector<TScreenPoint>(50)};
  tables.Points[0].X = 7;
  std::optional<TPointTable> view = MakeTables(tables, 3, false);
  ASSERT_TRUE(view.has_value());
  EXPECT_EQ(tables.Points.size(), 3u);
  EXPECT_EQ(tables.Points.capacity(), 3u);
  EXPECT_EQ(tables.ScreenPoints.size(), 3u);
  EXPECT_TRUE(tables.Intensities.empty());
  EXPECT_EQ(tables.Points[0].X, 0.0);  // fresh entries
  EXPECT_EQ(view->Points.data(), tables.Points.data());
  EXPECT_EQ(view->Points.size(), 3u);
  EXPECT_TRUE(view->Intensities.empty());

  view = MakeTables(tables, 4, true);
  ASSERT_TRUE(view.has_value());
  EXPECT_EQ(tables.Intensities.size(), 4u);
  EXPECT_EQ(view->Intensities.data(), tables.Intensities.data());
  EXPECT_EQ(view->Intensities.size(), 4u);
}

// ---------------------------------------------------------------------------------------------
// Under a real limit on the address space

// How a child ended its opening, as its exit status.
enum TChildEnd : int {
  ChildNoMemory = 0,
  ChildRefusedBeforeReading = 1,
  ChildLoaded = 2,
  ChildOtherOutcome = 3,
  ChildNoLimit = 4,   // the address space limit could not be set, or is not the smallest
  ChildCannotRun = 5  // the fork itself failed
};

// The address space a child takes before its limit is set, as a process that has much in use
// already: reserved, never touched, so it costs no memory.
constexpr std::uint64_t Reserved = std::uint64_t{256} << 20;
// What the child's limit leaves free beyond what it uses: room for the read's buffers, not for
// the tables the limit lets in.
constexpr std::uint64_t Room = std::uint64_t{16} << 20;

// In a child, with its address space cut to what it uses now plus Room, and `shownPoints`
// entries counted as the table shown: the opening's limit from the memory the system gives, then
// the read of `path` into tables made for it, as the window's opening does.
int OpenInChildUnderLimit(const std::string& path, std::uint64_t shownPoints) {
  const pid_t child = ::fork();
  if (child < 0) return ChildCannotRun;
  if (child == 0) {
    if (::mmap(nullptr, Reserved, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0) ==
        MAP_FAILED)
      ::_exit(ChildCannotRun);
    const std::uint64_t limit = AddressSpaceInUse() + Room;
    const rlimit cut{limit, limit};
    if (::setrlimit(RLIMIT_AS, &cut) != 0 || AvailableMemory() != limit) ::_exit(ChildNoLimit);
    const std::uint32_t points =
        TablePointLimit(AvailableMemory(), BytesPerPoint, shownPoints, HardPointCap);
    if (points == 0) ::_exit(ChildRefusedBeforeReading);
    TPointTables tables;
    TOpenControl control;
    control.PointLimit = points;
    control.MakeTable = [&tables](std::uint32_t n, bool intensities) {
      return MakeTables(tables, n, intensities);
    };
    const TOpenResult result = ReadPointFile(path, TPointTable(std::span<TPoint3D>()), control);
    if (result.Outcome == TOpenOutcome::NoMemory && result.PointsStored == 0)
      ::_exit(ChildNoMemory);
    ::_exit(result.Outcome == TOpenOutcome::Loaded ? ChildLoaded : ChildOtherOutcome);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal (an abort, a fault) crashed: no end of ours.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

#if defined(__SANITIZE_ADDRESS__)
#define LUMIVEX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMIVEX_ASAN 1
#endif
#endif

TEST(TableRequest, UnderARealMemoryLimitAFileThatNeedsMoreEndsAsNoMemoryWithoutACrash) {
#ifdef LUMIVEX_ASAN
  GTEST_SKIP() << "the address sanitizer reserves more address space than any limit leaves";
#endif
  const std::uint64_t inUse = AddressSpaceInUse();
  ASSERT_GT(inUse, 0u);
  // The limit lets in a table of half the child's address space, some 130 MB: far more than the
  // Room left, so the file's table cannot be had. The file holds at least that many points.
  const std::uint64_t limitInChild = inUse + Reserved + Room;
  const std::uint64_t needed = limitInChild / 2 / BytesPerPoint + 1;
  TTempFolder folder;
  const std::string path = folder.File("needs-more.ply");
  ASSERT_NO_FATAL_FAILURE(WriteZeroPly(path, needed));
  EXPECT_EQ(OpenInChildUnderLimit(path, 0), ChildNoMemory);

  // With a table shown that already takes the half, the opening is refused before reading.
  EXPECT_EQ(OpenInChildUnderLimit(path, needed + Room), ChildRefusedBeforeReading);

  // A small file under the same limit opens.
  const std::string small = folder.File("small.ply");
  ASSERT_NO_FATAL_FAILURE(WriteZeroPly(small, 1000));
  EXPECT_EQ(OpenInChildUnderLimit(small, 0), ChildLoaded);
}

}  // namespace
}  // namespace lumivex
