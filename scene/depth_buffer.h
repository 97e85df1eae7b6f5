// The depth test of hidden points: one depth per pixel of the picture, and the rule that says
// whether a point's pixel is drawn over what the pixel holds.
//
// Depths are model units along +Z, away from the viewer: the smaller the nearer. The point seen
// at a pixel is the one of smallest depth, and at equal depths the later drawn, so a set whose
// depths are all equal draws exactly as without the test. Depths are kept as floats, half the
// memory and traffic of doubles on pictures of up to 8192 x 8192 pixels: a point's depth is
// rounded to the nearest float (clamped to the float range), which keeps the order of depths, so
// a nearer point is never hidden by a farther one; two depths closer than a float tells apart
// count as equal, and the later point is seen.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace lumivex {

class TDepthBuffer {
 public:
  // An empty buffer, of no pixel.
  TDepthBuffer() = default;
  // A buffer of width x height pixels (a side of 0 or less counts as 0), cleared. It allocates
  // here and in Resize only, never per point.
  TDepthBuffer(std::int32_t width, std::int32_t height);

  // Makes the buffer width x height pixels and clears it; the same size keeps its memory. When
  // the memory for a larger buffer cannot be had, throws std::bad_alloc and keeps its size.
  void Resize(std::int32_t width, std::int32_t height);

  // Every pixel back to +infinity, so that the first point at each pixel passes: at every
  // drawing, tracing included.
  void Clear();

  // Whether a point at depth z is seen at pixel (x, y) (column, row from the top left): true when
  // z is no farther than what the pixel holds, which then holds z. A pixel outside the buffer and
  // a depth that is no number never pass and change nothing. Inline: it runs once per pixel drawn.
  bool Passes(std::int32_t x, std::int32_t y, double z) {
    if (static_cast<std::uint32_t>(x) >= static_cast<std::uint32_t>(width_) ||
        static_cast<std::uint32_t>(y) >= static_cast<std::uint32_t>(height_))
      return false;
    const float depth = ToDepth(z);
    float& held = depths_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                          static_cast<std::size_t>(x)];
    if (!(depth <= held)) return false;  // also a NaN depth
    held = depth;
    return true;
  }

  // The depth a pixel holds; +infinity outside the buffer.
  float At(std::int32_t x, std::int32_t y) const;

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }

  // Row y of the depths, Width() of them, for drawing loops that test a point's pixels
  // themselves with the rule of Passes: 0 <= y < Height.
  float* Row(std::int32_t y) {
    return depths_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
  }

  // The depth a buffer holds for z: the nearest float, with depths past the float range held at
  // its ends (a conversion out of range would be undefined) and NaN kept, to fail every test.
  static float ToDepth(double z) {
    constexpr double Largest = std::numeric_limits<float>::max();
    if (std::isnan(z)) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(std::clamp(z, -Largest, Largest));
  }

 private:
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::vector<float> depths_;
};

}  // namespace lumivex
