#include "render/band_drawing.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

#include "render/band_layout.h"
#include "render/depth_marks.h"
#include "render/mark_choice.h"
#include "render/point_marks.h"
#include "render/point_projection.h"

namespace lumivex {
namespace {

// The points of one projection task, and how many such slices a chunk has for each worker, so
// that the projection shares out evenly.
constexpr std::uint32_t SliceSize = 8192;
constexpr std::uint32_t SlicesPerWorker = 2;
// Every how many marks of a slice one counts towards a balanced layout.
constexpr std::uint32_t BalanceStep = 8;
// Counters of neighbouring slices are kept a cache line apart: slices counting side by side
// would otherwise write to each other's lines at every point.
constexpr std::size_t CounterPad = 64 / sizeof(std::uint32_t);

// A mark that shows on the picture: the column and row of its point, and its colour. Made
// without a value, so that growing a chunk's work space writes nothing before the marks do.
// Without the depth test a mark has no depth of its own to carry.
struct TMark {
  TMark() {}
  TMark(std::int32_t x, std::int32_t y, std::uint32_t pixel, float /*depth*/)
      : X(x), Y(y), Pixel(pixel) {}
  static constexpr float Depth = 0.0f;
  std::int32_t X;
  std::int32_t Y;
  std::uint32_t Pixel;
};

// With the depth test, the depth of its point as well.
struct TDepthMark {
  TDepthMark() {}
  TDepthMark(std::int32_t x, std::int32_t y, std::uint32_t pixel, float depth)
      : X(x), Y(y), Pixel(pixel), Depth(depth) {}
  std::int32_t X;
  std::int32_t Y;
  std::uint32_t Pixel;
  float Depth;
};

// Positions [First, First + Count) of the subset, cut into slices, the bands they are drawn in,
// and what their projection keeps: per slice its marks that show, then the same sorted by band,
// in table order within each band, with where each band's run starts.
template <typename Mark>
struct TChunkOf {
  explicit TChunkOf(TBandLayout layout) : Layout(std::move(layout)) {}
  std::uint32_t First = 0;
  std::uint32_t Count = 0;
  std::uint32_t Slices = 0;
  TBandLayout Layout;
  std::uint32_t SpanMost = 1;          // the most bands a mark reaches in Layout
  std::vector<Mark> Marks;             // SliceSize a slice
  std::vector<std::uint32_t> Weights;  // a row count a slice, for a balanced layout
  std::vector<Mark> ByBand;            // SliceSize * SpanMost a slice
  std::vector<std::uint32_t> Starts;   // CounterStride a slice: bands + 1 run starts
  std::vector<std::uint32_t> Cursors;  // CounterStride a slice
  std::size_t CounterStride = 0;
};

// The table is drawn chunk by chunk, a chunk being a few slices for each worker. Each slice is
// projected into the screen table, keeping the marks that show with their colours, sorted by
// the bands they reach. Then each band draws its marks of the chunk, slice by slice, on its own
// canvas: a band reads only its own marks, one run after another. The next chunk is projected
// alongside the bands, into a work space of its own, so that a thread done with its band
// projects instead of waiting. With balanced bands, a chunk's bands share out the marks of the
// chunk before it (the first chunk's are even): a scan read in order fills one part of the
// picture after another, so that is a fair guess where even bands would leave a chunk to a few
// threads. The work space is two chunks', whatever the table's size. With the depth test each
// band tests and sets the depths of its own rows only, so the bands share no depth either.
template <typename Projection, typename Colours, typename Tracer>
class TBandDrawing {
  static constexpr std::int64_t Reach = Tracer::Reach;
  using TChunk = TChunkOf<std::conditional_t<Tracer::UsesDepth, TDepthMark, TMark>>;

 public:
  TBandDrawing(TScene& scene, TCanvas& canvas, const Projection& project, const Colours& colours,
               TMarkSpan span, TPointSubset subset, TSubsetSource source, std::uint32_t bands,
               bool balance)
      : scene_(scene),
        canvas_(canvas),
        project_(project),
        colours_(colours),
        span_(span),
        subset_(subset),
        source_(source),
        bands_(bands),
        balance_(balance),
        chunkSize_(ChunkSize(subset.Drawn())),
        chunks_{TChunk(EvenLayout()), TChunk(EvenLayout())} {
    for (TChunk& chunk : chunks_) Prepare(chunk);
  }

