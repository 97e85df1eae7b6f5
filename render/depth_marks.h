// The tracers of point_marks.h under the depth test: every pixel of a mark takes its point's
// depth and is written only where that depth is no farther than what the pixel holds, which then
// holds it (the rule of TDepthBuffer::Passes). A square's 49 pixels, its white fill included,
// the four neighbours and the point size's square are tested one by one; the pixels a mark
// writes and their colours are otherwise those of the tracer without the test. A band hands the
// tracers the depths of its own rows along with its canvas, so that bands share no depth.
#pragma once

#include <array>
#include <cstdint>

#include "render/canvas.h"
#include "render/point_marks.h"
#include "scene/colour.h"
#include "scene/depth_buffer.h"

namespace lumivex {

// The depth a tracer is handed for a point at z: the buffer's own (TDepthBuffer::ToDepth), once
// a point, for a tracer that tests depths, and nothing to compute for the others.
template <typename Tracer>
float MarkDepth([[maybe_unused]] double z) {
  if constexpr (Tracer::UsesDepth) {
    return TDepthBuffer::ToDepth(z);
  } else {
    return 0.0f;
  }
}

// The depths of the canvas rows from `firstRow` on, for a tracer that tests them; the buffer is
// the canvas's size. None for the others, whose buffer may be empty.
template <typename Tracer>
TDepthRows DepthRowsFrom([[maybe_unused]] TDepthBuffer& buffer,
                         [[maybe_unused]] std::int32_t firstRow) {
  if constexpr (Tracer::UsesDepth) {
    return {buffer.Row(firstRow), buffer.Width()};
  } else {
    return {};
  }
}

// Whether a mark at `depth` is seen on the pixel whose depth is `held`, which then holds it: a
// nearer or an equal depth is, so that the later of two equal points shows. NaN never is.
inline bool SeenOver(float& held, float depth) {
  if (!(depth <= held)) return false;
  held = depth;
  return true;
}

// The "1 point" tracer at its size of one pixel.
struct TDepthOnePointTracer {
  static constexpr std::int64_t Reach = TOnePointTracer::Reach;
  static constexpr bool UsesDepth = true;

  explicit TDepthOnePointTracer(const TMarkTarget& target)
      : pixels(target.Canvas), depths(target.Depths) {}
  [[gnu::always_inline]] void operator()(TPixelPos p, std::uint32_t pixel, float depth) const {
    if (pixels.HoldsBlock(p, 0) && SeenOver(depths.At(p.X, p.Y), depth))
      *pixels.At(p.X, p.Y) = pixel;
  }
  void Finish() {}
  TPixels pixels;
  TDepthRows depths;
};

// The "1 point" tracer past size 1.
struct TDepthPointSquareTracer {
  static constexpr std::int64_t Reach = TPointSquareTracer::Reach;
  static constexpr bool UsesDepth = true;

  explicit TDepthPointSquareTracer(const TMarkTarget& target)
      : pixels(target.Canvas), depths(target.Depths), span(target.Span) {}
  [[gnu::always_inline]] void operator()(TPixelPos p, std::uint32_t pixel, float depth) const {
    const TClippedSquare square(pixels, p, span);
    for (std::int64_t y = square.Top; y <= square.Bottom; ++y) {
      for (std::int64_t x = square.Left; x <= square.Right; ++x) {
        if (SeenOver(depths.At(x, y), depth)) *pixels.At(x, y) = pixel;
      }
    }
  }
  void Finish() {}
  TPixels pixels;
  TDepthRows depths;
  TMarkSpan span;
};

// Below, left, right and above, as TFourPointsTracer.
struct TDepthFourPointsTracer {
  static constexpr std::int64_t Reach = TFourPointsTracer::Reach;
  static constexpr bool UsesDepth = true;

  explicit TDepthFourPointsTracer(const TMarkTarget& target)
      : pixels(target.Canvas), depths(target.Depths) {}
  [[gnu::always_inline]] void operator()(TPixelPos p, std::uint32_t pixel, float depth) const {
    static constexpr std::array<std::array<std::int64_t, 2>, 4> Neighbours{
        {{0, 1}, {-1, 0}, {1, 0}, {0, -1}}};
    for (const auto& step : Neighbours) {
      const TPixelPos q{p.X + step[0], p.Y + step[1]};
      if (pixels.HoldsBlock(q, 0) && SeenOver(depths.At(q.X, q.Y), depth))
        *pixels.At(q.X, q.Y) = pixel;
    }
  }
  void Finish() {}
  TPixels pixels;
  TDepthRows depths;
};

// The 7 x 7 square outlined in the point's colour and filled white, as TSquareTracer, which
// also leaves the colour of the last point given in the pen, seen or not.
struct TDepthSquareTracer {
  static constexpr std::int64_t Half = SquareHalfSize;
  static constexpr std::int64_t Reach = Half;
  static constexpr bool UsesDepth = true;

  explicit TDepthSquareTracer(const TMarkTarget& target)
      : pixels(target.Canvas), depths(target.Depths), canvas(target.Canvas) {}
  [[gnu::always_inline]] void operator()(TPixelPos p, std::uint32_t pixel, float depth) {
    last = pixel;
    drewAny = true;
    const TClippedSquare square(pixels, p, {-SquareHalfSize, SquareHalfSize});
    const std::uint32_t white = ColourToPixel(clWhite);
    for (std::int64_t y = square.Top; y <= square.Bottom; ++y) {
      const bool edgeRow = y == p.Y - Half || y == p.Y + Half;
      for (std::int64_t x = square.Left; x <= square.Right; ++x) {
        if (!SeenOver(depths.At(x, y), depth)) continue;
        const bool edge = edgeRow || x == p.X - Half || x == p.X + Half;
        *pixels.At(x, y) = edge ? pixel : white;
      }
    }
  }
  void Finish() {
    if (drewAny) canvas.SetPenColour(PixelToColour(last));
  }
  TPixels pixels;
  TDepthRows depths;
  TCanvas& canvas;
  std::uint32_t last = 0;
  bool drewAny = false;
};

}  // namespace lumivex
