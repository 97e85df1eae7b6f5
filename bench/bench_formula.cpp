// The knot written as formulas (12,567 samples): parsing the three formulas, checking each at
// t = de and evaluating every sample into a table, then the whole filling of a scene as
// « Tracer » does it (a table made for the curve, centred and fitted). On one core: the
// evaluation is sequential, and the pool is held to one thread for the fit.
#include <benchmark/benchmark.h>
#include <tbb/global_control.h>

#include <memory>
#include <vector>

#include "formula/curve_examples.h"

namespace lumivex {
namespace {

const TFormulaCurve& Knot() {
  for (const TCurveExample& example : CurveExamples())
    if (example.Curve == TCurve::Knot) return example.Formulas;
  return CurveExamples().front().Formulas;
}

void BM_ParseFormulaCurve(benchmark::State& state) {
  const tbb::global_control oneCore(tbb::global_control::max_allowed_parallelism, 1);
  const TFormulaCurve& knot = Knot();
  std::vector<TPoint3D> points(12567);
  for (auto _ : state) {
    const TCheckedCurve checked = CheckCurve(knot, MaxPoints);
    const TSampled sampled = SampleCurve(checked, knot.Range, points);
    benchmark::DoNotOptimize(sampled);
    benchmark::DoNotOptimize(points.data());
  }
  state.SetItemsProcessed(state.iterations() * 12567);
  state.SetLabel("1 core");
}
BENCHMARK(BM_ParseFormulaCurve)->Unit(benchmark::kMillisecond);

void BM_LoadFormulaCurve(benchmark::State& state) {
  const tbb::global_control oneCore(tbb::global_control::max_allowed_parallelism, 1);
  auto scene = std::make_unique<TScene>();
  InitScene(*scene, 636, 600);
  for (auto _ : state) {
    const TCurveLoad load = LoadFormulaCurve(*scene, Knot(), MaxPoints, 0);
    benchmark::DoNotOptimize(load);
  }
  state.SetItemsProcessed(state.iterations() * 12567);
  state.SetLabel("1 core");
}
BENCHMARK(BM_LoadFormulaCurve)->Unit(benchmark::kMillisecond);

// The knot's formulas over a range a thousand times as fine: 12,566,371 samples, evaluated on
// every core in runs with formulas of their own. Arg: the runs (1 is the sequential sampling).
void BM_SampleBigCurve(benchmark::State& state) {
  TFormulaCurve knot = Knot();
  knot.Range.Step /= 1000.0;
  const TCheckedCurve checked = CheckCurve(knot, 50'000'000);
  std::vector<TPoint3D> points(checked.Samples);
  for (auto _ : state) {
    const TSampled sampled =
        SampleCurve(checked, knot.Range, points, static_cast<std::uint32_t>(state.range(0)));
    benchmark::DoNotOptimize(sampled);
    benchmark::DoNotOptimize(points.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(checked.Samples));
}
BENCHMARK(BM_SampleBigCurve)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace lumivex
