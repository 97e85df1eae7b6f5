// Where a projected point lands on the picture, and the tracers that put its mark there without
// the depth test: one pixel, a filled square of the point size, the four neighbours, or the
// 7 x 7 square. Shared by the sequential drawing and the drawing by bands; a band hands the
// tracers a canvas of its own rows, which clips every mark to them exactly as the whole picture
// clips it to its border.
//
// Every tracer is made from a TMarkTarget and called with a point's pixel position, its colour
// in the buffer's order and its depth (depth_marks.h; the tracers here pass it over). Reach is
// the most rows its mark spans above or below the point; UsesDepth whether it tests depths. A
// tracer runs once a point, and is always inlined into the drawing loop: left to itself the
// compiler made the four neighbours and the square calls, a third slower a drawing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "render/canvas.h"
#include "render/renderer.h"
#include "scene/pan.h"
#include "scene/point_mark.h"
#include "scene/scene_state.h"

namespace lumivex {

// Column and row of a projected point, in 64 bits: the offsets may be anywhere in the 32-bit
// range and the sums must not wrap. Column X + CenterX + Pan.X, row MaxY - (Y + CenterY) +
// Pan.Y, less the first row of the canvas drawn on when that is a band of the picture.
struct TPixelPos {
  std::int64_t X;
  std::int64_t Y;
};

// The pan is held to the view rules' limit, so that a pan set by hand anywhere in 64 bits still
// leaves every sum far inside them.
class TPlacement {
 public:
  explicit TPlacement(const TScene& scene, std::int64_t firstRow = 0)
      : centreColumn_(scene.CenterX + std::clamp(scene.Pan.X, -PanLimit, PanLimit)),
        originRow_(std::int64_t{scene.MaxY} - scene.CenterY - firstRow +
                   std::clamp(scene.Pan.Y, -PanLimit, PanLimit)) {}
  TPixelPos operator()(TScreenPoint point) const {
    return {point.X + centreColumn_, originRow_ - point.Y};
  }

 private:
  std::int64_t centreColumn_;
  std::int64_t originRow_;
};

// The buffer as the tracers see it. Kept in locals rather than read through the canvas, since
// every pixel store could otherwise alias the canvas's own 32-bit fields and force reloads.
struct TPixels {
  explicit TPixels(TCanvas& canvas)
      : Base(canvas.Row(0)),
        Width(canvas.Width()),
        Height(canvas.Height()),
        Stride(canvas.Stride()) {}
  std::uint32_t* At(std::int64_t x, std::int64_t y) const { return Base + y * Stride + x; }
  // (x, y) and every pixel within `margin` of it lie inside the image.
  bool HoldsBlock(TPixelPos p, std::int64_t margin) const {
    return p.X >= margin && p.X < Width - margin && p.Y >= margin && p.Y < Height - margin;
  }
  // Some pixel within `margin` of (x, y) lies inside the image.
  bool TouchesBlock(TPixelPos p, std::int64_t margin) const {
    return p.X >= -margin && p.X < Width + margin && p.Y >= -margin && p.Y < Height + margin;
  }
  std::uint32_t* Base;
  std::int64_t Width;
  std::int64_t Height;
  std::int64_t Stride;
};

// The rows of the depth buffer that match the canvas drawn on, Stride depths a row; none
// without the depth test.
struct TDepthRows {
  float& At(std::int64_t x, std::int64_t y) const { return Base[y * Stride + x]; }
  float* Base = nullptr;
  std::int64_t Stride = 0;
};

// What a tracer draws on: the canvas, the depths of its rows for the depth test, and the square
// of the point size for the "1 point" tracer.
struct TMarkTarget {
  TCanvas& Canvas;
  TDepthRows Depths;
  TMarkSpan Span;
};

struct TOnePointTracer {
  static constexpr std::int64_t Reach = 0;
  static constexpr bool UsesDepth = false;

  explicit TOnePointTracer(const TMarkTarget& target) : pixels(target.Canvas) {}
  [[gnu::always_inline]] void operator()(TPixelPos p, std::uint32_t pixel, float /*depth*/) const {
    if (pixels.HoldsBlock(p, 0)) *pixels.At(p.X, p.Y) = pixel;
  }
  void Finish() {}
  TPixels pixels;
};

// The columns and rows of a mark's square that lie inside the image: [Left, Right] x
// [Top, Bottom], empty when Left > Right or Top > Bottom.
struct TClippedSquare {
  TClippedSquare(const TPixels& pixels, TPixelPos p, TMarkSpan span)
      : Left(std::max<std::int64_t>(p.X + span.Low, 0)),
        Right(std::min<std::int64_t>(p.X + span.High, pixels.Width - 1)),
        Top(std::max<std::int64_t>(p.Y + span.Low, 0)),
        Bottom(std::min<std::int64_t>(p.Y + span.High, pixels.Height - 1)) {}
  std::int64_t Left;
  std::int64_t Right;
  std::int64_t Top;
  std::int64_t Bottom;
};

// The "1 point" tracer past size 1: the span's square filled in the point's colour, clipped. The
// largest size reaches size / 2 rows below the point and fewer above, whatever the size.
struct TPointSquareTracer {
  static constexpr std::int64_t Reach = LargestPointSize / 2;
  static constexpr bool UsesDepth = false;

