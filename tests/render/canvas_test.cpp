#include "render/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace lumivex {
namespace {

constexpr std::int64_t I32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t I32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t I64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t I64Max = std::numeric_limits<std::int64_t>::max();

constexpr TColour Red = 0x0000FF;
constexpr TColour Blue = 0xFF0000;

// A canvas over its own buffer, with a guard band of untouched pixels to the right of every
// row (the stride is wider than the image) and a guard row below, so that a write that escapes
// the image shows up.
class TTestCanvas {
 public:
  TTestCanvas(std::int32_t width, std::int32_t height)
      : width_(width),
        height_(height),
        stride_(width + 3),
        pixels_(static_cast<std::size_t>(stride_) * (height + 1), Guard),
        canvas_(pixels_.data(), width, height, stride_) {
    for (std::int32_t y = 0; y < height; ++y) {
      for (std::int32_t x = 0; x < width; ++x) pixels_[Index(x, y)] = Background;
    }
  }
  TCanvas& operator*() { return canvas_; }
  TCanvas* operator->() { return &canvas_; }
  const std::vector<std::uint32_t>& Buffer() const { return pixels_; }

  // The pixels of the image that are no longer the background.
  std::set<std::pair<std::int32_t, std::int32_t>> Painted() const {
    std::set<std::pair<std::int32_t, std::int32_t>> painted;
    for (std::int32_t y = 0; y < height_; ++y) {
      for (std::int32_t x = 0; x < width_; ++x) {
        if (pixels_[Index(x, y)] != Background) painted.insert({x, y});
      }
    }
    return painted;
  }
  bool GuardIntact() const {
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
      const auto x = static_cast<std::int32_t>(i % static_cast<std::size_t>(stride_));
      const auto y = static_cast<std::int32_t>(i / static_cast<std::size_t>(stride_));
      if ((x >= width_ || y >= height_) && pixels_[i] != Guard) return false;
    }
    return true;
  }

  static constexpr std::uint32_t Background = 0xFF123456;
  static constexpr std::uint32_t Guard = 0xDEADBEEF;

 private:
  std::size_t Index(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_) +
           static_cast<std::size_t>(x);
  }
  std::int32_t width_;
  std::int32_t height_;
  std::int32_t stride_;
  std::vector<std::uint32_t> pixels_;
  TCanvas canvas_;
};

using TPixelSet = std::set<std::pair<std::int32_t, std::int32_t>>;

TEST(ColourToPixel, StoresRedGreenBlueInTheBuffersOrder) {
  EXPECT_EQ(ColourToPixel(0x0000FF), 0xFFFF0000u);  // red
  EXPECT_EQ(ColourToPixel(0x00FF00), 0xFF00FF00u);  // green
  EXPECT_EQ(ColourToPixel(0xFF0000), 0xFF0000FFu);  // blue
  EXPECT_EQ(ColourToPixel(clCream), 0xFFFFFBF0u);
  EXPECT_EQ(ColourToPixel(0xFF123456), 0xFF563412u);  // bits above the colour are dropped
  for (const TColour c : {clCream, clSilver, clBlack, clWhite, TColour{0x123456}}) {
    EXPECT_EQ(PixelToColour(ColourToPixel(c)), c);
  }
}

TEST(Canvas, SetsAndReadsPixelsInside) {
  TTestCanvas canvas(4, 3);
  canvas->SetPixel(0, 0, Red);
  canvas->SetPixel(3, 2, Blue);
  EXPECT_EQ(canvas->Pixel(0, 0), Red);
  EXPECT_EQ(canvas->Pixel(3, 2), Blue);
  EXPECT_EQ(canvas.Painted(), (TPixelSet{{0, 0}, {3, 2}}));
  EXPECT_EQ(canvas->Pixel(4, 0), clBlack);
  EXPECT_EQ(canvas->Pixel(-1, -1), clBlack);
}

