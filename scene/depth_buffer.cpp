#include "scene/depth_buffer.h"

#include <algorithm>
#include <limits>

namespace lumivex {
namespace {

constexpr float Farthest = std::numeric_limits<float>::infinity();

std::int32_t NonNegative(std::int32_t side) { return side > 0 ? side : 0; }

}  // namespace

TDepthBuffer::TDepthBuffer(std::int32_t width, std::int32_t height) { Resize(width, height); }

void TDepthBuffer::Resize(std::int32_t width, std::int32_t height) {
  const std::int32_t columns = NonNegative(width);
  const std::int32_t rows = NonNegative(height);
  // The sides change once the depths are there: a buffer that could not grow keeps its own.
  depths_.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), Farthest);
  width_ = columns;
  height_ = rows;
}

void TDepthBuffer::Clear() { std::fill(depths_.begin(), depths_.end(), Farthest); }

float TDepthBuffer::At(std::int32_t x, std::int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Farthest;
  return depths_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(x)];
}

}  // namespace lumivex
