// Arbitrary bytes as a whole object file: splitting, number syntax and conversion, capacity and
// hues must hold for any input.
#include <cstdint>
#include <cstdlib>

#include "fuzz/point_fuzz.h"
#include "objfile/reader.h"

namespace {

lumivex::TScene& FuzzScene() {
  static lumivex::TScene scene;  // the tables are large: allocated once, as in the program
  return scene;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lumivex::TScene& scene = FuzzScene();
  scene.PointCount = 0;
  const lumivex::fuzz::TMemoryFile file(data, size);
  const lumivex::TLoadResult result = lumivex::ReadObjectFile(scene, file.Fd);
  Check(result.Outcome == lumivex::TLoadOutcome::Loaded);
  const std::uint64_t vertexLines = result.VertexLines;

  Check(scene.PointCount <= lumivex::MaxPoints);
  Check(scene.PointCount == (vertexLines < lumivex::MaxPoints ? vertexLines : lumivex::MaxPoints));
  for (std::uint32_t i = 0; i < scene.PointCount; ++i) {
    Check(scene.Points[i].Hue == static_cast<std::int32_t>(i % lumivex::HueCycle));
  }
  return 0;
}
