#include "render/renderer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "render/background.h"
#include "scene/colour.h"
#include "scene/colour_map.h"
#include "scene/geometry.h"

namespace lumivex {
namespace {

// The pixel value of every hue a producer gives (0..360) under one saturation and luminance,
// made once per redraw: the same colours HslToRgb gives point by point. Any other hue is black,
// as HslToRgb makes it.
class TPalette {
 public:
  TPalette(bool rgb, std::int32_t saturation, std::int32_t luminance) {
    pixels_.fill(ColourToPixel(clBlack));
    if (!rgb) return;
    for (std::int32_t hue = 0; hue < HueCycle; ++hue) {
      pixels_[static_cast<std::size_t>(hue)] =
          ColourToPixel(RgbToColour(HslToRgb(hue, saturation, luminance)));
    }
  }
  std::uint32_t operator()(std::int32_t hue) const {
    return static_cast<std::uint32_t>(hue) < HueCycle ? pixels_[static_cast<std::size_t>(hue)]
                                                      : ColourToPixel(clBlack);
  }

 private:
  std::array<std::uint32_t, HueCycle> pixels_{};
};

// The pixel of each point under a colour mode. The hue's is looked up by the projected hue, the
// others from the point itself.
struct THueColours {
  std::uint32_t operator()(const TPoint3D&, TScreenPoint projected) const {
    return palette(projected.Hue);
  }
  const TPalette& palette;
};

struct TFileColours {
  std::uint32_t operator()(const TPoint3D& point, TScreenPoint) const {
    return ColourToPixel(RgbToColour({point.Red, point.Green, point.Blue}));
  }
};

class TMapColours {
 public:
  TMapColours() {
    for (std::size_t k = 0; k < ColourMapSize; ++k) pixels_[k] = ColourToPixel(ColourMap[k]);
  }
  std::uint32_t operator()(const TPoint3D& point, TScreenPoint) const {
    return pixels_[point.Shade];
  }

 private:
  std::array<std::uint32_t, ColourMapSize> pixels_{};
};

// Calls `draw` with the colour source of the options: black, whatever the mode, without RGB.
template <typename Draw>
void WithColours(const TDrawOptions& options, const TPalette& palette, Draw draw) {
  if (!options.Rgb || options.Colours == TColourMode::Hues) {
    draw(THueColours{palette});
  } else if (options.Colours == TColourMode::FileColours) {
    draw(TFileColours{});
  } else {
    draw(TMapColours{});
  }
}

// Column and row of a projected point, in 64 bits: the offsets may be anywhere in the 32-bit
// range and the sums must not wrap. Column X + CenterX, row MaxY - (Y + CenterY).
struct TPixelPos {
  std::int64_t X;
  std::int64_t Y;
};

class TPlacement {
 public:
  explicit TPlacement(const TScene& scene)
      : centreColumn_(scene.CenterX), originRow_(std::int64_t{scene.MaxY} - scene.CenterY) {}
  TPixelPos operator()(TScreenPoint point) const {
    return {point.X + centreColumn_, originRow_ - point.Y};
  }

