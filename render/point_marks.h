// Where a projected point lands on the picture, and the three tracers that put its mark there:
// one pixel, the four neighbours, or the 7 x 7 square. Shared by the sequential drawing and the
// drawing by bands; a band hands the tracers a canvas of its own rows, which clips every mark to
// them exactly as the whole picture clips it to its border.
#pragma once

#include <cstdint>
#include <cstring>

#include "render/canvas.h"
#include "render/renderer.h"
#include "scene/scene_state.h"

namespace lumivex {

// Column and row of a projected point, in 64 bits: the offsets may be anywhere in the 32-bit
// range and the sums must not wrap. Column X + CenterX, row MaxY - (Y + CenterY), less the first
// row of the canvas drawn on when that is a band of the picture.
struct TPixelPos {
  std::int64_t X;
  std::int64_t Y;
};

class TPlacement {
 public:
  explicit TPlacement(const TScene& scene, std::int64_t firstRow = 0)
      : centreColumn_(scene.CenterX),
        originRow_(std::int64_t{scene.MaxY} - scene.CenterY - firstRow) {}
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

struct TOnePointTracer {
  static constexpr std::int64_t Reach = 0;  // rows the mark spans above and below the point

  void operator()(TPixelPos p, std::uint32_t pixel) const {
    if (pixels.HoldsBlock(p, 0)) *pixels.At(p.X, p.Y) = pixel;
  }
  void Finish() {}
  TPixels pixels;
};

// The four neighbours (x, y + 1), (x - 1, y), (x + 1, y), (x, y - 1) in that order: below, left,
// right and above, since rows count down. The point's own pixel stays.
struct TFourPointsTracer {
  static constexpr std::int64_t Reach = 1;

  void operator()(TPixelPos p, std::uint32_t pixel) const {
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

  void operator()(TPixelPos p, std::uint32_t pixel) {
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

// Calls `draw` with the tracer of `mode` over `canvas`; Finish is the caller's, after its last
// point.
template <typename Draw>
void WithTracer(TTracerMode mode, TCanvas& canvas, Draw draw) {
  const TPixels pixels(canvas);
  switch (mode) {
    case tmOnePoint: {
      TOnePointTracer tracer{pixels};
      draw(tracer);
      return;
    }
    case tmFourPoints: {
      TFourPointsTracer tracer{pixels, canvas};
      draw(tracer);
      return;
    }
    case tmRectangle:
    default: {
      TSquareTracer tracer{pixels, canvas};
      draw(tracer);
      return;
    }
  }
}

// Whether WithTracer's tracer for `mode` leaves the colour of the last point it was given in the
// pen: the square's does (see TSquareTracer::Finish), the others leave the pen alone.
inline bool MarksSetThePen(TTracerMode mode) { return mode != tmOnePoint && mode != tmFourPoints; }

}  // namespace lumivex
