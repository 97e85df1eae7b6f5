#include "files/sampling.h"

#include <algorithm>

namespace lumivex {

namespace {

std::uint32_t CapacityOf(std::span<TPoint3D> table) {
  return static_cast<std::uint32_t>(std::min<std::size_t>(table.size(), MaxPoints));
}

}  // namespace

std::uint64_t SampleIndex(std::uint64_t k, std::uint64_t pointsInFile, std::uint32_t capacity) {
  if (pointsInFile <= capacity) return k;
  // k * N / c = k * q + k * r / c with N = q * c + r; k * r < c * c fits in 64 bits.
  const std::uint64_t q = pointsInFile / capacity;
  const std::uint64_t r = pointsInFile % capacity;
  return k * q + k * r / capacity;
}

TPointCollector::TPointCollector(std::span<TPoint3D> table, std::uint64_t pointsInFile)
    : Table(table),
      InFile(pointsInFile),
      Target(static_cast<std::uint32_t>(std::min<std::uint64_t>(pointsInFile, CapacityOf(table)))),
      Wanted(Target > 0 ? 0 : std::numeric_limits<std::uint64_t>::max()) {}

// Told that the file holds exactly the table's capacity, the collector wants indices 0 ..
// capacity - 1, and counts past them once complete.
TPointCollector TPointCollector::FirstOf(std::span<TPoint3D> table) {
  return TPointCollector(table, CapacityOf(table));
}

void TPointCollector::Store(double x, double y, double z) {
  TPoint3D& point = Table[Stored];
  point.X = x;
  point.Y = y;
  point.Z = z;
  point.Hue = static_cast<std::int32_t>(Stored % HueCycle);
  ++Stored;
  Wanted = Stored < Target ? SampleIndex(Stored, InFile, CapacityOf(Table))
                           : std::numeric_limits<std::uint64_t>::max();
}

}  // namespace lumivex