  explicit TPointSquareTracer(const TMarkTarget& target)
      : pixels(target.Canvas), span(target.Span) {}
  [[gnu::always_inline]] void operator()(TPixelPos p, std::uint32_t pixel, float /*depth*/) const {
    const TClippedSquare square(pixels, p, span);
    if (square.Left > square.Right) return;
    for (std::int64_t y = square.Top; y <= square.Bottom; ++y) {
      std::fill(pixels.At(square.Left, y), pixels.At(square.Right, y) + 1, pixel);
    }
  }
  void Finish() {}
  TPixels pixels;
  TMarkSpan span;
};

// The four neighbours (x, y + 1), (x - 1, y), (x + 1, y), (x, y - 1) in that order: below, left,
// right and above, since rows count down. The point's own pixel stays.
struct TFourPointsTracer {
  static constexpr std::int64_t Reach = 1;
  static constexpr bool UsesDepth = false;

  explicit TFourPointsTracer(const TMarkTarget& target)
      : pixels(target.Canvas), canvas(target.Canvas) {}
  [[gnu::always_inline]] void operator()(TPixelPos p, std::uint32_t pixel, float /*depth*/) const {
    if (pixels.HoldsBlock(p, 1)) {
      std::uint32_t* centre = pixels.At(p.X, p.Y);
      centre[pixels.Stride] = pixel;
      centre[-1] = pixel;
      centre[1] = pixel;
      centre[-pixels.Stride] = pixel;
      return;
    }
    if (!pixels.TouchesBlock(p, 1)) return;
    const TColour colour = PixelToColour(pixel);
    canvas.SetPixel(p.X, p.Y + 1, colour);
    canvas.SetPixel(p.X - 1, p.Y, colour);
    canvas.SetPixel(p.X + 1, p.Y, colour);
    canvas.SetPixel(p.X, p.Y - 1, colour);
  }
  void Finish() {}
  TPixels pixels;
  TCanvas& canvas;
};

// Rectangle (x - 3, y + 3) to (x + 3, y - 3) in the pen colour, filled white: 7 x 7 pixels. A
// square wholly inside the image is written row by row without the canvas; its pen colour is
// handed to the canvas once, after the last point (see Finish).
struct TSquareTracer {
  static constexpr std::int64_t Half = SquareHalfSize;
  static constexpr std::int64_t Reach = Half;
  static constexpr std::size_t Side = 2 * SquareHalfSize + 1;
  static constexpr bool UsesDepth = false;

  explicit TSquareTracer(const TMarkTarget& target)
      : pixels(target.Canvas), canvas(target.Canvas) {}
  [[gnu::always_inline]] void operator()(TPixelPos p, std::uint32_t pixel, float /*depth*/) {
    last = pixel;
    drewAny = true;
    if (!pixels.HoldsBlock(p, Half)) {
      if (!pixels.TouchesBlock(p, Half)) return;  // Finish still leaves its colour in the pen
      canvas.SetPenColour(PixelToColour(pixel));
      canvas.Rectangle(p.X - Half, p.Y + Half, p.X + Half, p.Y - Half);
      return;
    }
    // Each row as two overlapping 16-byte stores built in registers: columns 0-3 and 3-6.
    static_assert(Side == 7, "the two stores of a row cover exactly seven pixels");
    typedef std::uint32_t TQuad __attribute__((vector_size(16)));
    const std::uint32_t white = ColourToPixel(clWhite);
    const TQuad pen = {pixel, pixel, pixel, pixel};
    const TQuad left = {pixel, white, white, white};
    const TQuad right = {white, white, white, pixel};
    std::uint32_t* row = pixels.At(p.X - Half, p.Y - Half);
    std::memcpy(row, &pen, 16);
    std::memcpy(row + 3, &pen, 16);
    for (std::size_t k = 1; k + 1 < Side; ++k) {
      row += pixels.Stride;
      std::memcpy(row, &left, 16);
      std::memcpy(row + 3, &right, 16);
    }
    row += pixels.Stride;
    std::memcpy(row, &pen, 16);
    std::memcpy(row + 3, &pen, 16);
  }
  void Finish() {
    if (drewAny) canvas.SetPenColour(PixelToColour(last));
  }
  TPixels pixels;
  TCanvas& canvas;
  std::uint32_t last = 0;
  bool drewAny = false;
};

}  // namespace lumivex
