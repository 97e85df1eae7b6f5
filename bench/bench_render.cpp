// The drawing path at the size of the window as laid out (636 x 600): the background, a redraw
// of curve-like and scattered point sets with each tracer, a scan-sized table on every core and
// on one, still and moving, the random cubes, the table rotation, the rounding of the projection
// against the plain nearbyint, one tick of the combined automatic rotation (three turns, three
// redraws with squares), and one step of a drag over the picture. Then the picture grown to
// 1920 x 1080: a redraw after a resize, a big table in perspective with hidden points, and a drag
// step of a big table on one core.
#include <benchmark/benchmark.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "render/background.h"
#include "render/motion_subset.h"
#include "render/renderer.h"
#include "scene/geometry.h"
#include "scene/picture_size.h"
#include "scene/set_rotation.h"
#include "scene/set_shape.h"
#include "scene/view_rules.h"

namespace lumivex {
namespace {

constexpr std::int32_t Width = 636;
constexpr std::int32_t Height = 600;
constexpr std::int32_t Angle45 = 5;  // index of "45" in the angle list

// A scene of the window's size and the buffer it draws into.
struct TBench {
  TBench()
      : scene(std::make_unique<TScene>()),
        pixels(Width * Height),
        canvas(pixels.data(), Width, Height, Width) {
    InitScene(*scene, Width, Height);
    scene->Zoom = 1.0;
  }
  std::unique_ptr<TScene> scene;
  std::vector<std::uint32_t> pixels;
  TCanvas canvas;
};

// A helix of twenty turns about Z that fills most of the picture, hues counting 0..360 along it
// like a curve's.
void FillHelix(TScene& scene, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) {
    const double share = static_cast<double>(i) / count;
    const double t = 20.0 * 6.283185307179586 * share;
    scene.Points[i] = {200.0 * std::cos(t), 200.0 * std::sin(t), -100.0 + 200.0 * share,
                       static_cast<std::int32_t>(i % HueCycle)};
  }
  scene.PointCount = count;
  scene.ShapeKind = skPoints;
}

// Points with offsets spread uniformly over the whole picture (scene angle 0, Z 0).
void FillScattered(TScene& scene, std::uint32_t count) {
  std::mt19937 random(20261222);
  std::uniform_real_distribution<double> x(-318.0, 318.0);
  std::uniform_real_distribution<double> y(-300.0, 300.0);
  for (std::uint32_t i = 0; i < count; ++i) {
    scene.Points[i] = {x(random), y(random), 0.0, static_cast<std::int32_t>(i % HueCycle)};
  }
  scene.PointCount = count;
  scene.ShapeKind = skPoints;
}

// A random cloud that stays on the picture whichever way it is turned.
void FillCloud(TScene& scene, std::uint32_t count) {
  std::mt19937 random(4242);
  std::uniform_real_distribution<double> c(-170.0, 170.0);
  for (std::uint32_t i = 0; i < count; ++i) {
    scene.Points[i] = {c(random), c(random), c(random), static_cast<std::int32_t>(i % HueCycle)};
  }
  scene.PointCount = count;
  scene.ShapeKind = skPoints;
}

// 100 cubes of side 10 at random whole offsets within +-150, eight corners each, hues in turn.
void FillCubes(TScene& scene) {
  std::mt19937 random(99);
  std::uniform_int_distribution<int> offset(-150, 150);
  const std::int32_t hues[] = {240, 0, 120, 300};
  std::uint32_t n = 0;
  for (int cube = 0; cube < 100; ++cube) {
    const double x = offset(random), y = offset(random), z = offset(random);
    const std::int32_t hue = hues[cube % 4];
    const double s = 10.0;
    const TPoint3D corners[8] = {{x, y, z, hue},
                                 {x + s, y, z, hue},
                                 {x + s, y + s, z, hue},
                                 {x, y + s, z, hue},
                                 {x, y, z + s, hue},
                                 {x + s, y, z + s, hue},
                                 {x + s, y + s, z + s, hue},
                                 {x, y + s, z + s, hue}};
    for (const TPoint3D& p : corners) scene.Points[n++] = p;
  }
  scene.PointCount = n;
  scene.ShapeKind = skCubes;
}

void BM_DrawBackground(benchmark::State& state) {
  TBench b;
  for (auto _ : state) {
    DrawBackground(*b.scene, b.canvas, Angle45);
    benchmark::DoNotOptimize(b.pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawBackground)->Unit(benchmark::kMillisecond);

void DrawRepeatedly(benchmark::State& state, TBench& b, std::int32_t angleIndex) {
  const TDrawOptions options{false, true, static_cast<TTracerMode>(state.range(1)), angleIndex};
  for (auto _ : state) {
    DrawScene(*b.scene, b.canvas, options);
    benchmark::DoNotOptimize(b.pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * b.scene->PointCount);
}

// Args: point count, tracer (1 one pixel, 2 four pixels, 3 square).
void BM_DrawCurve(benchmark::State& state) {
  TBench b;
  FillHelix(*b.scene, static_cast<std::uint32_t>(state.range(0)));
  DrawRepeatedly(state, b, Angle45);
}
BENCHMARK(BM_DrawCurve)
    ->ArgsProduct({{6284, 12567, 120000}, {tmOnePoint, tmFourPoints, tmRectangle}})
    ->ArgNames({"points", "tracer"})
    ->Unit(benchmark::kMillisecond);

void BM_DrawScattered(benchmark::State& state) {
  TBench b;
  FillScattered(*b.scene, static_cast<std::uint32_t>(state.range(0)));
  DrawRepeatedly(state, b, 0);
}
BENCHMARK(BM_DrawScattered)
    ->ArgsProduct({{120000}, {tmOnePoint, tmFourPoints, tmRectangle}})
    ->ArgNames({"points", "tracer"})
    ->Unit(benchmark::kMillisecond);

void BM_DrawCubes(benchmark::State& state) {
  TBench b;
  FillCubes(*b.scene);
  const TDrawOptions options{false, true, tmRectangle, Angle45};
  for (auto _ : state) {
    DrawScene(*b.scene, b.canvas, options);
    benchmark::DoNotOptimize(b.pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawCubes)->Unit(benchmark::kMillisecond);

void BM_RotateTable(benchmark::State& state) {
  TBench b;
  FillCloud(*b.scene, MaxPoints);
  for (auto _ : state) {
    RotateTable(*b.scene, static_cast<TAxis>(state.range(0)), MinusOneDegree);
    benchmark::DoNotOptimize(b.scene->Points.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * MaxPoints);
}
BENCHMARK(BM_RotateTable)->Arg(axX)->Arg(axY)->Arg(axZ)->Unit(benchmark::kMillisecond);

// The rounding of a redraw: two per point of a full table. Arg 0 is RoundToInt32's shift, arg 1
// the plain nearbyint it stands in for (same clamping, same integers).
std::int32_t RoundByNearbyint(double value) {
  constexpr double lo = std::numeric_limits<std::int32_t>::min();
  constexpr double hi = std::numeric_limits<std::int32_t>::max();
  if (!(value >= lo)) value = lo;
  if (value > hi) value = hi;
  return static_cast<std::int32_t>(std::nearbyint(value));
}

void BM_RoundToInt32(benchmark::State& state) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> offset(-2000.0, 2000.0);
  std::vector<double> values(2 * MaxPoints);
  for (double& v : values) v = offset(random);
  const bool plain = state.range(0) == 1;
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (const double v : values) sum += plain ? RoundByNearbyint(v) : RoundToInt32(v);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_RoundToInt32)->Arg(0)->Arg(1)->ArgName("nearbyint")->Unit(benchmark::kMillisecond);

// One tick of the combined rotation: about X, Y and Z in turn, each followed by a full redraw.
void BM_CombinedRotationTick(benchmark::State& state) {
  TBench b;
  FillCloud(*b.scene, MaxPoints);
  const TDrawOptions options{false, true, tmRectangle, Angle45};
  for (auto _ : state) {
    for (const TAxis axis : {axX, axY, axZ}) {
      RotateTable(*b.scene, axis, MinusOneDegree);
      DrawScene(*b.scene, b.canvas, options);
    }
    benchmark::DoNotOptimize(b.pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CombinedRotationTick)->Unit(benchmark::kMillisecond);

// One step of a drag at 120,000 squares: the moves gathered since the last step (here 3 pixels
// right and 2 up, as a brisk pointer gives at 60 moves a second) turned about Y then X, then one
// full redraw. Under 16.7 ms a step, the picture keeps up with a pointer at 60 moves a second.
void BM_DragStep(benchmark::State& state) {
  TBench b;
  FillCloud(*b.scene, MaxPoints);
  const TDrawOptions options{false, true, static_cast<TTracerMode>(state.range(0)), Angle45};
  for (auto _ : state) {
    TDragMotion motion;
    AddDragMove(motion, 3, -2, false);
    TurnTableByDrag(*b.scene, DragTurn(motion));
    DrawScene(*b.scene, b.canvas, options);
    benchmark::DoNotOptimize(b.pixels.data());
    benchmark::ClobberMemory();
  }
  state.counters["steps_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DragStep)
    ->Arg(tmOnePoint)
    ->Arg(tmRectangle)
    ->ArgName("tracer")
    ->Unit(benchmark::kMillisecond);

// A scan-sized table of `count` points, its screen table as big, in a bench of any picture.
template <typename TAnyBench>
void FillBigCloud(TAnyBench& b, std::uint32_t count) {
  b.scene->Points.resize(count);
  b.scene->ScreenPoints.resize(count);
  FillCloud(*b.scene, count);
}

// One step of a drag of a big table as the window makes it: the turn kept in the pending
// rotation, then the picture drawn.
template <typename TAnyBench>
void BigDragStep(TAnyBench& b, const TDrawOptions& options) {
  TDragMotion motion;
  AddDragMove(motion, 3, -2, false);
  TurnSetByDrag(*b.scene, DragTurn(motion), TMotion::Moving);
  DrawScene(*b.scene, b.canvas, options);
  benchmark::DoNotOptimize(b.pixels.data());
  benchmark::ClobberMemory();
}

// The seconds of a whole drawing, the median of five: on a busy machine a single drawing may
// take twice its time, and the budget with it would halve the points of every step.
double MedianWholeDrawing(TBench& b, const TDrawOptions& options) {
  std::array<double, 5> seconds{};
  for (double& s : seconds) {
    const auto start = std::chrono::steady_clock::now();
    DrawScene(*b.scene, b.canvas, options);
    s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  std::nth_element(seconds.begin(), seconds.begin() + 2, seconds.end());
  return seconds[2];
}

// The same step of a scan-sized table on one core, as the window makes it: the turn kept in the
// pending rotation, and the picture drawn as the motion subset whose budget one whole drawing of
// the table (the median of five, timed before the steps, at 60 frames a second) gives. Arg: points.
void BM_DragStepBig(benchmark::State& state) {
  TBench b;
  const auto count = static_cast<std::uint32_t>(state.range(0));
  FillBigCloud(b, count);
  TDrawOptions options{false, true, tmOnePoint, Angle45};
  tbb::task_arena arena(1);
  arena.execute([&] {
    options.MotionBudget = MotionBudget(count, MedianWholeDrawing(b, options), 1.0 / 60.0);
    for (auto _ : state) {
      BigDragStep(b, options);
    }
  });
  state.counters["budget"] = options.MotionBudget;
}
BENCHMARK(BM_DragStepBig)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The drag step of BM_DragStepBig at a fixed stride, so that variants of the drawing compare at
// the same number of points whatever one whole drawing took. Args: points, stride.
void BM_DragStepStride(benchmark::State& state) {
  TBench b;
  const auto count = static_cast<std::uint32_t>(state.range(0));
  const auto stride = static_cast<std::uint32_t>(state.range(1));
  FillBigCloud(b, count);
  TDrawOptions options{false, true, tmOnePoint, Angle45};
  options.MotionBudget = (count + stride - 1) / stride;
  tbb::task_arena arena(1);
  arena.execute([&] {
    for (auto _ : state) {
      BigDragStep(b, options);
    }
  });
  state.SetItemsProcessed(state.iterations() * (count / stride));
}
BENCHMARK(BM_DragStepStride)
    ->ArgsProduct({{10000000}, {2, 3, 4, 6}})
    ->ArgNames({"", "stride"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The first step of a motion of BM_DragStepBig's table after a whole drawing at rest, at a fixed
// stride on one core: the step that copies the points it draws for the steps after it (the whole
// drawing before it, untimed, lets the copy go). Args: points, stride.
void BM_DragFirstStep(benchmark::State& state) {
  TBench b;
  const auto count = static_cast<std::uint32_t>(state.range(0));
  const auto stride = static_cast<std::uint32_t>(state.range(1));
  FillBigCloud(b, count);
  TDrawOptions still{false, true, tmOnePoint, Angle45};
  TDrawOptions moving = still;
  moving.MotionBudget = (count + stride - 1) / stride;
  tbb::task_arena arena(1);
  arena.execute([&] {
    for (auto _ : state) {
      state.PauseTiming();
      DrawScene(*b.scene, b.canvas, still);
      state.ResumeTiming();
      BigDragStep(b, moving);
    }
  });
}
BENCHMARK(BM_DragFirstStep)
    ->ArgsProduct({{10000000}, {3, 4}})
    ->ArgNames({"", "stride"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A scan-sized table drawn on every core and, in a task arena of one thread, on one core: the
// random cloud at 45 degrees, with one pixel or squares. Args: points, tracer, one core (0/1).
void BM_DrawScene(benchmark::State& state) {
  TBench b;
  const auto count = static_cast<std::uint32_t>(state.range(0));
  FillBigCloud(b, count);
  TDrawOptions options{false, true, static_cast<TTracerMode>(state.range(1)), Angle45};
  tbb::task_arena arena(state.range(2) == 1 ? 1 : tbb::task_arena::automatic);
  arena.execute([&] {
    for (auto _ : state) {
      DrawScene(*b.scene, b.canvas, options);
      benchmark::DoNotOptimize(b.pixels.data());
      benchmark::ClobberMemory();
    }
  });
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DrawScene)
    ->ArgsProduct({{10000000}, {tmOnePoint, tmRectangle}, {0, 1}})
    ->ArgNames({"", "tracer", "one_core"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same table while it moves: shown through a pending rotation, and drawn whole or as the
// subset of a budget of 1,000,000 points. Args: points, budget (0: every point).
void BM_DrawSceneTurned(benchmark::State& state) {
  TBench b;
  const auto count = static_cast<std::uint32_t>(state.range(0));
  FillBigCloud(b, count);
  b.scene->PendingRotation.M = {{{0.36, 0.48, -0.8}, {-0.8, 0.6, 0.0}, {0.48, 0.64, 0.6}}};
  TDrawOptions options{false, true, tmOnePoint, Angle45};
  options.MotionBudget = static_cast<std::uint32_t>(state.range(1));
  for (auto _ : state) {
    DrawScene(*b.scene, b.canvas, options);
    benchmark::DoNotOptimize(b.pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DrawSceneTurned)
    ->ArgsProduct({{10000000}, {0, 1000000}})
    ->ArgNames({"", "budget"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A scene and its buffer at the size of a maximised window on a 1920 x 1080 screen: the picture
// grown to the screen's size (PictureSize caps it at 8192 a side, far above).
constexpr TPictureSize Wide{1920, 1080};

struct TWideBench {
  explicit TWideBench(std::uint32_t count)
      : scene(std::make_unique<TScene>()),
        pixels(static_cast<std::size_t>(Wide.Width) * Wide.Height),
        canvas(pixels.data(), Wide.Width, Wide.Height, Wide.Width) {
    if (count > MaxPoints) {
      scene->Points.resize(count);
      scene->ScreenPoints.resize(count);
    }
    InitScene(*scene, Wide.Width, Wide.Height);
    FillCloud(*scene, count);
    scene->Zoom = 2.5;  // the cloud over most of the picture's height, as a fit leaves it
  }
  std::unique_ptr<TScene> scene;
  std::vector<std::uint32_t> pixels;
  TCanvas canvas;
};

// What a resize of the window to the screen's size redraws: the geometry read again, then the
// background and the 120,000 squares of a shape's table on the new picture.
void BM_ResizeRedraw(benchmark::State& state) {
  TWideBench b(MaxPoints);
  const TDrawOptions options{false, true, tmRectangle, Angle45};
  for (auto _ : state) {
    SetPictureGeometry(*b.scene, Wide);
    DrawScene(*b.scene, b.canvas, options);
    benchmark::DoNotOptimize(b.pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * MaxPoints);
}
BENCHMARK(BM_ResizeRedraw)->Unit(benchmark::kMillisecond);

// A scan-sized table in perspective with the hidden points hidden, one pixel a point, on the
// screen-sized picture: the depths cleared and tested at every drawing. Every core the arena
// has (one under taskset -c N). Arg: points.
void BM_DrawPerspectiveDepth(benchmark::State& state) {
  TWideBench b(static_cast<std::uint32_t>(state.range(0)));
  b.scene->View.Kind = TViewKind::Perspective;
  b.scene->View.HideHidden = true;
  SetShapeOf(*b.scene);  // found once per table, not per drawing
  const TDrawOptions options{false, true, tmOnePoint, Angle45};
  for (auto _ : state) {
    DrawScene(*b.scene, b.canvas, options);
    benchmark::DoNotOptimize(b.pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DrawPerspectiveDepth)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One step of a drag of a scan-sized table on the screen-sized picture, on one core, as the
// window makes it: the turn kept in the pending rotation, and the picture drawn whole, or as the
// motion subset if one whole drawing (timed before the steps) takes longer than a frame at 60
// frames a second. Under 16.7 ms a step keeps up with the screen. Args: points, view (0 the
// oblique view, 1 perspective with hidden points hidden).
void BM_DragStepWide(benchmark::State& state) {
  const auto count = static_cast<std::uint32_t>(state.range(0));
  TWideBench b(count);
  if (state.range(1) == 1) {
    b.scene->View.Kind = TViewKind::Perspective;
    b.scene->View.HideHidden = true;
  }
  SetShapeOf(*b.scene);
  TDrawOptions options{false, true, tmOnePoint, Angle45};
  tbb::task_arena arena(1);
  arena.execute([&] {
    const auto start = std::chrono::steady_clock::now();
    DrawScene(*b.scene, b.canvas, options);
    const std::chrono::duration<double> whole = std::chrono::steady_clock::now() - start;
    if (whole.count() > 1.0 / 60.0)
      options.MotionBudget = MotionBudget(count, whole.count(), 1.0 / 60.0);
    for (auto _ : state) {
      BigDragStep(b, options);
    }
  });
  state.counters["budget"] = options.MotionBudget;
}
BENCHMARK(BM_DragStepWide)
    ->ArgsProduct({{1000000}, {0, 1}})
    ->ArgNames({"", "perspective_hidden"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace lumivex
