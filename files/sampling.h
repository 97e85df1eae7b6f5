// Which points of a file are stored, and storing them: all of them when they fit, else exactly
// the points of 0-based index floor(k * N / capacity) for k = 0 .. capacity - 1, spread evenly
// over the whole file, the same at every opening; or, for a reader that keeps the first ones,
// points 0 .. capacity - 1.
#pragma once

#include <cstdint>
#include <limits>
#include <span>

#include "scene/scene_state.h"

namespace lumivex {

// The index of the k-th stored point among N, for k < capacity (and capacity > 0): floor(k * N /
// capacity) computed without overflow for any N. Equals k when N <= capacity.
std::uint64_t SampleIndex(std::uint64_t k, std::uint64_t pointsInFile, std::uint32_t capacity);

// Takes a format's points in file order and keeps the chosen ones, with the model loader's hues.
class TPointCollector {
 public:
  // `pointsInFile` as counted by a first pass.
  TPointCollector(std::span<TPoint3D> table, std::uint64_t pointsInFile);
  // Keeps the first points met, as many as the table holds, and counts every later one: a read
  // in one pass that need not know N first.
  static TPointCollector FirstOf(std::span<TPoint3D> table);

  // Whether the point about to be met is one to store; a reader converts only those.
  bool WantsNext() const { return Seen == Wanted; }
  // The next point, met without its values (not stored).
  void Skip() { ++Seen; }
  // The next point with its values; stored when it is wanted. Inline: a binary file hands over
  // every vertex.
  void Take(double x, double y, double z) {
    if (Seen++ == Wanted) Store(x, y, z);
  }

  std::uint64_t PointsSeen() const { return Seen; }
  std::uint32_t PointsStored() const { return Stored; }
  bool Complete() const { return Stored == Target; }

 private:
  void Store(double x, double y, double z);

  std::span<TPoint3D> Table;
  std::uint64_t InFile;
  std::uint32_t Target;  // points to store: min(N, capacity)
  std::uint64_t Seen = 0;
  std::uint32_t Stored = 0;
  std::uint64_t Wanted;  // index of the next point to store; past every point once complete
};

}  // namespace lumivex
