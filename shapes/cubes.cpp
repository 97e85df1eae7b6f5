#include "shapes/cubes.h"

#include <algorithm>
#include <cmath>

namespace lumivex {

namespace {

struct TOffset {
  std::int32_t X;
  std::int32_t Y;
  std::int32_t Z;
};

// Halves to even, as the viewer rounds everywhere; a negative bound gives an empty range.
std::uint64_t RoundedRange(double value) {
  const double rounded = std::nearbyint(value);
  return rounded > 0.0 ? static_cast<std::uint64_t>(rounded) : 0;
}

// A magnitude, then a sign from one more draw: the order of the draws fixes every layout.
std::int32_t SignedDraw(std::mt19937& generator, std::uint64_t range) {
  // The range comes from a 32-bit image bound divided by 3 or 4, so the value fits.
  auto value = static_cast<std::int32_t>(RandomInt64(generator, range));
  if (RandomInt32(generator, 2) == 1) value = -value;
  return value;
}

TOffset DrawOffset(std::mt19937& generator, const TCubeRanges& ranges) {
  const std::int32_t x = SignedDraw(generator, ranges.X);
  const std::int32_t y = SignedDraw(generator, ranges.Y);
  const std::int32_t z = SignedDraw(generator, ranges.Z);
  return {x, y, z};
}

void StoreCube(TPoint3D* corners, const TOffset& offset, std::int32_t hue) {
  for (std::uint32_t k = 0; k < CubeCorners; ++k) {
    corners[k].X = offset.X + CubeVertices[k].X;
    corners[k].Y = offset.Y + CubeVertices[k].Y;
    corners[k].Z = offset.Z + CubeVertices[k].Z;
    corners[k].Hue = hue;
  }
}

}  // namespace

std::int32_t RandomInt32(std::mt19937& generator, std::uint32_t n) {
  const std::uint64_t g = static_cast<std::uint32_t>(generator());
  const std::uint64_t bound = std::min<std::uint64_t>(n, std::uint64_t{1} << 31);
  return static_cast<std::int32_t>((g * bound) >> 32);
}

std::int64_t RandomInt64(std::mt19937& generator, std::uint64_t n) {
  const std::uint64_t g1 = static_cast<std::uint32_t>(generator());
  const std::uint64_t g2 = static_cast<std::uint32_t>(generator());
  const std::uint64_t v = ((g2 << 32) | g1) & ~(std::uint64_t{1} << 63);
  if (n == 0) return 0;
  return static_cast<std::int64_t>(v % n);
}

TCubeRanges CubeRanges(const TScene& scene) {
  return {RoundedRange(scene.MaxX * 0.25), RoundedRange(scene.MaxY / 3.0),
          RoundedRange(scene.MaxY * 0.25)};
}

void FillCubes(TScene& scene, std::mt19937& generator) {
  if (!UseShapeTables(scene)) return;
  const TCubeRanges ranges = CubeRanges(scene);
  scene.Zoom = 1.0;
  for (std::uint32_t n = 0; n < CubeCount; ++n) {
    TOffset offset = DrawOffset(generator, ranges);
    // The first cube draws like every other and then stands at the origin; skipping its draws
    // would shift every later cube of the sequence.
    if (n == 0) offset = {0, 0, 0};
    StoreCube(&scene.Points[n * CubeCorners], offset, CubeHues[n % CubeHues.size()]);
  }
  scene.PointCount = CubeCount * CubeCorners;
  scene.ShapeKind = skCubes;
  ResetTableFacts(scene);
}

}  // namespace lumivex
