// A raster canvas over 32-bit pixels that someone else owns (the window's image bitmap, or a
// plain buffer in tests and benchmarks). It offers what the drawing needs: set one pixel, a pen
// colour, lines and rectangles with the pen. Colours come in the system's convention (red in the
// low byte) and are stored in the buffer's order, 0xFFRRGGBB (QImage::Format_RGB32).
//
// Everything is clipped to the image: a write outside it changes nothing, and a line or
// rectangle of any size, with coordinates anywhere in the 32-bit range, costs only the pixels it
// covers and never overflows. Lines and rectangles include both end points / corners.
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
  // `pixels` holds `height` rows of `strideInPixels` pixels, `width` of them in use.
  TCanvas(std::uint32_t* pixels, std::int32_t width, std::int32_t height,
          std::int32_t strideInPixels);

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }

  void SetPixel(std::int32_t x, std::int32_t y, TColour colour);
  TColour Pixel(std::int32_t x, std::int32_t y) const;  // black outside the image

  void SetPenColour(TColour colour);
  TColour PenColour() const;

  // A one-pixel line in the pen colour from (x1, y1) to (x2, y2), both ends included.
  void Line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
  // Outlined with the pen and filled white, the default brush; the corners in any order.
  void Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
  // Fills a whole row span [x1, x2] of row y with one colour (clipped): the fast path for
  // backgrounds and rectangles.
  void FillRow(std::int32_t y, std::int32_t x1, std::int32_t x2, TColour colour);

  std::uint32_t* Row(std::int32_t y) { return pixels_ + static_cast<std::int64_t>(y) * stride_; }

 private:
  std::uint32_t* pixels_;
  std::int32_t width_;
  std::int32_t height_;
  std::int32_t stride_;
  TColour pen_ = clBlack;
  std::uint32_t penPixel_ = ColourToPixel(clBlack);
};

}  // namespace lumivex