  void Run() {
    TChunk* drawing = &chunks_[0];
    TChunk* next = &chunks_[1];
    Place(*drawing, 0, EvenLayout());
    ForEachTask(drawing->Slices, [&](std::uint32_t s) { ProjectSlice(*drawing, s); });
    while (drawing->Count > 0) {
      Place(*next, drawing->First + drawing->Count, LayoutAfter(*drawing));
      const std::uint32_t bands = drawing->Layout.Bands();
      ForEachTask(bands + next->Slices, [&](std::uint32_t task) {
        if (task < bands) {
          DrawBand(*drawing, task);
        } else {
          ProjectSlice(*next, task - bands);
        }
      });
      std::swap(drawing, next);
    }
  }

 private:
  static std::uint32_t ChunkSize(std::uint32_t drawn) {
    const auto workers =
        static_cast<std::uint32_t>(std::max(tbb::this_task_arena::max_concurrency(), 1));
    return std::max<std::uint32_t>(std::min(drawn, workers * SlicesPerWorker * SliceSize), 1);
  }

  TBandLayout EvenLayout() const { return TBandLayout::Even(canvas_.Height(), bands_); }

  void Prepare(TChunk& chunk) const {
    const std::size_t slices = (chunkSize_ + SliceSize - 1) / SliceSize;
    chunk.Marks.resize(slices * SliceSize);
    if (balance_) chunk.Weights.resize(slices * static_cast<std::size_t>(canvas_.Height()));
    chunk.CounterStride = (std::size_t{bands_} + 1 + CounterPad - 1) / CounterPad * CounterPad;
    chunk.Starts.resize(slices * chunk.CounterStride);
    chunk.Cursors.resize(slices * chunk.CounterStride);
  }

  void Place(TChunk& chunk, std::uint32_t first, TBandLayout layout) const {
    chunk.First = first;
    chunk.Count = std::min(chunkSize_, subset_.Drawn() - first);
    chunk.Slices = (chunk.Count + SliceSize - 1) / SliceSize;
    chunk.Layout = std::move(layout);
    chunk.SpanMost = chunk.Layout.MostBandsReached(static_cast<std::int32_t>(2 * Reach + 1));
    const std::size_t capacity = std::size_t{chunk.Slices} * SliceSize * chunk.SpanMost;
    if (chunk.ByBand.size() < capacity) chunk.ByBand.resize(capacity);
  }

  // Even bands, or bands that share out the marks of `chunk`.
  TBandLayout LayoutAfter(const TChunk& chunk) const {
    if (!balance_) return EvenLayout();
    std::vector<std::uint32_t> weights(static_cast<std::size_t>(canvas_.Height()));
    for (std::uint32_t s = 0; s < chunk.Slices; ++s) {
      const std::uint32_t* slice = &chunk.Weights[std::size_t{s} * weights.size()];
      for (std::size_t row = 0; row < weights.size(); ++row) weights[row] += slice[row];
    }
    return TBandLayout::Balanced(weights, bands_);
  }

  // Each task of [0, count) on its own, on whichever thread is free.
  template <typename Task>
  static void ForEachTask(std::uint32_t count, const Task& task) {
    tbb::parallel_for(
        tbb::blocked_range<std::uint32_t>(0, count, 1),
        [&](const tbb::blocked_range<std::uint32_t>& range) {
          for (std::uint32_t k = range.begin(); k < range.end(); ++k) task(k);
        },
        tbb::simple_partitioner());
  }

  void ProjectSlice(TChunk& chunk, std::uint32_t s) {
    const std::uint32_t shown = ProjectMarks(chunk, s);
    SortByBand(chunk, s, shown);
    if (balance_) CountRows(chunk, s, shown);
  }

