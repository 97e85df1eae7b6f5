// The walk over the points of a table: one slice on the caller's thread for a table of the
// shapes' size, slices shared out on every core through oneTBB's pool for a bigger one.
//
// The work is called once for each slice [begin, end) of 0 .. count - 1, the slices covering it
// once and not overlapping. Work that touches only the points of its own slice gives the same
// table however the slices fall and in whatever order they run.
#pragma once

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <cstdint>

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
  tbb::parallel_for(tbb::blocked_range<std::uint32_t>(0, count, WalkSlice),
                    [&work](const tbb::blocked_range<std::uint32_t>& slice) {
                      work(slice.begin(), slice.end());
                    });
}

}  // namespace lumivex
