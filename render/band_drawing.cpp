#include "render/band_drawing.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <type_traits>

#include "render/point_marks.h"
#include "render/point_projection.h"

namespace lumivex {
namespace {

// Points a projection task takes at least: enough to outweigh the task's own cost.
constexpr std::uint32_t ProjectionGrain = 16384;

template <typename Projection>
void ProjectInParallel(TScene& scene, const Projection& project, TPointSubset subset) {
  const TPoint3D* points = scene.Points.data();
  TScreenPoint* screen = scene.ScreenPoints.data();
  const std::uint64_t stride = subset.Stride;
  tbb::parallel_for(tbb::blocked_range<std::uint32_t>(0, subset.Drawn(), ProjectionGrain),
                    [&](const tbb::blocked_range<std::uint32_t>& range) {
                      for (std::uint64_t k = range.begin(); k < range.end(); ++k) {
                        const std::uint64_t i = k * stride;
                        Store(screen[i], project(points[i]));
                      }
                    });
}

// Rows [First, End) of the picture.
struct TBandRows {
  std::int32_t First;
  std::int32_t End;
};

TBandRows BandRows(std::int32_t height, std::uint32_t bands, std::uint32_t band) {
  const auto edge = [&](std::uint64_t k) {
    return static_cast<std::int32_t>(std::uint64_t(height) * k / bands);
  };
  return {edge(band), edge(band + 1)};
}

// The band's own canvas clips each mark to its rows exactly as the picture clips it to its
// border; the rows test only spares the colour of the points that cannot reach the band.
template <typename Colours, typename Tracer>
void DrawBandWith(const TScene& scene, const Colours& colours, Tracer& tracer, TPointSubset subset,
                  std::int32_t firstRow, std::int32_t rows) {
  const TPoint3D* points = scene.Points.data();
  const TScreenPoint* screen = scene.ScreenPoints.data();
  const TPlacement place(scene, firstRow);
  const std::int64_t reach = Tracer::Reach;
  const auto span = static_cast<std::uint64_t>(rows + 2 * reach);
  for (std::uint64_t i = 0; i < subset.Count; i += subset.Stride) {
    const TPixelPos p = place(screen[i]);
    if (static_cast<std::uint64_t>(p.Y + reach) >= span) continue;
    tracer(p, colours(points[i]));
  }
}

template <typename Colours>
void DrawBand(const TScene& scene, TCanvas& canvas, const Colours& colours, TTracerMode mode,
              TPointSubset subset, TBandRows rows) {
  if (rows.First >= rows.End) return;
  TCanvas band(canvas.Row(rows.First), canvas.Width(), rows.End - rows.First, canvas.Stride());
  WithTracer(mode, band, [&](auto& tracer) {
    DrawBandWith(scene, colours, tracer, subset, rows.First, band.Height());
  });
}

// The square leaves the colour of the last point drawn in the pen, whether its square showed or
// not; the other tracers leave the pen alone.
template <typename Colours>
void LeavePenAsSequential(const TScene& scene, TCanvas& canvas, const Colours& colours,
                          TTracerMode mode, TPointSubset subset) {
  if (subset.Drawn() == 0) return;
  WithTracer(mode, canvas, [&](auto& tracer) {
    if constexpr (std::is_same_v<std::decay_t<decltype(tracer)>, TSquareTracer>) {
      canvas.SetPenColour(PixelToColour(colours(scene.Points[subset.Last()])));
    }
  });
}

}  // namespace

std::uint32_t BandsFor(const TCanvas& canvas, std::uint32_t wanted, std::uint32_t count) {
  std::uint32_t bands = wanted;
  if (bands == 0) {
    const int workers = tbb::this_task_arena::max_concurrency();
    bands = count > MaxPoints ? static_cast<std::uint32_t>(std::max(workers, 1)) : 1;
  }
  return std::clamp<std::uint32_t>(bands, 1,
                                   static_cast<std::uint32_t>(std::max(canvas.Height(), 1)));
}

void DrawPointsInBands(TScene& scene, TCanvas& canvas, const TDrawOptions& options,
                       const TPalette& palette, TPointSubset subset, std::uint32_t bands) {
  WithProjection(scene, [&](const auto& project) { ProjectInParallel(scene, project, subset); });
  const std::int32_t height = canvas.Height();
  WithColours(options, palette, [&](const auto& colours) {
    tbb::parallel_for(
        tbb::blocked_range<std::uint32_t>(0, bands, 1),
        [&](const tbb::blocked_range<std::uint32_t>& range) {
          for (std::uint32_t band = range.begin(); band < range.end(); ++band) {
            DrawBand(scene, canvas, colours, options.Tracer, subset, BandRows(height, bands, band));
          }
        },
        tbb::simple_partitioner());
    LeavePenAsSequential(scene, canvas, colours, options.Tracer, subset);
  });
}

}  // namespace lumivex
