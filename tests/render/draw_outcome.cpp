/*
 * Builds reproducible random scenes, draws them into picture buffers of its own and compares what
 * two drawings leave. A scene must be sized before it is filled, because the fill reads its
 * extents and point count, and sorting comes after the fill. Each drawing gets a new picture but
 * works on the caller's scene, so whatever the scene keeps carries over to the next drawing.
 */
#include "tests/render/draw_outcome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

namespace lumivex {

// Negative sizes are clamped to an empty buffer; 101 x 75 takes 104 * 75 = 7800 pixels. Pixels
// must stay declared before Canvas, which takes its address.
TPicture::TPicture(std::int32_t width, std::int32_t height)
    : Pixels(static_cast<std::size_t>(std::max(width + 3, 0)) * std::max(height, 0)),
      Canvas(Pixels.data(), width, height, width + 3) {
  for (std::size_t k = 0; k < Pixels.size(); ++k) {
    // The product is cut to its low 32 bits and the top byte forced to FF: k = 1 gives 0xFF3779B1.
    Pixels[k] = 0xFF000000u | static_cast<std::uint32_t>(k * 2654435761u);
  }
}

std::unique_ptr<TScene> SceneFor(std::uint32_t count, std::int32_t width, std::int32_t height) {
  auto scene = std::make_unique<TScene>();
  if (count > MaxPoints) {
    scene->Points.resize(count);
    scene->ScreenPoints.resize(count);
  }
  InitScene(*scene, width, height);
  scene->Zoom = 1.0;
  scene->PointCount = count;
  return scene;
}

void FillRandom(TScene& scene, std::uint32_t seed) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  std::mt19937 random(seed);
  const double halfWidth = scene.MaxX / 2.0 + 6.0;
  const double halfHeight = scene.MaxY / 2.0 + 6.0;
  std::uniform_real_distribution<double> x(-halfWidth, halfWidth);
  std::uniform_real_distribution<double> y(-halfHeight, halfHeight);
  std::uniform_real_distribution<double> z(-8.0, 8.0);
  std::uniform_int_distribution<std::int32_t> hue(-3, 363);
  std::uniform_int_distribution<int> byte(0, 255);
  const TPoint3D odd[] = {{1e300, 0, 0}, {0, -1e300, 0}, {inf, inf, 0}, {nan, 0, 0}, {0, 0, -inf}};
  for (std::uint32_t i = 0; i < scene.PointCount; ++i) {
    TPoint3D& p = scene.Points[i];
    // Index 996 takes odd[0], 1993 odd[1], and 5981 odd[0] again; a table under 997 points gets
    // none.
    p = i % 997 == 996 ? odd[i / 997 % 5] : TPoint3D{x(random), y(random), z(random)};
    p.Hue = hue(random);
    p.Red = static_cast<std::uint8_t>(byte(random));
    p.Green = static_cast<std::uint8_t>(byte(random));
    p.Blue = static_cast<std::uint8_t>(byte(random));
    p.Shade = static_cast<std::uint8_t>(byte(random));
  }
}

void OrderAsAScan(TScene& scene) {
  // The odd points hold NaN in X only, so comparing Y stays a valid ordering for the sort.
  std::sort(scene.Points.begin(), scene.Points.begin() + scene.PointCount,
            [](const TPoint3D& a, const TPoint3D& b) { return a.Y > b.Y; });
}

TDrawOptions Options(TTracerMode tracer, std::uint32_t bands, bool trace) {
  TDrawOptions options;
  options.Trace = trace;
  options.Tracer = tracer;
  options.AngleIndex = Angle45;
  options.Bands = bands;
  return options;
}

TOutcome DrawOnce(TScene& scene, std::int32_t width, std::int32_t height,
                  const TDrawOptions& options) {
  TPicture picture(width, height);
  // The whole table is reset, though only the entries in use are returned.
  std::fill(scene.ScreenPoints.begin(), scene.ScreenPoints.end(), Untouched);
  DrawScene(scene, picture.Canvas, options);
  const auto inUse = scene.ScreenPoints.begin() + scene.PointCount;
  return {picture.Pixels, {scene.ScreenPoints.begin(), inUse}, picture.Canvas.PenColour()};
}

// The outcomes are compared whole first: a run that passes walks no picture in the test.
void ExpectSameOutcome(const TOutcome& got, const TOutcome& expected) {
  EXPECT_EQ(got.Pen, expected.Pen);
  // The three spare pixels of each row are compared too, so a write past the picture's width
  // shows.
  if (got.Pixels != expected.Pixels) {
    std::size_t differ = 0;
    for (std::size_t k = 0; k < got.Pixels.size(); ++k) {
      differ += got.Pixels[k] != expected.Pixels[k];
    }
    ADD_FAILURE() << differ << " pixels differ";
  }
  if (got.Screen != expected.Screen) {
    std::size_t differ = 0;
    for (std::size_t k = 0; k < std::min(got.Screen.size(), expected.Screen.size()); ++k) {
      differ += !(got.Screen[k] == expected.Screen[k]);
    }
    ADD_FAILURE() << differ << " screen entries differ";
  }
}

}  // namespace lumivex
