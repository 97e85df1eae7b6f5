#include "render/band_drawing.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <limits>
#include <type_traits>
#include <vector>

#include "render/band_layout.h"
#include "render/point_marks.h"
#include "render/point_projection.h"
#include "render/row_matches.h"

namespace lumivex {
namespace {

// The points of one projection task, and how many such slices a chunk has for each worker, so
// that the projection shares out evenly.
constexpr std::uint32_t SliceSize = 8192;
constexpr std::uint32_t SlicesPerWorker = 4;
// The points of a chunk whose rows share out the bands of a balanced layout.
constexpr std::uint32_t BalanceSamples = 8192;
// The row of a point whose mark shows nowhere on the picture: no band's rows come near it.
constexpr std::int32_t NoRow = std::numeric_limits<std::int32_t>::min();

// The table is drawn chunk by chunk, a chunk being a few slices for each worker. First the
// slices of the chunk are projected in parallel into the screen table, keeping for each point
// its colour and the row of its mark (NoRow when the mark misses the picture). Then each band
// draws, on its own canvas, the chunk's points whose mark reaches its rows, in table order: it
// finds them 64 rows at a time, while the chunk's rows and colours are still in the cache. The
// work space is a chunk's, whatever the table's size.
template <typename Projection, typename Colours>
class TBandDrawing {
 public:
  TBandDrawing(TScene& scene, TCanvas& canvas, const Projection& project, const Colours& colours,
               TTracerMode mode, TPointSubset subset, std::uint32_t bands, bool balance)
      : scene_(scene),
        canvas_(canvas),
        project_(project),
        colours_(colours),
        mode_(mode),
        reach_(MarkReach(mode)),
        subset_(subset),
        bands_(bands),
        balance_(balance),
        chunkSize_(ChunkSize(subset.Drawn())),
        rows_(chunkSize_),
        pixels_(chunkSize_) {}

  void Run() {
    const std::uint32_t drawn = subset_.Drawn();
    for (std::uint32_t first = 0; first < drawn;) {
      const std::uint32_t count = std::min(chunkSize_, drawn - first);
      const std::uint32_t slices = (count + SliceSize - 1) / SliceSize;
      tbb::parallel_for(tbb::blocked_range<std::uint32_t>(0, slices, 1),
                        [&](const tbb::blocked_range<std::uint32_t>& range) {
                          for (std::uint32_t s = range.begin(); s < range.end(); ++s) {
                            ProjectSlice(first, s * SliceSize,
                                         std::min((s + 1) * SliceSize, count));
                          }
                        });
      const TBandLayout layout = LayoutFor(count);
      tbb::parallel_for(
          tbb::blocked_range<std::uint32_t>(0, layout.Bands(), 1),
          [&](const tbb::blocked_range<std::uint32_t>& range) {
            for (std::uint32_t band = range.begin(); band < range.end(); ++band) {
              DrawBand(first, count, layout.Rows(band));
            }
          },
          tbb::simple_partitioner());
      first += count;
    }
  }

 private:
  static std::uint32_t ChunkSize(std::uint32_t drawn) {
    const auto workers =
        static_cast<std::uint32_t>(std::max(tbb::this_task_arena::max_concurrency(), 1));
    return std::max<std::uint32_t>(std::min(drawn, workers * SlicesPerWorker * SliceSize), 1);
  }

  std::uint64_t TableIndex(std::uint32_t chunkFirst, std::uint32_t k) const {
    return (std::uint64_t{chunkFirst} + k) * subset_.Stride;
  }

  // Points k of [begin, end) of the chunk. Kept in locals: the stores below could otherwise
  // alias the members and force their reload at every point.
  void ProjectSlice(std::uint32_t chunkFirst, std::uint32_t begin, std::uint32_t end) {
    const TPoint3D* points = scene_.Points.data();
    TScreenPoint* screen = scene_.ScreenPoints.data();
    std::int32_t* rows = rows_.data();
    std::uint32_t* pixels = pixels_.data();
    const TPlacement place(scene_);
    const std::int64_t reach = reach_;
    const auto columnsSeen = static_cast<std::uint64_t>(canvas_.Width() + 2 * reach);
    const auto rowsSeen = static_cast<std::uint64_t>(canvas_.Height() + 2 * reach);
    for (std::uint32_t k = begin; k < end; ++k) {
      const std::uint64_t i = TableIndex(chunkFirst, k);
      const TScreenPoint projected = project_(points[i]);
      Store(screen[i], projected);
      pixels[k] = colours_(points[i]);
      const TPixelPos p = place(projected);
      const bool shows = static_cast<std::uint64_t>(p.X + reach) < columnsSeen &&
                         static_cast<std::uint64_t>(p.Y + reach) < rowsSeen;
      rows[k] = shows ? static_cast<std::int32_t>(p.Y) : NoRow;
    }
  }

