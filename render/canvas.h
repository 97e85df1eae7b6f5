// A raster canvas over 32-bit pixels that someone else owns (the window's image bitmap, or a
// plain buffer in tests and benchmarks). It offers what the drawing needs: set one pixel, a pen
// colour, lines and rectangles with the pen. Colours come in the system's convention (red in the
// low byte) and are stored in the buffer's order, 0xFFRRGGBB (QImage::Format_RGB32).
//
// Positions are columns x and rows y, row 0 at the top, taken as 64-bit integers so that callers
// can add offsets to any 32-bit value without overflow. Everything is clipped to the image: a
// write outside it changes nothing, and a line or rectangle with coordinates anywhere in the
// 64-bit range is clipped before it is rasterised, so it costs only the pixels it covers, never
// overflows and puts its visible pixels exactly where the unclipped figure would have them.
// Lines and rectangles include both end points / corners.
#pragma once

#include <cstdint>

#include "scene/colour.h"

namespace lumivex {

// System colour to the buffer's pixel value (the one place the byte order changes).
constexpr std::uint32_t ColourToPixel(TColour colour) {
  return 0xFF000000u | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}
// Buffer pixel value back to the system colour (for tests and screenshots).
constexpr TColour PixelToColour(std::uint32_t pixel) {
  return ((pixel >> 16) & 0xFFu) | (pixel & 0xFF00u) | ((pixel & 0xFFu) << 16);
}

class TCanvas {
 public:
  // `pixels` holds `height` rows of `strideInPixels` pixels, `width` of them in use. A negative
  // width or height counts as 0, and a width above the stride is cut to the stride, so the canvas
  // never reaches outside the buffer it was given.
  TCanvas(std::uint32_t* pixels, std::int32_t width, std::int32_t height,
          std::int32_t strideInPixels);

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  std::int32_t Stride() const { return stride_; }

  bool Contains(std::int64_t x, std::int64_t y) const {
    return x >= 0 && x < width_ && y >= 0 && y < height_;
  }

  // Nothing happens outside the image.
  void SetPixel(std::int64_t x, std::int64_t y, TColour colour);
  TColour Pixel(std::int64_t x, std::int64_t y) const;  // black outside the image

  void SetPenColour(TColour colour);
  TColour PenColour() const { return pen_; }
  std::uint32_t PenPixel() const { return penPixel_; }  // the pen colour in the buffer's order

  // A one-pixel line in the pen colour from (x1, y1) to (x2, y2), both ends included: along the
  // longer axis one pixel per step, the other coordinate the nearest to the ideal line, a tie
  // going to the side of (x2, y2).
  void Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);
  // Outlined with the pen and filled white, the default brush; the corners in any order. The
  // outline is the rows and columns of the two corners; where they fall off the image only the
  // fill reaches the border.
  void Rectangle(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);
  // Fills columns x1..x2 (either order) of row y with one colour, clipped: the fast path for
  // backgrounds. Columns first, as SetPixel and Line take them.
  void FillRow(std::int64_t x1, std::int64_t x2, std::int64_t y, TColour colour);

  // Row y of the buffer, for drawing loops that have checked their own bounds: 0 <= y < Height.
  std::uint32_t* Row(std::int32_t y) { return pixels_ + static_cast<std::int64_t>(y) * stride_; }
  const std::uint32_t* Row(std::int32_t y) const {
    return pixels_ + static_cast<std::int64_t>(y) * stride_;
  }

 private:
  void FillRowPixels(std::int64_t x1, std::int64_t x2, std::int64_t y, std::uint32_t pixel);

  std::uint32_t* pixels_;
  std::int32_t width_;
  std::int32_t height_;
  std::int32_t stride_;
  TColour pen_ = clBlack;
  std::uint32_t penPixel_ = ColourToPixel(clBlack);
};

}  // namespace lumivex
