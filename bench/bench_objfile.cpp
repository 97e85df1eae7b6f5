// Loading and saving a full table of 120000 points through real files.
#include <benchmark/benchmark.h>

#include <exception>
#include <memory>
#include <random>
#include <string>

#include "objfile/reader.h"
#include "objfile/writer.h"
#include "tests/support/temp_folder.h"

namespace lumivex {
namespace {

// A folder of its own for the files, removed when the benchmark program ends; without one, the
// reason why none could be made.
struct TBenchFolder {
  std::unique_ptr<test_support::TTempFolder> Folder;
  std::string Why;
};

const TBenchFolder& BenchFolder() {
  // Made once, on the first call, and shared by both benchmarks. The exception is caught inside
  // the initializer, so a failure is kept as well: later calls return the same reason and do not
  // try again.
  static const TBenchFolder made = [] {
    TBenchFolder folder;
    try {
      folder.Folder = std::make_unique<test_support::TTempFolder>("lumivex-bench");
    } catch (const std::exception& error) {
      folder.Why = error.what();
    }
    return folder;
  }();
  return made;
}

// A full table of model-sized coordinates, the same on every run.
const TScene& FullScene() {
  static const std::unique_ptr<TScene> scene = [] {
    auto made = std::make_unique<TScene>();
    std::mt19937 random(20240607);
    std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
    for (std::uint32_t i = 0; i < MaxPoints; ++i) {
      made->Points[i] = {coordinate(random), coordinate(random), coordinate(random), 0};
    }
    // The loop writes the table's entries directly, so the count has to be set separately.
    made->PointCount = MaxPoints;
    return made;
  }();
  return *scene;
}

void BM_LoadObjectFile(benchmark::State& state) {
  const TBenchFolder& folder = BenchFolder();
  if (!folder.Folder) return state.SkipWithError(folder.Why.c_str());
  const std::string path = folder.Folder->File("Load.O3D");
  // The file to load is written here, before the timing, by the same writer that BM_SaveObjectFile
  // measures.
  if (!SaveObjectFile(FullScene(), path).Saved) {
    return state.SkipWithError("could not write the file");
  }
  // One scene serves every iteration, so its allocation is not timed and each load goes into the
  // table the last one used.
  auto scene = std::make_unique<TScene>();
  for (auto _ : state) {
    const TLoadResult result = LoadObjectFile(*scene, path, 250);
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(scene->Points.data());
  }
  // An item is a point, so ten iterations count 1,200,000 items.
  state.SetItemsProcessed(state.iterations() * MaxPoints);
}
BENCHMARK(BM_LoadObjectFile)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_SaveObjectFile(benchmark::State& state) {
  const TBenchFolder& folder = BenchFolder();
  if (!folder.Folder) return state.SkipWithError(folder.Why.c_str());
  const std::string path = folder.Folder->File("Objet.O3D");
  // Fetched before the loop because the first call generates every random point, which would
  // otherwise be timed as saving.
  const TScene& scene = FullScene();
  for (auto _ : state) {
    // Every iteration saves to the same path, so only the first can find no file there.
    const TSaveResult result = SaveObjectFile(scene, path);
    if (!result.Saved) state.SkipWithError("save failed");
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations() * MaxPoints);
}
BENCHMARK(BM_SaveObjectFile)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace lumivex
