// Arbitrary point tables drawn into a 636 x 600 canvas: any doubles (infinities and NaN
// included), any zoom, every scene angle, tracer, colour and tracing option, points and cubes,
// either view with or without hidden points, every point size, any pan the view rules allow and
// both guides. Nothing may write outside the image or be undefined.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "render/renderer.h"
#include "scene/pan.h"
#include "scene/scene_state.h"

namespace {

constexpr std::int32_t Width = 636;
constexpr std::int32_t Height = 600;
constexpr std::uint32_t MaxFuzzPoints = 4096;

class TByteReader {
 public:
  TByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  template <typename T>
  T Take() {
    T value{};
    const std::size_t n = size_ - pos_ < sizeof(T) ? size_ - pos_ : sizeof(T);
    if (n > 0) std::memcpy(&value, data_ + pos_, n);  // an empty input has no buffer at all
    pos_ += n;
    return value;
  }
  bool Empty() const { return pos_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

lumivex::TScene& FuzzScene() {
  static lumivex::TScene scene;
  return scene;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::vector<std::uint32_t> pixels(Width * Height);
  lumivex::TScene& scene = FuzzScene();
  lumivex::InitScene(scene, Width, Height);
  TByteReader bytes(data, size);

  scene.Zoom = bytes.Take<double>();
  scene.SceneAngle = bytes.Take<double>();
  scene.Saturation = bytes.Take<std::int32_t>();
  scene.Luminance = bytes.Take<std::int32_t>();
  const auto flags = bytes.Take<std::uint8_t>();
  scene.ShapeKind = (flags & 1) ? lumivex::skCubes : lumivex::skPoints;
  lumivex::TDrawOptions options;
  options.Trace = (flags & 2) != 0;
  options.Rgb = (flags & 4) != 0;
  options.Tracer = static_cast<lumivex::TTracerMode>(1 + (flags >> 3) % 3);
  options.AngleIndex = bytes.Take<std::int8_t>();
  const auto view = bytes.Take<std::uint8_t>();
  scene.View.Kind = (view & 1) ? lumivex::TViewKind::Perspective : lumivex::TViewKind::Oblique;
  scene.View.HideHidden = (view & 2) != 0;
  scene.View.PointSize = (view >> 2) & 15;  // 0 to 15: the renderer holds it to 1..9
  scene.View.Axes = (view & 64) != 0;
  scene.View.Box = (view & 128) != 0;
  scene.Pan = {
      std::clamp<std::int64_t>(bytes.Take<std::int64_t>(), -lumivex::PanLimit, lumivex::PanLimit),
      std::clamp<std::int64_t>(bytes.Take<std::int64_t>(), -lumivex::PanLimit, lumivex::PanLimit)};

  scene.PointCount = 0;
  while (!bytes.Empty() && scene.PointCount < MaxFuzzPoints) {
    lumivex::TPoint3D& p = scene.Points[scene.PointCount++];
    p.X = bytes.Take<double>();
    p.Y = bytes.Take<double>();
    p.Z = bytes.Take<double>();
    p.Hue = bytes.Take<std::int32_t>();
  }

  // A new table: its eye distance and box are found again.
  lumivex::ResetTableFacts(scene);
  lumivex::TCanvas canvas(pixels.data(), Width, Height, Width);
  lumivex::DrawScene(scene, canvas, options);
  return 0;
}