 private:
  std::int64_t centreColumn_;
  std::int64_t originRow_;
};

// Stored field by field: GCC otherwise packs X and Y through the stack, and the wide reload
// of the two narrow stores stalls every point.
void Store(TScreenPoint& to, TScreenPoint from) {
  to.X = from.X;
  to.Y = from.Y;
  to.Hue = from.Hue;
}

// The number of table entries a redraw may read: PointCount, but never past the tables.
std::uint32_t CountInUse(const TScene& scene) {
  const std::size_t capacity = std::min(scene.Points.size(), scene.ScreenPoints.size());
  return static_cast<std::uint32_t>(std::min<std::size_t>(scene.PointCount, capacity));
}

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
  void operator()(TPixelPos p, std::uint32_t pixel) const {
    if (pixels.HoldsBlock(p, 0)) *pixels.At(p.X, p.Y) = pixel;
  }
  TPixels pixels;
};

// The four neighbours (x, y + 1), (x - 1, y), (x + 1, y), (x, y - 1) in that order: below, left,
// right and above, since rows count down. The point's own pixel stays.
struct TFourPointsTracer {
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
  TPixels pixels;
  TCanvas& canvas;
};

// Rectangle (x - 3, y + 3) to (x + 3, y - 3) in the pen colour, filled white: 7 x 7 pixels. A
// square wholly inside the image is written row by row without the canvas; its pen colour is
// handed to the canvas once, after the last point (see Finish).
struct TSquareTracer {
  static constexpr std::int64_t Half = SquareHalfSize;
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

template <typename Colours, typename Tracer>
void DrawPointsWith(TScene& scene, const Colours& colours, Tracer& tracer) {
  const TProjection projection = MakeProjection(scene.SceneAngle, scene.Zoom);
  const TPoint3D* points = scene.Points.data();
  TScreenPoint* screen = scene.ScreenPoints.data();
  const TPlacement place(scene);
  const std::uint32_t count = CountInUse(scene);
  for (std::uint32_t i = 0; i < count; ++i) {
    const TScreenPoint projected = Project(points[i], projection);
    Store(screen[i], projected);
    tracer(place(projected), colours(points[i], projected));
  }
}

template <typename Colours>
void DrawPoints(TScene& scene, TCanvas& canvas, const Colours& palette, TTracerMode mode) {
  const TPixels pixels(canvas);
  switch (mode) {
    case tmOnePoint: {
      TOnePointTracer tracer{pixels};
      DrawPointsWith(scene, palette, tracer);
      return;
    }
    case tmFourPoints: {
      TFourPointsTracer tracer{pixels, canvas};
      DrawPointsWith(scene, palette, tracer);
      return;
    }
    case tmRectangle:
    default: {
      TSquareTracer tracer{pixels, canvas};
      DrawPointsWith(scene, palette, tracer);
      tracer.Finish();
      return;
    }
  }
}

// The twelve edges of a cube, corners numbered 0..7 in table order: the two faces, then the
// four edges joining corner k to k + 4.
constexpr std::array<std::array<std::uint8_t, 2>, 12> CubeEdges{{
    {0, 1},
    {1, 2},
    {2, 3},
    {3, 0},
    {4, 5},
    {5, 6},
    {6, 7},
    {7, 4},
    {0, 4},
    {1, 5},
    {2, 6},
    {3, 7},
}};

template <typename Colours>
void DrawCubes(TScene& scene, TCanvas& canvas, const Colours& colours) {
  const TProjection projection = MakeProjection(scene.SceneAngle, scene.Zoom);
  const TPoint3D* points = scene.Points.data();
  TScreenPoint* screen = scene.ScreenPoints.data();
  const TPlacement place(scene);
  const std::uint32_t count = CountInUse(scene);
  std::uint32_t i = 0;
  for (; count - i >= CubeCorners; i += CubeCorners) {
    std::array<TPixelPos, CubeCorners> corner;
    for (std::uint32_t k = 0; k < CubeCorners; ++k) {
      const TScreenPoint projected = Project(points[i + k], projection);
      Store(screen[i + k], projected);
      corner[k] = place(projected);
    }
    const std::uint32_t last = i + CubeCorners - 1;
    canvas.SetPenColour(PixelToColour(colours(points[last], screen[last])));
    for (const auto& edge : CubeEdges) {
      const TPixelPos from = corner[edge[0]];
      const TPixelPos to = corner[edge[1]];
      canvas.Line(from.X, from.Y, to.X, to.Y);
    }
  }
  // A trailing group of fewer than eight points is no cube: it is projected, so that every
  // entry in use stays current, but nothing is drawn for it and nothing past it is read.
  for (; i < count; ++i) Store(screen[i], Project(points[i], projection));
}

}  // namespace

TTracerMode GetTracerMode(bool onePointChecked, bool fourPointsChecked) {
  if (onePointChecked) return tmOnePoint;
  if (fourPointsChecked) return tmFourPoints;
  return tmRectangle;
}

void DrawScene(TScene& scene, TCanvas& canvas, const TDrawOptions& options) {
  if (!options.Trace) DrawBackground(scene, canvas, options.AngleIndex);
  const TPalette palette(options.Rgb, scene.Saturation, scene.Luminance);
  WithColours(options, palette, [&](const auto& colours) {
    switch (scene.ShapeKind) {
      case skPoints: DrawPoints(scene, canvas, colours, options.Tracer); return;
      case skCubes: DrawCubes(scene, canvas, colours); return;
    }
  });
}

}  // namespace lumivex
