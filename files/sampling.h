// Which points of a file are stored, and storing them: all of them when they fit, else exactly
// the points of 0-based index floor(k * N / capacity) for k = 0 .. capacity - 1, spread evenly
// over the whole file, the same at every opening; or, for a reader that keeps the first ones,
// points 0 .. capacity - 1.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "scene/colour.h"
#include "scene/scene_state.h"

namespace lumivex {

// Where a read stores its points: the points, and beside them their intensities when the file
// gives one (else Intensities may be empty; it is never written past its size). Its capacity is
// its size: the reader cuts it to the read's point limit first.
struct TPointTable {
  TPointTable(std::span<TPoint3D> points, std::span<float> intensities = {})
      : Points(points), Intensities(intensities) {}
  TPointTable(std::vector<TPoint3D>& points) : Points(points) {}
  std::span<TPoint3D> Points;
  std::span<float> Intensities;
};

// A table and its intensities, owned: what a read on a worker fills and hands over, with the
// renderer's scratch space for as many points, so that the scene it goes into need not
// allocate.
struct TPointTables {
  std::vector<TPoint3D> Points;
  std::vector<float> Intensities;
  std::vector<TScreenPoint> ScreenPoints;
  TPointTable View() { return {Points, Intensities}; }
};

// A point's colour as the file gives it, and what else it carries. A float colour is kept as
// both of its readings (0-1 and 0-255) until the whole file is known: see
// TPointCollector::DecideColours.
struct TPointExtras {
  TRgb Colour;          // the colour as stored; for float colours, the 0-255 reading
  TRgb UnitColour;      // float colours only: the 0-1 reading
  float Intensity = 0;  // stored when the table has room for intensities
};

// The index of the k-th stored point among N, for k < capacity (and capacity > 0): floor(k * N /
// capacity) computed without overflow for any N. Equals k when N <= capacity.
std::uint64_t SampleIndex(std::uint64_t k, std::uint64_t pointsInFile, std::uint32_t capacity);

// Takes a format's points in file order and keeps the chosen ones, with the model loader's hues.
class TPointCollector {
 public:
  // `pointsInFile` as counted by a first pass.
  TPointCollector(TPointTable table, std::uint64_t pointsInFile);
  // Keeps the first points met, as many as the table holds, and counts every later one: a read
  // in one pass that need not know N first.
  static TPointCollector FirstOf(TPointTable table);

  // Whether the point about to be met is one to store; a reader converts only those.
  bool WantsNext() const { return Seen == Wanted; }
  // The next point, met without its values (not stored).
  void Skip() { ++Seen; }
  // The next point with its values; stored when it is wanted. Inline: a binary file hands over
  // every vertex.
  void Take(double x, double y, double z) {
    if (Seen++ == Wanted) Store(x, y, z);
  }
  // The same with the point's colour and intensity, final as given.
  void Take(double x, double y, double z, const TPointExtras& extras) {
    if (Seen++ == Wanted) StoreWith(x, y, z, extras, false);
  }
  // The same with a float colour whose reading is not known yet. The 0-1 reading waits in the
  // stored point's hue until DecideColours, which must follow the last point.
  void TakeUndecided(double x, double y, double z, const TPointExtras& extras) {
    if (Seen++ == Wanted) StoreWith(x, y, z, extras, true);
  }
  // After the last point: the points taken undecided keep their 0-255 colour, or with
  // `unitColours` take their 0-1 one, and every stored point gets back its hue.
  void DecideColours(bool unitColours);

  // The share of this collector's work that falls on the file's points [first, end), for a
  // reader that stores pieces of a file side by side: it stores the same points at the same
  // places with the same hues as this collector would, and no other. Asked of a collector that
  // has met no point yet; Complete() at once when none of those points is stored.
  TPointCollector Part(std::uint64_t first, std::uint64_t end) const;
  // Takes over what `part`, the next share in file order, met and stored.
  void Join(const TPointCollector& part);

  std::uint64_t PointsSeen() const { return Seen; }
  std::uint32_t PointsStored() const { return Stored; }
  bool Complete() const { return Stored == Target; }

 private:
  // Inline, with the index of the next point wanted worked out without a call while every point
  // is kept: a binary file stores vertex after vertex in one loop.
  void Store(double x, double y, double z) {
    TPoint3D& point = Table[Stored];
    point.X = x;
    point.Y = y;
    point.Z = z;
    point.Hue = static_cast<std::int32_t>(Stored % HueCycle);
    ++Stored;
    Wanted = WantedAfter(Stored);
  }
  std::uint32_t Capacity() const {
    return static_cast<std::uint32_t>(
        std::min<std::size_t>(Table.size(), std::numeric_limits<std::uint32_t>::max()));
  }
  std::uint64_t WantedAfter(std::uint32_t stored) const {
    if (stored >= Target) return std::numeric_limits<std::uint64_t>::max();
    return InFile <= Capacity() ? stored : SampleIndex(stored, InFile, Capacity());
  }
  // The first stored point of index `index` or above, among those this collector stores.
  std::uint32_t FirstStoredFrom(std::uint64_t index) const;
  void StoreWith(double x, double y, double z, const TPointExtras& extras, bool undecided);

  // Marks a hue that holds a 0-1 colour reading: no hue a producer gives has this bit.
  static constexpr std::uint32_t Undecided = 1u << 24;

  std::span<TPoint3D> Table;
  std::span<float> Intensities;
  std::uint64_t InFile;
  std::uint32_t Target;  // points to store: min(N, capacity)
  std::uint64_t Seen = 0;
  std::uint32_t Stored = 0;
  std::uint64_t Wanted;  // index of the next point to store; past every point once complete
};

}  // namespace lumivex
