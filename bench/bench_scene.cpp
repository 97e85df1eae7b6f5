// The set's rotation at the size of the largest table an opened file may bring (10,000,000
// points here): one drag step while the set moves, which only composes the step into the pending
// and total rotations, and the settling that turns the whole table once the motion stops, on
// one core and on every core. The still turn of the buttons on the same table, for comparison;
// the pick of a click over it.
#include <benchmark/benchmark.h>
#include <tbb/global_control.h>
#include <tbb/info.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "render/pick.h"
#include "scene/picture_size.h"
#include "scene/rotation_matrix.h"
#include "scene/set_rotation.h"
#include "scene/view_rules.h"

namespace lumivex {
namespace {

// A random cloud of `count` points in use.
std::unique_ptr<TScene> CloudScene(std::uint32_t count) {
  auto scene = std::make_unique<TScene>();
  scene->Points.resize(count);
  std::mt19937 random(4242);
  std::uniform_real_distribution<double> c(-170.0, 170.0);
  for (std::uint32_t i = 0; i < count; ++i) {
    scene->Points[i] = {c(random), c(random), c(random), static_cast<std::int32_t>(i % HueCycle)};
  }
  scene->PointCount = count;
  return scene;
}

// Arg 1 of the walks: 1 for one core, 0 for every core the pool has.
std::optional<tbb::global_control> Cores(std::int64_t cores) {
  if (cores == 0) return std::nullopt;
  return std::make_optional<tbb::global_control>(tbb::global_control::max_allowed_parallelism,
                                                 static_cast<std::size_t>(cores));
}

void SetCounters(benchmark::State& state, std::uint32_t count) {
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
  state.SetLabel(state.range(1) == 0 ? std::to_string(tbb::info::default_concurrency()) + " cores"
                                     : "1 core");
}

// One step of a drag (3 pixels right and 2 up) over a moving big table: the table is left as it
// is, the step only goes into the rotations. What the renderer then does is its own benchmark.
void BM_DragStep(benchmark::State& state) {
  const auto scene = CloudScene(static_cast<std::uint32_t>(state.range(0)));
  TDragMotion motion;
  AddDragMove(motion, 3, -2, false);
  const TDragTurn turn = DragTurn(motion);
  for (auto _ : state) {
    TurnSetByDrag(*scene, turn, TMotion::Moving);
    benchmark::DoNotOptimize(scene->PendingRotation);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DragStep)->Arg(10'000'000)->Unit(benchmark::kMicrosecond);

// The table turned by a pending rotation of a few drag steps, once the motion stops.
void BM_SettlePendingRotation(benchmark::State& state) {
  const auto count = static_cast<std::uint32_t>(state.range(0));
  const auto scene = CloudScene(count);
  const TRotation pending = Compose(AxisRotation(axX, 0.05), AxisRotation(axY, -0.08));
  const auto cores = Cores(state.range(1));
  for (auto _ : state) {
    scene->PendingRotation = pending;
    SettlePendingRotation(*scene);
    benchmark::DoNotOptimize(scene->Points.data());
    benchmark::ClobberMemory();
  }
  SetCounters(state, count);
}
BENCHMARK(BM_SettlePendingRotation)
    ->Args({10'000'000, 1})
    ->Args({10'000'000, 0})
    ->ArgNames({"points", "cores"})
    ->Unit(benchmark::kMillisecond);

// One degree step of the buttons on the same table: turned at once, about one axis.
void BM_StillTurn(benchmark::State& state) {
  const auto count = static_cast<std::uint32_t>(state.range(0));
  const auto scene = CloudScene(count);
  const auto cores = Cores(state.range(1));
  for (auto _ : state) {
    TurnSet(*scene, axX, MinusOneDegree, TMotion::Still);
    benchmark::DoNotOptimize(scene->Points.data());
    benchmark::ClobberMemory();
  }
  SetCounters(state, count);
}
BENCHMARK(BM_StillTurn)
    ->Args({10'000'000, 1})
    ->Args({10'000'000, 0})
    ->ArgNames({"points", "cores"})
    ->Unit(benchmark::kMillisecond);

// One click's pick over the largest table, as the last drawing left its screen points in an
// 800 x 600 picture: the walk over every point drawn, with the depth test off (arg 1 = 0) or on.
void BM_PickPoint(benchmark::State& state) {
  const auto count = static_cast<std::uint32_t>(state.range(0));
  const std::unique_ptr<TScene> scene = CloudScene(count);
  SetPictureGeometry(*scene, {800, 600});
  scene->ScreenPoints.resize(count);
  std::mt19937 random(2424);
  std::uniform_int_distribution<std::int32_t> offset(-300, 300);
  for (TScreenPoint& point : scene->ScreenPoints) point = {offset(random), offset(random)};
  scene->View.HideHidden = state.range(1) != 0;
  TDrawOptions options;
  options.Tracer = tmRectangle;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PickPoint(*scene, options, {400, 300}));
  }
}
BENCHMARK(BM_PickPoint)
    ->Args({10'000'000, 0})
    ->Args({10'000'000, 1})
    ->ArgNames({"points", "depth"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumivex
