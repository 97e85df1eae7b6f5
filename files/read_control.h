// What every read of a file shares, whatever its format: the size of the one buffer it holds, its
// cancel flag, its progress callback, the system calls it reads through, the most points it
// stores and where its table comes from.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "files/read_calls.h"
#include "files/sampling.h"
#include "scene/scene_state.h"

namespace lumivex {

// The one buffer a read holds (the fuzz build makes it small, so that short inputs cross its
// edges).
#ifndef LUMIVEX_READ_BUFFER_SIZE
#define LUMIVEX_READ_BUFFER_SIZE (1 << 20)
#endif
inline constexpr std::size_t ReadBufferSize = LUMIVEX_READ_BUFFER_SIZE;

// Progress of one read: `done` of `total` units of work (bytes through the reader, read or
// skipped unread, over every pass the read makes). Called on the reading thread, at most once per
// read of the file and once per skip past the bytes read.
using TOpenProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// A table made for one read once it knows how many points it stores: `points` entries (1 or
// more, never above the read's PointLimit), with as many intensities when `intensities` (asked
// only of a file that has them). Called on the reading thread, once per read between the
// counting and the storing pass; nothing when the memory cannot be had, and the read then ends
// as NoMemory. A read that counts and stores at once (a big file of plain x y z lines, when the
// control can trim) asks first for the points it expects, a few more than the file likely holds,
// before it has counted them; should the file hold more, it asks again once it has, the table
// first made then no longer used. What it gives must stay valid until the read returns, or until
// it is asked again.
using TTableRequest =
    std::function<std::optional<TPointTable>(std::uint32_t points, bool intensities)>;

// Cuts the table last made by the request down to its first `points` entries (fewer than it was
// made with), keeping what they hold and the memory it has: called when a read that asked for
// more points than it found stores them all, before it ends as Loaded.
using TTableTrim = std::function<void(std::uint32_t points)>;

struct TOpenControl {
  const std::atomic<bool>* Cancel = nullptr;  // polled at each read; null: never cancelled
  TOpenProgress Progress;                     // may be empty
  TReadCalls Calls;                           // the system's, unless a test makes one fail
  // The most points the read stores, whatever room its table has: a file of more is sampled
  // evenly down to it. The shapes' and models' table size unless the caller says otherwise.
  std::uint32_t PointLimit = MaxPoints;
  // Empty: the read stores into the table its caller gave, cut to PointLimit, as big or small
  // as the file may be. Set: that table is not used, and the read asks for one of min(N,
  // PointLimit) entries once it has counted the file's N points.
  TTableRequest MakeTable;
  // With MakeTable: how a table made bigger than the points found is cut to them, so that the
  // made table holds exactly the points stored. Empty: every table is asked for once counted.
  TTableTrim TrimTable;
  // A read of a stream (standard input) copies it into memory before reading it: the most bytes
  // the copy may hold, taken from the room of the table (files/memory_limit.h's ReadMemoryRoom),
  // whose PointLimit then shrinks by them. 0 for a read of a file.
  std::uint64_t StreamBytes = 0;
};

}  // namespace lumivex
