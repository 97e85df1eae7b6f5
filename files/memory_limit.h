// How many points a table read from a file may hold: no more than the hard cap, than the number
// the user asked for, nor than half the memory available to the process holds at the cost of one
// point, once the table still shown while the new one is read has had its share.
//
// The memory available is the smallest of three limits, each read by a replaceable reading so
// that tests give their own: the physical memory, the memory.max of the process's cgroup (v2)
// and of every cgroup above it, and the address-space limit (RLIMIT_AS). Sizes are bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lumivex {

// No table read from a file holds more points, whatever the memory.
inline constexpr std::uint32_t HardPointCap = 50'000'000;

// What one point of a table costs, in bytes: its record (32, its file colour in the padding),
// its screen point (8) and, when the file has one, its intensity (4). Measured at 40.2 bytes a
// point for a coloured binary PLY of 10,000,000 points without intensities, drawn, in the real
// program (bench/memory_per_point.py); the intensity's 4 bytes are counted whatever the file.
// To be measured again whenever a table or a buffer per point is added or grows.
// The copy a moving big table's drawings in part read (render/motion_copy.h) is not counted: it
// lives only while the set moves, and holds at most half the table's records (a stride of 2 or
// more), 16 bytes a point, within the half of the memory that the limit leaves free.
inline constexpr std::uint64_t BytesPerPoint = 44;

// A limit in bytes, or nothing when the source sets none or cannot be read.
using TMemoryReading = std::function<std::optional<std::uint64_t>()>;

// sysconf(_SC_PHYS_PAGES) pages of sysconf(_SC_PAGESIZE) bytes.
std::optional<std::uint64_t> PhysicalMemory();
// The smallest memory.max from the process's own cgroup up to the root, read from the system's
// files (see CgroupMemoryMax below).
std::optional<std::uint64_t> OwnCgroupMemoryMax();
// The soft RLIMIT_AS of getrlimit; nothing for RLIM_INFINITY.
std::optional<std::uint64_t> AddressSpaceLimit();

struct TMemorySources {
  TMemoryReading Physical = PhysicalMemory;
  TMemoryReading Cgroup = OwnCgroupMemoryMax;
  TMemoryReading AddressSpace = AddressSpaceLimit;
};

// The smallest limit that the sources give; the largest std::uint64_t when none gives one.
std::uint64_t AvailableMemory(const TMemorySources& sources = {});

// The largest table, in points, that a file may be read into: the smallest of HardPointCap,
// `maxPointsWanted` (the command line's or the settings' count), and (available / 2) /
// bytesPerPoint - oldTablePoints, where `oldTablePoints` counts the entries of the table that
// stays shown while the new one is read. 0 when the old table already takes the half, or when
// `maxPointsWanted` or `bytesPerPoint` is 0 (no cost per point would be no limit: the caller
// made a mistake, and no table is the safe answer).
std::uint32_t TablePointLimit(std::uint64_t available, std::uint64_t bytesPerPoint,
                              std::uint64_t oldTablePoints, std::uint64_t maxPointsWanted);

// The bytes a read may take beside the table shown: the room TablePointLimit finds before the
// count asked for and the hard cap, at bytesPerPoint each (0 when bytesPerPoint is 0). A stream
// copied into memory before it is read takes its bytes from this room, and its table the rest.
std::uint64_t ReadMemoryRoom(std::uint64_t available, std::uint64_t bytesPerPoint,
                             std::uint64_t oldTablePoints);

// The table's point limit once a copy of `copied` bytes took its part of `room` (from
// ReadMemoryRoom): min(pointLimit, (room - copied) / bytesPerPoint), 0 when nothing is left.
std::uint32_t PointLimitBesideCopy(std::uint32_t pointLimit, std::uint64_t room,
                                   std::uint64_t copied, std::uint64_t bytesPerPoint);

// Whether a table of at least one point can be read beside the old one: an opening that cannot
// be held is refused before anything is read. Past the limit, points are sampled, so any file
// the limit lets in can be shown.
bool CanHold(std::uint64_t available, std::uint64_t bytesPerPoint, std::uint64_t oldTablePoints);

// ---------------------------------------------------------------------------------------------
// The cgroup's limit, in parts that tests can reach.

// A small system file read whole into a fixed buffer: the cgroup files are one line each, and
// no path of the file system is longer than 4096 bytes.
struct TSmallText {
  std::array<char, 8192> Bytes{};
  std::size_t Size = 0;
  std::string_view View() const { return {Bytes.data(), Size}; }
};

// Reads the whole file at `path` into `out`: false when it cannot be opened or read, or when it
// does not fit.
using TSmallTextReader = std::function<bool(const std::string& path, TSmallText& out)>;
bool ReadSmallText(const std::string& path, TSmallText& out);

// The cgroup v2 path of the process in the text of /proc/self/cgroup: what follows "0::" on its
// line, which starts with "/". Nothing when no such line is there (a system of cgroup v1 only).
std::optional<std::string_view> UnifiedCgroupPath(std::string_view procSelfCgroup);

// The limit that the text of a memory.max file gives: its count of bytes, or nothing for "max"
// (no limit) and for any text that is not a count (a line end may follow either).
std::optional<std::uint64_t> ParseMemoryMax(std::string_view text);

// The smallest limit among the memory.max files of the process's cgroup and of every cgroup
// above it, under `root` (where cgroup v2 is mounted): a parent's limit binds its children too.
// A file that is not there (the root cgroup has none) or not readable sets no limit.
std::optional<std::uint64_t> CgroupMemoryMax(const TSmallTextReader& read,
                                             const std::string& root = "/sys/fs/cgroup");

}  // namespace lumivex
