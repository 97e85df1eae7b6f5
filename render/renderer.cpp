#include "render/renderer.h"

#include <algorithm>
#include <array>
#include <new>
#include <type_traits>

#include "render/background.h"
#include "render/band_drawing.h"
#include "render/guides.h"
#include "render/mark_choice.h"
#include "render/motion_copy.h"
#include "render/motion_subset.h"
#include "render/point_colours.h"
#include "render/point_marks.h"
#include "render/point_projection.h"

namespace lumivex {
namespace {

// The number of table entries a redraw may read: PointCount, but never past the tables.
std::uint32_t CountInUse(const TScene& scene) {
  const std::size_t capacity = std::min(scene.Points.size(), scene.ScreenPoints.size());
  return static_cast<std::uint32_t>(std::min<std::size_t>(scene.PointCount, capacity));
}

// Every point in use, or in motion every s-th of a big table of points.
TPointSubset PointsToDraw(const TScene& scene, const TDrawOptions& options) {
  const std::uint32_t count = CountInUse(scene);
  const bool inMotion = scene.ShapeKind == skPoints && count > MaxPoints && !options.Trace;
  return {count, inMotion ? MotionStride(count, options.MotionBudget) : 1};
}

// How far ahead a subset asks for its points. A stride of up to three points (96 bytes) the
// hardware follows by itself, and asking as well only slowed it (a drag step of 10,000,000 points
// at a stride of 3 on one core: 25.5 ms asking 16 points ahead, 20.7 ms not asking); past that
// it follows no more (36.5 ms at a stride of 4 unasked, 24.7 ms 16 ahead, 22.9 ms 32 ahead).
constexpr std::uint64_t LongestFollowedStride = 3;
constexpr std::uint64_t PrefetchDistance = 32;

// Every point, or every Stride-th: the stride is a constant of the loop where it is 1, as it
// always is for the shapes' tables and for a subset read from its copy. A point the view does
// not draw gives the tracer nothing; the whole drawing leaves it its NotDrawn entry. A subset
// writes no screen entry: each would cost a written cache line per point, as much as the point
// itself. A function of its own for each choice of tracer, view and colours: inlined into the
// choosing, the loop grew past what the compiler inlines into, and the projection of every point
// became a call (measured half again the time of 120,000 points).
template <std::uint32_t FixedStride, bool Whole, typename Tracer, typename Projection,
          typename Colours>
[[gnu::noinline]] void DrawPointsWith(TScene& scene, const Projection& project,
                                      const Colours& colours, const TMarkTarget& target,
                                      std::uint32_t drawn, TSubsetSource source) {
  // Made here, the tracer's own state can stay in registers across the loop.
  Tracer tracer(target);
  const TPoint3D* points = source.Points;
  TPoint3D* copy = source.CopyTo;
  TScreenPoint* screen = scene.ScreenPoints.data();
  const TPlacement place(scene);
  const std::uint64_t stride = FixedStride == 1 ? 1 : source.Stride;
  const std::uint64_t end = drawn * stride;
  const std::uint64_t ahead = stride > LongestFollowedStride ? PrefetchDistance * stride : 0;
  for (std::uint64_t i = 0, k = 0; i < end; i += stride, ++k) {
    if (FixedStride != 1 && ahead != 0 && i + ahead < end)
      __builtin_prefetch(points + i + ahead, 0, 0);
    const TPoint3D& point = points[i];
    if (FixedStride != 1 && copy != nullptr) copy[k] = point;
    const TProjected projected = project(point);
    if constexpr (Whole) Store(screen[i], projected.Screen);
    if constexpr (Projection::MayMiss) {
      if (!IsDrawn(projected.Screen)) continue;
    }
    tracer(place(projected.Screen), colours(point), MarkDepth<Tracer>(projected.Depth));
  }
  tracer.Finish();
}

// A subset read from its copy in the oblique view of a pending rotation: its points side by
// side, projected two at a time into a block, then drawn from the block in table order, as the
// point by point loop draws them. The copy is asked for four blocks ahead: a block's points are
// read in a burst and then none while it is drawn, and the hardware alone fell behind (a step of
// 3,300,000 points on one core: 20.4 ms unasked, 11.2 ms asked; 12.6 ms point by point).
template <typename Tracer, typename Colours>
[[gnu::noinline]] void DrawCopyFolded(TScene& scene, const TFoldedOblique& project,
                                      const Colours& colours, const TMarkTarget& target,
                                      std::uint32_t drawn, const TPoint3D* points) {
  constexpr std::size_t block = 64;
  constexpr std::size_t ahead = 4 * block;
  static_assert(block % TFoldedOblique::Lanes == 0, "a block holds whole groups of lanes");
  // Two records of 32 bytes to a line of 64: one request a pair.
  static_assert(TFoldedOblique::Lanes * sizeof(TPoint3D) == 64, "a request a memory line");
  Tracer tracer(target);
  const TPlacement place(scene);
  std::array<TScreenPoint, block> screen;
  std::array<double, block> depth;
  std::size_t k = 0;
  for (; k + block <= drawn; k += block) {
    const bool asking = k + block + ahead <= drawn;
    for (std::size_t j = 0; j < block; j += TFoldedOblique::Lanes) {
      if (asking) __builtin_prefetch(points + k + j + ahead, 0, 0);
      project.ProjectTwo(points + k + j, &screen[j], &depth[j]);
    }
    for (std::size_t j = 0; j < block; ++j) {
      tracer(place(screen[j]), colours(points[k + j]), MarkDepth<Tracer>(depth[j]));
    }
  }
  for (; k < drawn; ++k) {
    const TProjected projected = project(points[k]);
    tracer(place(projected.Screen), colours(points[k]), MarkDepth<Tracer>(projected.Depth));
  }
  tracer.Finish();
}

template <typename Projection, typename Colours>
void DrawPoints(TScene& scene, TCanvas& canvas, const Projection& project, const Colours& colours,
                const TMarkStyle& style, TPointSubset subset, TSubsetSource source) {
  WithTracerType(style, [&](auto type) {
    using TTracer = typename decltype(type)::type;
    const TMarkTarget target{canvas, DepthRowsFrom<TTracer>(scene.Depths, 0), style.Span};
    const std::uint32_t drawn = subset.Drawn();
    if (subset.Stride == 1) {
      DrawPointsWith<1, true, TTracer>(scene, project, colours, target, drawn, source);
    } else if (source.Stride == 1) {
      if constexpr (std::is_same_v<Projection, TFoldedOblique>) {
        DrawCopyFolded<TTracer>(scene, project, colours, target, drawn, source.Points);
      } else {
        DrawPointsWith<1, false, TTracer>(scene, project, colours, target, drawn, source);
      }
    } else {
      DrawPointsWith<0, false, TTracer>(scene, project, colours, target, drawn, source);
    }
  });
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

template <typename Projection, typename Colours>
void DrawCubes(TScene& scene, TCanvas& canvas, const Projection& project, const Colours& colours) {
  const TPoint3D* points = scene.Points.data();
  TScreenPoint* screen = scene.ScreenPoints.data();
  const TPlacement place(scene);
  const std::uint32_t count = CountInUse(scene);
  std::uint32_t i = 0;
  for (; count - i >= CubeCorners; i += CubeCorners) {
    std::array<TPixelPos, CubeCorners> corner;
    std::array<bool, CubeCorners> drawn;
    for (std::uint32_t k = 0; k < CubeCorners; ++k) {
      const TScreenPoint projected = project(points[i + k]).Screen;
      Store(screen[i + k], projected);
      corner[k] = place(projected);
      drawn[k] = !Projection::MayMiss || IsDrawn(projected);
    }
    canvas.SetPenColour(PixelToColour(colours(points[i + CubeCorners - 1])));
    for (const auto& edge : CubeEdges) {
      // An edge towards a corner the view does not draw has no end to run to.
      if (!drawn[edge[0]] || !drawn[edge[1]]) continue;
      const TPixelPos from = corner[edge[0]];
      const TPixelPos to = corner[edge[1]];
      canvas.Line(from.X, from.Y, to.X, to.Y);
    }
  }
  // A trailing group of fewer than eight points is no cube: it is projected, so that every
  // entry in use stays current, but nothing is drawn for it and nothing past it is read.
  for (; i < count; ++i) Store(screen[i], project(points[i]).Screen);
}

// The depths of the canvas's pixels, all the farthest; the same size keeps its memory. False
// when the memory for them cannot be had: the points are then drawn without the test rather
// than not at all.
bool ClearDepths(TScene& scene, const TCanvas& canvas) {
  try {
    scene.Depths.Resize(canvas.Width(), canvas.Height());
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// The drawing by bands, or false when the pool could not take it: its tasks and threads need
// memory, which may be short. What the bands drew before is drawn again in the same order by
// the sequential drawing, which leaves every pixel as it would have.
bool DrewInBands(TScene& scene, TCanvas& canvas, const TDrawOptions& options,
                 const TMarkStyle& style, const TPalette& palette, TPointSubset subset,
                 TSubsetSource source, std::uint32_t bands) {
  try {
    DrawPointsInBands(scene, canvas, options, style, palette, subset, source, bands);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

TTracerMode GetTracerMode(bool onePointChecked, bool fourPointsChecked) {
  if (onePointChecked) return tmOnePoint;
  if (fourPointsChecked) return tmFourPoints;
  return tmRectangle;
}

void DrawScene(TScene& scene, TCanvas& canvas, const TDrawOptions& options) {
  if (!options.Trace) DrawBackground(scene, canvas, options.AngleIndex);
  // The hues' colours only where the points take them: the file's colours and the colour map
  // read none, and without RGB every hue is black.
  const TPalette palette(options.Rgb && options.Colours == TColourMode::Hues, scene.Saturation,
                         scene.Luminance);
  const TPointSubset subset = PointsToDraw(scene, options);
  const TSubsetSource source = SourceForDrawing(scene, subset);
  TMarkStyle style = MarkStyleOf(scene, options);
  if (scene.ShapeKind == skPoints && style.HideHidden)
    style.HideHidden = ClearDepths(scene, canvas);
  const std::uint32_t bands =
      scene.ShapeKind == skPoints ? BandsFor(canvas, options.Bands, subset.Count) : 1;
  if (bands <= 1 || !DrewInBands(scene, canvas, options, style, palette, subset, source, bands)) {
    // After bands that failed, the depths they held go too, so the drawing starts afresh.
    if (bands > 1 && style.HideHidden) style.HideHidden = ClearDepths(scene, canvas);
    WithColours(options, palette, [&](const auto& colours) {
      WithProjection(scene, subset.Stride > 1, [&](const auto& project) {
        switch (scene.ShapeKind) {
          case skPoints: DrawPoints(scene, canvas, project, colours, style, subset, source); return;
          case skCubes: DrawCubes(scene, canvas, project, colours); return;
        }
      });
    });
  }
  SourceDrawn(scene, source);
  DrawGuides(scene, canvas);
}

}  // namespace lumivex