TEST(Canvas, IgnoresWritesOutsideTheImage) {
  TTestCanvas canvas(4, 3);
  const std::vector<std::uint32_t> before = canvas.Buffer();
  const std::int64_t outside[][2] = {{-1, 0},          {4, 0},     {0, -1},     {0, 3},
                                     {4, 3},           {-1, -1},   {I32Min, 1}, {1, I32Max},
                                     {I64Min, I64Max}, {I64Max, 0}};
  for (const auto& p : outside) canvas->SetPixel(p[0], p[1], Red);
  canvas->SetPenColour(Red);
  // Lines and rectangles wholly outside, and row fills of rows that do not exist.
  canvas->Line(-5, -5, -1, 10);
  canvas->Line(4, 0, 100, 2);
  canvas->Line(0, 3, 3, 3);
  canvas->Line(-10, 1, 1, -10);  // passes the corner just outside
  canvas->Rectangle(5, 0, 9, 2);
  canvas->Rectangle(-9, -9, -1, 10);
  canvas->Rectangle(I64Min, I64Min, I64Min + 5, I64Max);
  canvas->FillRow(0, 3, -1, Red);
  canvas->FillRow(0, 3, 3, Red);
  canvas->FillRow(4, I64Max, 1, Red);
  canvas->FillRow(I64Min, -1, 1, Red);
  EXPECT_EQ(canvas.Buffer(), before);
}

TEST(Canvas, NeverWritesThroughAnEmptyImage) {
  std::uint32_t pixel = 7;
  for (const auto& size : {std::pair{0, 1}, std::pair{1, 0}, std::pair{-3, -3}}) {
    TCanvas canvas(&pixel, size.first, size.second, 1);
    canvas.SetPixel(0, 0, Red);
    canvas.Line(-10, -10, 10, 10);
    canvas.Rectangle(-10, -10, 10, 10);
    canvas.FillRow(-10, 10, 0, Red);
  }
  EXPECT_EQ(pixel, 7u);
}

struct TLineCase {
  const char* Name;
  std::int64_t X1, Y1, X2, Y2;
  TPixelSet Pixels;
};

