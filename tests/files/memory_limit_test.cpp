/*
 * Tests the arithmetic that turns a machine's memory into a limit on table points, and the readers
 * that find out how much memory there is. AvailableMemory takes the smallest of several sources;
 * TablePointLimit, CanHold and ReadMemoryRoom then work from half of an amount, less the table
 * already held. The cgroup source is checked link by link: the text of /proc/self/cgroup, the text
 * of memory.max, then the walk through the parent folders, with a map in place of the file system.
 * The last two tests touch real files and the process's own limits.
 */
#include "files/memory_limit.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <limits>
#include <map>
#include <optional>
#include <string>

#include "../support/temp_folder.h"

namespace lumivex {
namespace {

constexpr std::uint64_t GiB = 1ull << 30;
constexpr std::uint64_t U64Max = std::numeric_limits<std::uint64_t>::max();
// Kept in 64 bits to match the type of Wanted. As a wish it lies above the hard cap of 50,000,000,
// so in the cases that use it the cap or the memory decides.
constexpr std::uint64_t U32Max = std::numeric_limits<std::uint32_t>::max();

// The memory's share is Available / 2 / BytesPerPoint, rounded down, less OldTablePoints. With
// 96000 bytes and 48 a point that is 1000 points, and 600 beside an old table of 400. An old table
// larger than the share must give 0, not wrap round to a huge unsigned count, and a cost of 0 per
// point must give 0 instead of dividing by it. For 2 GiB the share is 22,369,621 points, and
// 120,000 off leaves 22,249,621.
TEST(MemoryLimit, TablePointLimitIsTheSmallestOfCapWishAndHalfTheMemory) {
  struct TCase {
    const char* Name;
    std::uint64_t Available;
    std::uint64_t BytesPerPoint;
    std::uint64_t OldTablePoints;
    std::uint64_t Wanted;
    std::uint32_t Limit;
  };
  const TCase cases[] = {
      {"memory to spare: the hard cap", 64 * GiB, 48, 120000, U32Max, 50'000'000},
      {"no limit known: the hard cap", U64Max, 48, 0, U32Max, 50'000'000},
      {"the wish below the cap", 64 * GiB, 48, 0, 1'000'000, 1'000'000},
      {"a wish of one point", 64 * GiB, 48, 0, 1, 1},
      {"half the memory", 96000, 48, 0, U32Max, 1000},
      {"half the memory, rounded down", 96000 + 95, 48, 0, U32Max, 1000},
      {"less the old table", 96000, 48, 400, U32Max, 600},
      {"the old table takes the half", 96000, 48, 1000, U32Max, 0},
      {"the old table takes more than the half", 96000, 48, 120000, U32Max, 0},
      {"no memory", 0, 48, 0, U32Max, 0},
      {"a wish of no point", 64 * GiB, 48, 0, 0, 0},
      {"no cost per point", 64 * GiB, 0, 0, U32Max, 0},
      {"2 GiB beside the shapes' table", 2 * GiB, 48, 120000, U32Max, 22'249'621},
      {"an old table as large as can be", U64Max, 1, U64Max, U32Max, 0},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(TablePointLimit(c.Available, c.BytesPerPoint, c.OldTablePoints, c.Wanted), c.Limit)
        << c.Name;
  }
}

TEST(MemoryLimit, CanHoldAtLeastOnePointBesideTheOldTable) {
  // An old table already at the hard cap: half of 64 GiB has room for one point more as long as
  // BytesPerPoint is at most 687.
  EXPECT_TRUE(CanHold(64 * GiB, BytesPerPoint, 50'000'000));
  EXPECT_TRUE(CanHold(2 * 48 * 1001, 48, 1000));
  EXPECT_FALSE(CanHold(2 * 48 * 1000, 48, 1000));
  // 95 bytes are one short of the 96 that another point needs, since only half of the memory
  // counts: 96095 / 2 / 48 is still 1000, all of it taken by the old table.
  EXPECT_FALSE(CanHold(2 * 48 * 1000 + 95, 48, 1000));
  EXPECT_FALSE(CanHold(0, 48, 0));
}

// A stream's copy is paid for from the room a table would have had: what is left holds the table.
TEST(MemoryLimit, ACopyTakesItsBytesFromTheRoomOfTheTable) {
  // The third argument counts points, not bytes: 20 old points at 10 bytes take 200 from the half
  // of 1000 and leave 300.
  EXPECT_EQ(ReadMemoryRoom(1000, 10, 0), 500u);
  EXPECT_EQ(ReadMemoryRoom(1000, 10, 20), 300u);
  EXPECT_EQ(ReadMemoryRoom(1000, 10, 50), 0u);
  EXPECT_EQ(ReadMemoryRoom(1000, 10, 60), 0u);
  EXPECT_EQ(ReadMemoryRoom(1009, 10, 0), 500u);  // whole points only, as TablePointLimit counts
  EXPECT_EQ(ReadMemoryRoom(1000, 0, 0), 0u);
  // The room is not held to the hard cap on points, and the largest amount must pass through
  // without overflow.
  EXPECT_EQ(ReadMemoryRoom(~std::uint64_t{0}, 44, 0), ~std::uint64_t{0} / 2 / 44 * 44);
  const struct {
    std::uint32_t PointLimit;
    std::uint64_t Room, Copied, BytesPerPoint;
    std::uint32_t Limit;
  } cases[] = {
      {100, 1000, 0, 10, 100},  {100, 1000, 500, 10, 50}, {100, 1000, 999, 10, 0},
      {100, 1000, 1000, 10, 0}, {100, 1000, 2000, 10, 0}, {7, 1000, 0, 10, 7},
      {100, 1000, 0, 0, 0},
  };
  // The copy is taken off the room before dividing, so 500 of 1000 bytes leave 50 points of 10. A
  // copy larger than the room gives 0, and PointLimit still bounds the result when there is room
  // to spare, as with 7.
  for (const auto& c : cases)
    EXPECT_EQ(PointLimitBesideCopy(c.PointLimit, c.Room, c.Copied, c.BytesPerPoint), c.Limit)
        << c.Copied;
}

TEST(MemoryLimit, AvailableMemoryIsTheSmallestLimitGiven) {
  // Wraps a fixed answer as a source; nullopt stands for a source that knows no limit. Such a
  // source is passed over, as is a null one, and with no answer at all the result is U64Max, which
  // TablePointLimit takes as room up to the hard cap.
  const auto gives = [](std::optional<std::uint64_t> bytes) { return [bytes] { return bytes; }; };
  struct TCase {
    const char* Name;
    TMemorySources Sources;
    std::uint64_t Available;
  };
  const TCase cases[] = {
      {"the cgroup's", {gives(16 * GiB), gives(4 * GiB), gives(8 * GiB)}, 4 * GiB},
      {"the address space's", {gives(16 * GiB), gives(std::nullopt), gives(2 * GiB)}, 2 * GiB},
      {"the physical memory's", {gives(GiB), gives(4 * GiB), gives(std::nullopt)}, GiB},
      {"none but one", {gives(std::nullopt), gives(std::nullopt), gives(3 * GiB)}, 3 * GiB},
      {"none at all", {gives(std::nullopt), gives(std::nullopt), gives(std::nullopt)}, U64Max},
      {"readings left out", {nullptr, nullptr, gives(5 * GiB)}, 5 * GiB},
  };
  for (const TCase& c : cases) EXPECT_EQ(AvailableMemory(c.Sources), c.Available) << c.Name;
}

// The "0::" must open the line, so "10::/not/zero" does not match although it contains those
// characters, and the path after it must begin with a slash.
TEST(MemoryLimit, UnifiedCgroupPathIsTheLineOfHierarchyZero) {
  struct TCase {
    const char* Text;
    std::optional<std::string_view> Path;
  };
  const TCase cases[] = {
      {"0::/user.slice/user-1000.slice/session-2.scope\n",
       "/user.slice/user-1000.slice/session-2.scope"},
      {"0::/\n", "/"},
      {"0::/last/line/without/end", "/last/line/without/end"},
      // A hybrid system: the v1 lines name other hierarchies.
      {"12:memory:/v1/path\n4:cpu:/\n0::/unified/path\n", "/unified/path"},
      {"10:memory:/only/v1\n1:name=systemd:/\n", std::nullopt},
      {"0::\n", std::nullopt},
      {"0::relative\n", std::nullopt},
      {"10::/not/zero\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const TCase& c : cases) EXPECT_EQ(UnifiedCgroupPath(c.Text), c.Path) << c.Text;
}

// The digits must fill the whole text but for one closing newline. Malformed or overflowing text
// gives the same nullopt as "max", so a caller cannot tell a bad reading from no limit.
TEST(MemoryLimit, ParseMemoryMaxReadsACountOrNoLimit) {
  struct TCase {
    const char* Text;
    std::optional<std::uint64_t> Bytes;
  };
  const TCase cases[] = {
      {"1073741824\n", GiB},
      {"1073741824", GiB},
      {"0\n", 0},
      {"18446744073709551615\n", U64Max},
      {"max\n", std::nullopt},
      {"max", std::nullopt},
      {"18446744073709551616\n", std::nullopt},  // past every count
      {"", std::nullopt},
      {"\n", std::nullopt},
      {"-1\n", std::nullopt},
      {" 12\n", std::nullopt},
      {"12 \n", std::nullopt},
      {"12k\n", std::nullopt},
      {"12\n\n", std::nullopt},
  };
  for (const TCase& c : cases) EXPECT_EQ(ParseMemoryMax(c.Text), c.Bytes) << c.Text;
}

// A reader of made-up system files: a path it does not know is not there.
TSmallTextReader FakeFiles(std::map<std::string, std::string> files) {
  // The map is captured by value, so the reader stays usable after the caller's map is gone. Paths
  // are compared as exact text.
  return [files](const std::string& path, TSmallText& out) {
    const auto found = files.find(path);
    if (found == files.end()) return false;
    // Copies no more than the buffer holds and adds no closing zero, so Size alone marks the end
    // of the text.
    out.Size = found->second.copy(out.Bytes.data(), out.Bytes.size());
    return true;
  };
}

// The walk goes on past "max", missing and unparsable files, since a parent may still set a limit:
// "max" below 536870912 gives GiB / 2. Without a line of hierarchy zero the result is nullopt,
// even where a memory.max exists.
TEST(MemoryLimit, CgroupMemoryMaxIsTheSmallestFromTheOwnCgroupUp) {
  const std::string self = "/proc/self/cgroup";
  const std::string r = "/sys/fs/cgroup";
  struct TCase {
    const char* Name;
    std::map<std::string, std::string> Files;
    std::optional<std::uint64_t> Limit;
  };
  const TCase cases[] = {
      {"its own",
       {{self, "0::/a/b\n"},
        {r + "/a/b/memory.max", "1073741824\n"},
        {r + "/a/memory.max", "max\n"}},
       GiB},
      {"a parent's, smaller",
       {{self, "0::/a/b\n"},
        {r + "/a/b/memory.max", "max\n"},
        {r + "/a/memory.max", "536870912\n"}},
       GiB / 2},
      {"the namespace's root", {{self, "0::/\n"}, {r + "/memory.max", "2147483648\n"}}, 2 * GiB},
      {"max all the way up",
       {{self, "0::/a/b\n"}, {r + "/a/b/memory.max", "max\n"}, {r + "/a/memory.max", "max\n"}},
       std::nullopt},
      {"no memory.max anywhere", {{self, "0::/a/b\n"}}, std::nullopt},
      {"a path ended by a slash", {{self, "0::/a/\n"}, {r + "/a/memory.max", "4096\n"}}, 4096},
      {"cgroup v1 only", {{self, "4:memory:/a\n"}, {r + "/a/memory.max", "4096\n"}}, std::nullopt},
      {"no /proc/self/cgroup", {{r + "/memory.max", "4096\n"}}, std::nullopt},
      {"an unreadable limit among readable ones",
       {{self, "0::/a/b\n"}, {r + "/a/b/memory.max", "lots\n"}, {r + "/a/memory.max", "8192\n"}},
       8192},
  };
  for (const TCase& c : cases) EXPECT_EQ(CgroupMemoryMax(FakeFiles(c.Files)), c.Limit) << c.Name;
}

TEST(MemoryLimit, ReadSmallTextReadsOnlyAWholeFileThatFits) {
  test_support::TTempFolder folder;
  TSmallText text;
  const std::string small = folder.File("small");
  test_support::WriteBytes(small, "0::/a/b\n");
  ASSERT_TRUE(ReadSmallText(small, text));
  EXPECT_EQ(text.View(), "0::/a/b\n");

  const std::string empty = folder.File("empty");
  test_support::WriteBytes(empty, "");
  // The same buffer still holds the 8 bytes of the first file, so reading an empty one must set
  // Size back to 0.
  ASSERT_TRUE(ReadSmallText(empty, text));
  EXPECT_EQ(text.View(), "");

  const std::string room = folder.File("room");
  test_support::WriteBytes(room, std::string(text.Bytes.size() - 1, '7'));
  EXPECT_TRUE(ReadSmallText(room, text));
  EXPECT_EQ(text.Size, text.Bytes.size() - 1);
  const std::string full = folder.File("full");
  test_support::WriteBytes(full, std::string(text.Bytes.size(), '7'));
  // One byte more than the case before: a file that exactly fills the buffer is already refused.
  EXPECT_FALSE(ReadSmallText(full, text));

  EXPECT_FALSE(ReadSmallText(folder.File("none"), text));
  EXPECT_FALSE(ReadSmallText(folder.Folder().string(), text));
  // A file of the kernel's, whose size says 0, is read all the same.
  EXPECT_TRUE(ReadSmallText("/proc/self/cgroup", text));
  EXPECT_GT(text.Size, 0u);
}

TEST(MemoryLimit, SystemSourcesGiveThisMachinesLimits) {
  const std::optional<std::uint64_t> physical = PhysicalMemory();
  ASSERT_TRUE(physical.has_value());
  EXPECT_GT(*physical, 0u);
  // Holds only if the default sources include the physical memory, whatever the cgroup or the
  // address space allows.
  EXPECT_LE(AvailableMemory(), *physical);

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
  // Starts from the saved limits so that the hard one stays as it was: an unprivileged process
  // that lowers its hard limit cannot raise it again.
  rlimit lowered = saved;
  // Far above what the test uses, and never above the hard limit.
  lowered.rlim_cur = std::min<rlim_t>(saved.rlim_max, rlim_t{1} << 47);
  ASSERT_EQ(setrlimit(RLIMIT_AS, &lowered), 0);
  const std::optional<std::uint64_t> addressSpace = AddressSpaceLimit();
  // The limit covers the whole process, so it is put back before the checks and the other tests in
  // this run do not inherit it.
  ASSERT_EQ(setrlimit(RLIMIT_AS, &saved), 0);
  if (lowered.rlim_cur == RLIM_INFINITY) {
    EXPECT_FALSE(addressSpace.has_value());
  } else {
    EXPECT_EQ(addressSpace, lowered.rlim_cur);
  }
}

}  // namespace
}  // namespace lumivex