  // The first and last band a mark at row `y` reaches: its rows y - Reach .. y + Reach.
  static std::uint32_t FirstBand(const TBandLayout& layout, std::int32_t y) {
    return layout.BandOf(std::max<std::int32_t>(y - static_cast<std::int32_t>(Reach), 0));
  }
  static std::uint32_t LastBand(const TBandLayout& layout, std::int32_t y, std::int32_t height) {
    return layout.BandOf(std::min<std::int32_t>(y + static_cast<std::int32_t>(Reach), height - 1));
  }

  // Points of slice `s` into the screen table (a subset writes none, as the sequential drawing),
  // keeping the marks that show, and how many go to each band; copied as they are read where the
  // source copies. Kept in locals: the stores below could otherwise alias the members and force
  // their reload at every point.
  std::uint32_t ProjectMarks(TChunk& chunk, std::uint32_t s) {
    const TPoint3D* points = source_.Points;
    TPoint3D* copy = source_.CopyTo;
    TScreenPoint* screen = scene_.ScreenPoints.data();
    auto* marks = &chunk.Marks[std::size_t{s} * SliceSize];
    std::uint32_t* counts = &chunk.Starts[s * chunk.CounterStride] + 1;
    const TBandLayout& layout = chunk.Layout;
    std::fill(counts - 1, counts + layout.Bands(), 0);
    const TPlacement place(scene_);
    const std::int32_t height = canvas_.Height();
    const auto columnsSeen = static_cast<std::uint64_t>(canvas_.Width() + 2 * Reach);
    const auto rowsSeen = static_cast<std::uint64_t>(height + 2 * Reach);
    const std::uint64_t stride = source_.Stride;
    const bool whole = subset_.Stride == 1;
    const std::uint64_t begin = std::uint64_t{chunk.First} + std::uint64_t{s} * SliceSize;
    const std::uint64_t end = std::min<std::uint64_t>(begin + SliceSize, chunk.First + chunk.Count);
    std::uint32_t shown = 0;
    for (std::uint64_t k = begin, i = begin * stride; k < end; ++k, i += stride) {
      const TPoint3D& point = points[i];
      if (copy != nullptr) copy[k] = point;
      const TProjected projected = project_(point);
      if (whole) Store(screen[i], projected.Screen);
      if constexpr (Projection::MayMiss) {
        if (!IsDrawn(projected.Screen)) continue;
      }
      const TPixelPos p = place(projected.Screen);
      if (static_cast<std::uint64_t>(p.X + Reach) >= columnsSeen ||
          static_cast<std::uint64_t>(p.Y + Reach) >= rowsSeen) {
        continue;
      }
      const auto y = static_cast<std::int32_t>(p.Y);
      const std::uint32_t first = FirstBand(layout, y);
      ++counts[first];
      if constexpr (Reach > 0) {
        for (std::uint32_t b = first + 1, last = LastBand(layout, y, height); b <= last; ++b) {
          ++counts[b];
        }
      }
      marks[shown++] = {static_cast<std::int32_t>(p.X), y, colours_(point),
                        MarkDepth<Tracer>(projected.Depth)};
    }
    return shown;
  }

  // Files each of the `shown` marks of slice `s` under every band it reaches, in order.
  void SortByBand(TChunk& chunk, std::uint32_t s, std::uint32_t shown) const {
    const TBandLayout& layout = chunk.Layout;
    const std::uint32_t bands = layout.Bands();
    const std::int32_t height = canvas_.Height();
    std::uint32_t* starts = &chunk.Starts[s * chunk.CounterStride];
    std::uint32_t* cursors = &chunk.Cursors[s * chunk.CounterStride];
    for (std::uint32_t b = 0; b < bands; ++b) starts[b + 1] += starts[b];
    std::copy(starts, starts + bands, cursors);
    const auto* marks = &chunk.Marks[std::size_t{s} * SliceSize];
    auto* byBand = &chunk.ByBand[std::size_t{s} * SliceSize * chunk.SpanMost];
    for (std::uint32_t m = 0; m < shown; ++m) {
      const std::uint32_t first = FirstBand(layout, marks[m].Y);
      byBand[cursors[first]++] = marks[m];
      if constexpr (Reach > 0) {
        for (std::uint32_t b = first + 1, last = LastBand(layout, marks[m].Y, height); b <= last;
             ++b) {
          byBand[cursors[b]++] = marks[m];
        }
      }
    }
  }

