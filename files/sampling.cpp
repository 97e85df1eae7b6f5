#include "files/sampling.h"

#include <algorithm>

namespace lumivex {

namespace {

std::uint32_t CapacityOf(std::span<TPoint3D> table) {
  return static_cast<std::uint32_t>(
      std::min<std::size_t>(table.size(), std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

std::uint64_t SampleIndex(std::uint64_t k, std::uint64_t pointsInFile, std::uint32_t capacity) {
  if (pointsInFile <= capacity) return k;
  // k * N / c = k * q + k * r / c with N = q * c + r; k * r < c * c fits in 64 bits.
  const std::uint64_t q = pointsInFile / capacity;
  const std::uint64_t r = pointsInFile % capacity;
  return k * q + k * r / capacity;
}

TPointCollector::TPointCollector(TPointTable table, std::uint64_t pointsInFile)
    : Table(table.Points),
      Intensities(table.Intensities),
      InFile(pointsInFile),
      Target(static_cast<std::uint32_t>(
          std::min<std::uint64_t>(pointsInFile, CapacityOf(table.Points)))),
      Wanted(Target > 0 ? 0 : std::numeric_limits<std::uint64_t>::max()) {}

// Told that the file holds exactly the table's capacity, the collector wants indices 0 ..
// capacity - 1, and counts past them once complete.
TPointCollector TPointCollector::FirstOf(TPointTable table) {
  return TPointCollector(table, CapacityOf(table.Points));
}

// The indices of the stored points rise with k: a search over k finds the first at or after any
// index.
std::uint32_t TPointCollector::FirstStoredFrom(std::uint64_t index) const {
  std::uint32_t low = 0;
  std::uint32_t high = Target;
  while (low < high) {
    const std::uint32_t middle = low + (high - low) / 2;
    if (SampleIndex(middle, InFile, Capacity()) >= index) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

TPointCollector TPointCollector::Part(std::uint64_t first, std::uint64_t end) const {
  TPointCollector part = *this;
  part.Seen = first;
  part.Stored = FirstStoredFrom(first);
  part.Target = std::max(part.Stored, FirstStoredFrom(end));
  part.Wanted = part.WantedAfter(part.Stored);
  return part;
}

void TPointCollector::Join(const TPointCollector& part) {
  Seen = part.Seen;
  Stored = part.Stored;
  Wanted = WantedAfter(Stored);
}

void TPointCollector::StoreWith(double x, double y, double z, const TPointExtras& extras,
                                bool undecided) {
  TPoint3D& point = Table[Stored];
  point.Red = extras.Colour.Red;
  point.Green = extras.Colour.Green;
  point.Blue = extras.Colour.Blue;
  if (Stored < Intensities.size()) Intensities[Stored] = extras.Intensity;
  Store(x, y, z);
  // The hue is the point's place in the table: it can wait there for DecideColours.
  if (undecided) point.Hue = static_cast<std::int32_t>(RgbToColour(extras.UnitColour) | Undecided);
}

void TPointCollector::DecideColours(bool unitColours) {
  for (std::uint32_t k = 0; k < Stored; ++k) {
    TPoint3D& point = Table[k];
    const auto waiting = static_cast<std::uint32_t>(point.Hue);
    if ((waiting & Undecided) != 0 && unitColours) {
      point.Red = static_cast<std::uint8_t>(waiting);
      point.Green = static_cast<std::uint8_t>(waiting >> 8);
      point.Blue = static_cast<std::uint8_t>(waiting >> 16);
    }
    point.Hue = static_cast<std::int32_t>(k % HueCycle);
  }
}

}  // namespace lumivex