TEST(CanvasLine, DrawsBothEndsAndOnePixelPerStepOfTheLongerAxis) {
  const TLineCase cases[] = {
      {"single point", 2, 2, 2, 2, {{2, 2}}},
      {"horizontal", 1, 1, 4, 1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {"horizontal backwards", 4, 1, 1, 1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {"vertical", 0, 0, 0, 3, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
      {"diagonal", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {"anti-diagonal", 3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
      {"shallow", 0, 0, 5, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}}},
      {"shallow with ties", 0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {"steep upwards", 1, 4, 0, 0, {{1, 4}, {1, 3}, {0, 2}, {0, 1}, {0, 0}}},
      {"tie goes towards the second end", 0, 0, 2, 1, {{0, 0}, {1, 1}, {2, 1}}},
      {"tie, other way round", 2, 1, 0, 0, {{2, 1}, {1, 0}, {0, 0}}},
  };
  for (const TLineCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestCanvas canvas(6, 6);
    canvas->SetPenColour(Red);
    canvas->Line(c.X1, c.Y1, c.X2, c.Y2);
    EXPECT_EQ(canvas.Painted(), c.Pixels);
    EXPECT_EQ(canvas->Pixel(c.X1, c.Y1), Red);
  }
}

// The pixels a line from (x1, y1) to (x2, y2) covers inside a width x height image, worked out
// the slow way: every step of the longer axis, nearest minor pixel, ties towards the second end.
TPixelSet ReferenceLine(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                        std::int32_t width, std::int32_t height) {
  TPixelSet pixels;
  const std::int64_t dx = x2 - x1;
  const std::int64_t dy = y2 - y1;
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  const std::int64_t major = std::max(std::abs(dx), std::abs(dy));
  auto along = [&](std::int64_t start, std::int64_t delta, std::int64_t i) {
    if (major == 0) return start;
    const std::int64_t magnitude = (std::abs(delta) * i * 2 + major) / (2 * major);
    return start + (delta < 0 ? -magnitude : magnitude);
  };
  // Only the steps whose major coordinate lies inside the image can show.
  const std::int64_t majorStart = xMajor ? x1 : y1;
  const std::int64_t majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const std::int64_t limit = xMajor ? width : height;
  for (std::int64_t c = 0; c < limit; ++c) {
    const std::int64_t i = (c - majorStart) * majorSign;
    if (i < 0 || i > major) continue;
    const std::int64_t x = along(x1, dx, i);
    const std::int64_t y = along(y1, dy, i);
    if (x >= 0 && x < width && y >= 0 && y < height) {
      pixels.insert({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
    }
  }
  return pixels;
}

TEST(CanvasLine, ClipsWithoutMovingAnyVisiblePixel) {
  constexpr std::int32_t Width = 7;
  constexpr std::int32_t Height = 5;
  // Every line between two points of a frame around the image, which crosses it in every way.
  std::vector<std::pair<std::int64_t, std::int64_t>> ends;
  for (std::int64_t x = -9; x <= Width + 9; x += 3) {
    for (std::int64_t y = -8; y <= Height + 8; y += 2) ends.push_back({x, y});
  }
  for (const auto& a : ends) {
    for (const auto& b : ends) {
      TTestCanvas canvas(Width, Height);
      canvas->SetPenColour(Red);
      canvas->Line(a.first, a.second, b.first, b.second);
      ASSERT_EQ(canvas.Painted(),
                ReferenceLine(a.first, a.second, b.first, b.second, Width, Height))
          << "(" << a.first << ", " << a.second << ") to (" << b.first << ", " << b.second << ")";
      ASSERT_TRUE(canvas.GuardIntact());
    }
  }
}

TEST(CanvasLine, ClipsHugeLinesExactlyAndCheaply) {
  TTestCanvas canvas(10, 10);
  canvas->SetPenColour(Red);
  // Steep enough to keep to column 5 inside the image: the far end sits billions of pixels away.
  canvas->Line(5, 0, 6, std::int64_t{4} * I32Max);
  EXPECT_EQ(
      canvas.Painted(),
      (TPixelSet{{5, 0}, {5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}, {5, 6}, {5, 7}, {5, 8}, {5, 9}}));
  // Through the image from one end of the 64-bit range to the other: the main diagonal.
  TTestCanvas diagonal(10, 10);
  diagonal->SetPenColour(Red);
  diagonal->Line(I64Min, I64Min, I64Max - 1, I64Max - 1);
  TPixelSet expected;
  for (std::int32_t i = 0; i < 10; ++i) expected.insert({i, i});
  EXPECT_EQ(diagonal.Painted(), expected);
  // The far ends of 32-bit offsets shifted by a centre, as the renderer makes them.
  TTestCanvas horizontal(10, 10);
  horizontal->SetPenColour(Red);
  horizontal->Line(I32Min + 317, 3, I32Max + 317, 3);
  EXPECT_EQ(horizontal.Painted().size(), 10u);
  EXPECT_TRUE(horizontal.GuardIntact());
  // The worst products of the clipping: the longer axis at the full 64-bit length.
  const std::int64_t widest[][4] = {
      {I64Max, I64Min, I64Min, I64Max},  // misses the image by one pixel
      {I64Min, 5, I64Max, 4},
      {I64Max, 0, I64Min, 1},
      {3, I64Max, 4, I64Min},
  };
  const std::size_t painted[] = {0, 10, 10, 10};
  for (std::size_t i = 0; i < 4; ++i) {
    TTestCanvas canvas(10, 10);
    canvas->SetPenColour(Red);
    canvas->Line(widest[i][0], widest[i][1], widest[i][2], widest[i][3]);
    EXPECT_EQ(canvas.Painted().size(), painted[i]) << i;
    EXPECT_TRUE(canvas.GuardIntact());
  }
}

TEST(CanvasLine, MatchesTheReferenceForLongLinesAcrossASmallImage) {
  const std::int64_t ends[][4] = {
      {-1000003, -7, 1000001, 12},  // shallow, crossing from far left to far right
      {3, -999999, 4, 1000000},     // steep
      {-123456789, 3, 987654321, 4},
      {-700, -650, 720, 640},
  };
  for (const auto& e : ends) {
    TTestCanvas canvas(9, 9);
    canvas->SetPenColour(Red);
    canvas->Line(e[0], e[1], e[2], e[3]);
    EXPECT_EQ(canvas.Painted(), ReferenceLine(e[0], e[1], e[2], e[3], 9, 9)) << e[0];
  }
}

TEST(CanvasRectangle, OutlinesWithThePenAndFillsWhite) {
  TTestCanvas canvas(8, 8);
  canvas->SetPenColour(Red);
  canvas->Rectangle(1, 5, 5, 2);  // lower left first, as the square tracer gives them
  for (std::int32_t y = 0; y < 8; ++y) {
    for (std::int32_t x = 0; x < 8; ++x) {
      SCOPED_TRACE(testing::Message() << x << ", " << y);
      const bool inside = x >= 1 && x <= 5 && y >= 2 && y <= 5;
      const bool edge = x == 1 || x == 5 || y == 2 || y == 5;
      const std::uint32_t expected = !inside ? TTestCanvas::Background
                                     : edge  ? ColourToPixel(Red)
                                             : ColourToPixel(clWhite);
      EXPECT_EQ(canvas.Buffer()[static_cast<std::size_t>(y) * 11 + static_cast<std::size_t>(x)],
                expected);
    }
  }
}

TEST(CanvasRectangle, TakesItsCornersInAnyOrder) {
  TTestCanvas reference(8, 8);
  reference->SetPenColour(Blue);
  reference->Rectangle(1, 2, 6, 5);
  const std::int64_t orders[][4] = {{6, 5, 1, 2}, {1, 5, 6, 2}, {6, 2, 1, 5}};
  for (const auto& o : orders) {
    TTestCanvas canvas(8, 8);
    canvas->SetPenColour(Blue);
    canvas->Rectangle(o[0], o[1], o[2], o[3]);
    EXPECT_EQ(canvas.Buffer(), reference.Buffer());
  }
}

TEST(CanvasRectangle, DegenerateRectanglesAreAllOutline) {
  TTestCanvas canvas(6, 6);
  canvas->SetPenColour(Red);
  canvas->Rectangle(2, 2, 2, 2);
  canvas->Rectangle(0, 4, 3, 4);
  canvas->Rectangle(5, 0, 5, 2);
  canvas->Rectangle(0, 0, 1, 1);  // two wide: no room for the fill
  EXPECT_EQ(canvas.Painted(), (TPixelSet{{2, 2},
                                         {0, 4},
                                         {1, 4},
                                         {2, 4},
                                         {3, 4},
                                         {5, 0},
                                         {5, 1},
                                         {5, 2},
                                         {0, 0},
                                         {1, 0},
                                         {0, 1},
                                         {1, 1}}));
  for (const auto& p : canvas.Painted()) EXPECT_EQ(canvas->Pixel(p.first, p.second), Red);
}

TEST(CanvasRectangle, ClipsSoTheFillReachesTheBorderWhereTheOutlineFallsOff) {
  TTestCanvas canvas(5, 5);
  canvas->SetPenColour(Red);
  canvas->Rectangle(-3, 2, I64Max, I64Max);  // only the top edge is inside
  canvas->Rectangle(-1, -1, 2, 1);           // left and top edges off the image
  for (std::int32_t x = 0; x < 5; ++x) EXPECT_EQ(canvas->Pixel(x, 2), Red) << x;
  for (std::int32_t y = 3; y < 5; ++y) {
    for (std::int32_t x = 0; x < 5; ++x) EXPECT_EQ(canvas->Pixel(x, y), clWhite) << x << "," << y;
  }
  EXPECT_EQ(canvas->Pixel(0, 0), clWhite);
  EXPECT_EQ(canvas->Pixel(1, 0), clWhite);
  EXPECT_EQ(canvas->Pixel(2, 0), Red);  // right edge
  EXPECT_EQ(canvas->Pixel(0, 1), Red);  // bottom edge
  EXPECT_EQ(canvas->Pixel(2, 1), Red);
  EXPECT_EQ(canvas->Pixel(3, 0), PixelToColour(TTestCanvas::Background));
  EXPECT_TRUE(canvas.GuardIntact());
}

TEST(CanvasFillRow, FillsTheClippedSpanInEitherOrder) {
  TTestCanvas canvas(6, 3);
  canvas->FillRow(4, -7, 1, Blue);
  canvas->FillRow(3, 3, 2, Red);
  EXPECT_EQ(canvas.Painted(), (TPixelSet{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {3, 2}}));
  EXPECT_EQ(canvas->Pixel(2, 1), Blue);
  EXPECT_TRUE(canvas.GuardIntact());
}

TEST(Canvas, KeepsThePenColourItWasGiven) {
  TTestCanvas canvas(2, 2);
  EXPECT_EQ(canvas->PenColour(), clBlack);
  canvas->SetPenColour(clSilver);
  EXPECT_EQ(canvas->PenColour(), clSilver);
  EXPECT_EQ(canvas->PenPixel(), ColourToPixel(clSilver));
}

}  // namespace
}  // namespace lumivex
