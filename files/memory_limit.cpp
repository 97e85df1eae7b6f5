/*
 * Turns the memory the process may use into a number of points or bytes that a table may take.
 * AvailableMemory keeps the smallest of the readings it is given; the functions after it grant at
 * most half of that, less what an old table holds. The cgroup reading comes from small text files,
 * fetched through a reader passed in by the caller. A reading that fails or sets no limit is
 * nullopt and drops out of the comparison instead of counting as zero.
 */
#include "files/memory_limit.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <limits>

#include "files/read_calls.h"

namespace lumivex {

namespace {

constexpr std::uint64_t NoLimit = std::numeric_limits<std::uint64_t>::max();

// a * b, or NoLimit when the product passes it.
std::uint64_t SaturatingProduct(std::uint64_t a, std::uint64_t b) {
  // Dividing first tells whether the product would overflow without computing it; the test for
  // zero guards that division.
  if (a != 0 && b > NoLimit / a) return NoLimit;
  return a * b;
}

void TakeSmaller(std::optional<std::uint64_t>& smallest, std::optional<std::uint64_t> limit) {
  // No limit never replaces a known one, and the first known one is taken as it is.
  if (limit && (!smallest || *limit < *smallest)) smallest = limit;
}

std::string_view WithoutLineEnd(std::string_view text) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<std::uint64_t> PhysicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return std::nullopt;
  return SaturatingProduct(static_cast<std::uint64_t>(pages), static_cast<std::uint64_t>(pageSize));
}

std::optional<std::uint64_t> OwnCgroupMemoryMax() { return CgroupMemoryMax(ReadSmallText); }

std::optional<std::uint64_t> AddressSpaceLimit() {
  rlimit limit{};
  // The soft limit is the one read, as it is the one the system enforces.
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  return static_cast<std::uint64_t>(limit.rlim_cur);
}

std::uint64_t AvailableMemory(const TMemorySources& sources) {
  std::optional<std::uint64_t> smallest;
  for (const TMemoryReading* reading :
       {&sources.Physical, &sources.Cgroup, &sources.AddressSpace}) {
    // A source without a function is passed over, as calling an empty std::function throws.
    if (*reading) TakeSmaller(smallest, (*reading)());
  }
  return smallest.value_or(NoLimit);
}

std::uint32_t TablePointLimit(std::uint64_t available, std::uint64_t bytesPerPoint,
                              std::uint64_t oldTablePoints, std::uint64_t maxPointsWanted) {
  if (bytesPerPoint == 0) return 0;
  // With 1000 bytes available and 10 per point, half holds 50 points; an old table of 20 leaves
  // room for 30.
  const std::uint64_t held = available / 2 / bytesPerPoint;
  // The old table may already take the whole half (or more): then nothing is left, not a
  // count wrapped round to billions.
  const std::uint64_t room = held > oldTablePoints ? held - oldTablePoints : 0;
  return static_cast<std::uint32_t>(
      std::min({room, maxPointsWanted, static_cast<std::uint64_t>(HardPointCap)}));
}

std::uint64_t ReadMemoryRoom(std::uint64_t available, std::uint64_t bytesPerPoint,
                             std::uint64_t oldTablePoints) {
  if (bytesPerPoint == 0) return 0;
  const std::uint64_t held = available / 2 / bytesPerPoint;
  // The same room as in TablePointLimit, but in bytes and without the caps: 30 points of 10 bytes
  // give 300. The product cannot overflow, being at most half of `available`.
  return held > oldTablePoints ? (held - oldTablePoints) * bytesPerPoint : 0;
}

std::uint32_t PointLimitBesideCopy(std::uint32_t pointLimit, std::uint64_t room,
                                   std::uint64_t copied, std::uint64_t bytesPerPoint) {
  // Testing `copied` against `room` first keeps the subtraction below from wrapping round. With a
  // room of 300, 100 copied and 10 bytes per point, 20 points remain.
  if (bytesPerPoint == 0 || copied >= room) return 0;
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(pointLimit, (room - copied) / bytesPerPoint));
}

bool CanHold(std::uint64_t available, std::uint64_t bytesPerPoint, std::uint64_t oldTablePoints) {
  // Asking for the cap itself leaves the memory as what decides: true when at least one point
  // fits.
  return TablePointLimit(available, bytesPerPoint, oldTablePoints, HardPointCap) > 0;
}

bool ReadSmallText(const std::string& path, TSmallText& out) {
  const int fd = OpenForReading(path);
  if (fd < 0) return false;
  out.Size = 0;
  bool whole = false;
  // A file that fills the buffer may go on past it: it is taken as too long, never cut.
  while (out.Size < out.Bytes.size()) {
    const ssize_t got = read(fd, out.Bytes.data() + out.Size, out.Bytes.size() - out.Size);
    // A read interrupted by a signal is tried again; any other error leaves `whole` false, so a
    // partial text is reported as a failure.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      whole = got == 0;
      break;
    }
    out.Size += static_cast<std::size_t>(got);
  }
  close(fd);
  return whole && out.Size < out.Bytes.size();
}

std::optional<std::string_view> UnifiedCgroupPath(std::string_view procSelfCgroup) {
  constexpr std::string_view Unified = "0::";
  while (!procSelfCgroup.empty()) {
    const std::size_t end = procSelfCgroup.find('\n');
    const std::string_view line = procSelfCgroup.substr(0, end);
    // In "1:cpu:/x\n0::/a/b\n" the second line matches and gives "/a/b". The result is a view into
    // the argument, whose text must outlive it.
    if (line.starts_with(Unified) && line.size() > Unified.size() && line[Unified.size()] == '/') {
      return line.substr(Unified.size());
    }
    if (end == std::string_view::npos) break;
    procSelfCgroup.remove_prefix(end + 1);
  }
  return std::nullopt;
}

std::optional<std::uint64_t> ParseMemoryMax(std::string_view text) {
  text = WithoutLineEnd(text);
  if (text.empty() || text == "max") return std::nullopt;
  std::uint64_t bytes = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bytes);
  // The whole text must be digits: "4096\n" gives 4096, while "4096 kB" or a number past 64 bits
  // gives no limit rather than a wrong one.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return bytes;
}

std::optional<std::uint64_t> CgroupMemoryMax(const TSmallTextReader& read,
                                             const std::string& root) {
  TSmallText text;
  if (!read("/proc/self/cgroup", text)) return std::nullopt;
  const std::optional<std::string_view> own = UnifiedCgroupPath(text.View());
  if (!own) return std::nullopt;
  // A copy of its own, since the loop shortens it level by level.
  std::string path(*own);
  std::optional<std::uint64_t> smallest;
  // From the process's own cgroup up to the root: "/a/b", "/a", "".
  while (true) {
    while (!path.empty() && path.back() == '/') path.pop_back();
    TSmallText limit;
    // A level whose file cannot be read is skipped and the walk goes on. Parents count too: 100 at
    // "/a/b" and 80 at "/a" give 80.
    if (read(root + path + "/memory.max", limit))
      TakeSmaller(smallest, ParseMemoryMax(limit.View()));
    if (path.empty()) break;
    // The path begins with "/", so rfind finds one while anything is left, and each round shortens
    // the path until the root has been read as "".
    path.erase(path.rfind('/'));
  }
  return smallest;
}

}  // namespace lumivex