  // Every BalanceStep-th mark of the slice, by the picture row nearest its point.
  void CountRows(TChunk& chunk, std::uint32_t s, std::uint32_t shown) const {
    const std::int32_t height = canvas_.Height();
    std::uint32_t* weights = &chunk.Weights[std::size_t{s} * static_cast<std::size_t>(height)];
    std::fill(weights, weights + height, 0);
    const auto* marks = &chunk.Marks[std::size_t{s} * SliceSize];
    for (std::uint32_t m = 0; m < shown; m += BalanceStep) {
      ++weights[std::clamp(marks[m].Y, 0, height - 1)];
    }
  }

  // The band's own canvas clips each mark to its rows exactly as the picture clips it to its
  // border, and its own depths are those of its rows.
  void DrawBand(const TChunk& chunk, std::uint32_t band) {
    const TBandRows rows = chunk.Layout.Rows(band);
    TCanvas canvas(canvas_.Row(rows.First), canvas_.Width(), rows.End - rows.First,
                   canvas_.Stride());
    Tracer tracer(TMarkTarget{canvas, DepthRowsFrom<Tracer>(scene_.Depths, rows.First), span_});
    for (std::uint32_t s = 0; s < chunk.Slices; ++s) {
      const std::uint32_t* starts = &chunk.Starts[s * chunk.CounterStride];
      const auto* byBand = &chunk.ByBand[std::size_t{s} * SliceSize * chunk.SpanMost];
      for (std::uint32_t e = starts[band]; e < starts[band + 1]; ++e) {
        const auto& mark = byBand[e];
        tracer(TPixelPos{mark.X, std::int64_t{mark.Y} - rows.First}, mark.Pixel, mark.Depth);
      }
    }
  }

  TScene& scene_;
  TCanvas& canvas_;
  const Projection& project_;
  const Colours& colours_;
  TMarkSpan span_;
  TPointSubset subset_;
  TSubsetSource source_;
  std::uint32_t bands_;
  bool balance_;
  std::uint32_t chunkSize_;
  TChunk chunks_[2];
};

// The square leaves the colour of the last point given to it in the pen, whether its square
// showed or not; the other tracers leave the pen alone. Where the view may leave points out
// (MayMiss) those were given nothing, and the last point given is the last drawn: found by
// projecting the points again from the end, since a subset leaves no screen entry to read.
template <typename Projection, typename Colours>
void LeavePenAsSequential(const TScene& scene, TCanvas& canvas, const Projection& project,
                          const Colours& colours, TTracerMode mode, TPointSubset subset) {
  if (!MarksSetThePen(mode)) return;
  for (std::uint64_t k = subset.Drawn(); k-- > 0;) {
    const std::uint64_t i = k * subset.Stride;
    if (Projection::MayMiss && !IsDrawn(project(scene.Points[i]).Screen)) continue;
    canvas.SetPenColour(PixelToColour(colours(scene.Points[i])));
    return;
  }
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
                       const TMarkStyle& style, const TPalette& palette, TPointSubset subset,
                       TSubsetSource source, std::uint32_t bands) {
  const bool balance = options.Bands == 0;
  WithColours(options, palette, [&](const auto& colours) {
    WithProjection(scene, subset.Stride > 1, [&](const auto& project) {
      using TProjectionType = std::decay_t<decltype(project)>;
      using TColoursType = std::decay_t<decltype(colours)>;
      WithTracerType(style, [&](auto type) {
        using TTracer = typename decltype(type)::type;
        TBandDrawing<TProjectionType, TColoursType, TTracer>(
            scene, canvas, project, colours, style.Span, subset, source, bands, balance)
            .Run();
      });
      LeavePenAsSequential(scene, canvas, project, colours, options.Tracer, subset);
    });
  });
}

}  // namespace lumivex