  // Even bands, or bands that share out the marks of a sample of the chunk: a scan read in
  // order fills one part of the picture after another, which even bands would leave to a few.
  TBandLayout LayoutFor(std::uint32_t count) const {
    const std::int32_t height = canvas_.Height();
    if (!balance_) return TBandLayout::Even(height, bands_);
    std::vector<std::uint32_t> weights(static_cast<std::size_t>(height));
    const std::uint32_t step = std::max<std::uint32_t>(count / BalanceSamples, 1);
    for (std::uint32_t k = 0; k < count; k += step) {
      if (rows_[k] == NoRow) continue;
      ++weights[static_cast<std::size_t>(std::clamp(rows_[k], 0, height - 1))];
    }
    return TBandLayout::Balanced(weights, bands_);
  }

  // The band's own canvas clips each mark to its rows exactly as the picture clips it to its
  // border. A mark reaches the band when its point's row lies within `reach` of the band's rows.
  void DrawBand(std::uint32_t chunkFirst, std::uint32_t count, TBandRows band) {
    if (band.First >= band.End) return;
    TCanvas canvas(canvas_.Row(band.First), canvas_.Width(), band.End - band.First,
                   canvas_.Stride());
    const TPlacement place(scene_, band.First);
    const TScreenPoint* screen = scene_.ScreenPoints.data();
    const std::int32_t* rows = rows_.data();
    const std::uint32_t* pixels = pixels_.data();
    const auto first = static_cast<std::int32_t>(band.First - reach_);
    const auto span = static_cast<std::uint32_t>(band.End - band.First + 2 * reach_);
    WithTracer(mode_, canvas, [&](auto& tracer) {
      const auto drawRun = [&](std::uint32_t start, std::uint64_t matches) {
        for (; matches != 0; matches &= matches - 1) {
          const std::uint32_t k = start + static_cast<std::uint32_t>(__builtin_ctzll(matches));
          tracer(place(screen[TableIndex(chunkFirst, k)]), pixels[k]);
        }
      };
      std::uint32_t start = 0;
      for (; count - start >= RowMatchRun; start += RowMatchRun) {
        drawRun(start, RowMatches(rows + start, first, span));
      }
      drawRun(start, RowMatchesOneByOne(rows + start, count - start, first, span));
    });
  }

  TScene& scene_;
  TCanvas& canvas_;
  const Projection& project_;
  const Colours& colours_;
  TTracerMode mode_;
  std::int64_t reach_;
  TPointSubset subset_;
  std::uint32_t bands_;
  bool balance_;
  std::uint32_t chunkSize_;
  std::vector<std::int32_t> rows_;     // each point's row, by its place in the chunk
  std::vector<std::uint32_t> pixels_;  // each point's colour, likewise
};

// The square leaves the colour of the last point drawn in the pen, whether its square showed or
// not; the other tracers leave the pen alone.
template <typename Colours>
void LeavePenAsSequential(const TScene& scene, TCanvas& canvas, const Colours& colours,
                          TTracerMode mode, TPointSubset subset) {
  if (subset.Drawn() == 0 || !MarksSetThePen(mode)) return;
  canvas.SetPenColour(PixelToColour(colours(scene.Points[subset.Last()])));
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
  WithColours(options, palette, [&](const auto& colours) {
    WithProjection(scene, [&](const auto& project) {
      using TDrawing =
          TBandDrawing<std::decay_t<decltype(project)>, std::decay_t<decltype(colours)>>;
      TDrawing(scene, canvas, project, colours, options.Tracer, subset, bands, options.Bands == 0)
          .Run();
    });
    LeavePenAsSequential(scene, canvas, colours, options.Tracer, subset);
  });
}

}  // namespace lumivex
