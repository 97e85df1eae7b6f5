// The walk over the points of a table: one slice on the caller's thread for a table of the
// shapes' size, slices shared out on every core through oneTBB's pool for a bigger one.
//
// The work is called once for each slice [begin, end) of 0 .. count - 1, the slices covering it
// once and not overlapping, also when the pool cannot be had (its tasks or threads need memory):
// what it left undone then runs on the caller's thread. Work that touches only the points of its
// own slice gives the same table however the slices fall and in whatever order they run.
#pragma once

#include <tbb/parallel_for.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>

#include "scene/scene_state.h"

namespace lumivex {

// Points per slice at least: 2 MiB of records, enough that handing out a slice costs little
// against turning it.
inline constexpr std::uint32_t WalkSlice = 65536;

template <class TSliceWork>
void WalkTable(std::uint32_t count, const TSliceWork& work) {
  // A table of the shapes' size turns in well under a millisecond; waking the pool would cost
  // more than it saves, and its turns stay on the window's thread as they always were.
  if (count <= MaxPoints) {
    work(std::uint32_t{0}, count);
    return;
  }
  // The pool allocates its tasks and starts its threads as it goes, and either may fail when
  // memory is short. The work is not always one that may run twice (a turn), so each slice
  // says when it is done, and what the pool left undone is done here, on the caller's thread.
  const std::uint32_t slices = (count - 1) / WalkSlice + 1;
  std::unique_ptr<std::atomic<bool>[]> done(new (std::nothrow) std::atomic<bool>[slices]());
  if (!done) {
    work(std::uint32_t{0}, count);
    return;
  }
  const auto sliceWork = [&](std::uint32_t slice) {
    const std::uint32_t begin = slice * WalkSlice;
    work(begin, begin + std::min(WalkSlice, count - begin));
    done[slice].store(true, std::memory_order_release);
  };
  try {
    tbb::parallel_for(std::uint32_t{0}, slices, sliceWork);
  } catch (...) {
    // Once parallel_for has thrown, none of its tasks runs any more.
    for (std::uint32_t slice = 0; slice < slices; ++slice) {
      if (!done[slice].load(std::memory_order_acquire)) sliceWork(slice);
    }
  }
}

}  // namespace lumivex
