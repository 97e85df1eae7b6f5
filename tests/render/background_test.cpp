/*
 * Draws backgrounds into plain pixel buffers, then checks the angle left in the scene and the
 * pixels painted. Each test runs InitScene before DrawBackground, because the limits and the
 * centre come from the scene and not from the canvas. ExpectedBackground works out the same
 * picture one pixel at a time from those fields, so whole buffers can be compared, padding
 * included. The sizes cover a scene that matches its bitmap, one that is smaller and one that is
 * far wider.
 */
#include "render/background.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace lumivex {
namespace {

constexpr std::int32_t Width = 636;
constexpr std::int32_t Height = 600;

struct TAngleCase {
  std::int32_t Index;
  std::int32_t Degrees;
};

TEST(DrawBackground, TakesTheSceneAngleFromTheListIndex) {
  // The list goes up in tens except for 45 at index 5, so later entries lag by one place: index 6
  // is 50, not 60. An index outside 0 to 9 gives 0.
  const TAngleCase cases[] = {
      {0, 0},
      {1, 10},
      {2, 20},
      {3, 30},
      {4, 40},
      {5, 45},
      {6, 50},
      {7, 60},
      {8, 70},
      {9, 80},
      {-1, 0},
      {10, 0},
      {std::numeric_limits<std::int32_t>::min(), 0},
      {std::numeric_limits<std::int32_t>::max(), 0},
  };
  std::vector<std::uint32_t> pixels(Width * Height);
  TCanvas canvas(pixels.data(), Width, Height, Width);
  for (const TAngleCase& c : cases) {
    TScene scene;
    InitScene(scene, Width, Height);
    // Starts from an angle no case expects, so the cases that end at 0 prove that it was written.
    scene.SceneAngle = 1.0;
    EXPECT_EQ(AngleDegreesForIndex(c.Index), c.Degrees) << c.Index;
    DrawBackground(scene, canvas, c.Index);
    EXPECT_EQ(scene.SceneAngle, c.Degrees * 0.017453292519943295) << c.Index;
  }
  TScene scene;
  InitScene(scene, Width, Height);
  DrawBackground(scene, canvas, 5);
  // 45 degrees is a quarter of pi; the literal checks the result without repeating the
  // multiplication above.
  EXPECT_EQ(scene.SceneAngle, 0.7853981633974483);
}

// What one cream line per column and the two silver lines give, pixel by pixel.
std::vector<std::uint32_t> ExpectedBackground(std::int32_t width, std::int32_t height,
                                              std::int32_t stride, const TScene& scene,
                                              std::uint32_t untouched) {
  std::vector<std::uint32_t> expected(static_cast<std::size_t>(stride) * height, untouched);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      // Pixels beyond the scene's limits keep the untouched value, as does the padding between
      // width and stride, which x never reaches.
      if (x > scene.MaxX || y > scene.MaxY) continue;
      const bool axis = y == scene.CenterY || x == scene.CenterX;
      expected[static_cast<std::size_t>(y) * stride + x] = ColourToPixel(axis ? clSilver : clCream);
    }
  }
  return expected;
}

TEST(DrawBackground, PaintsTheImageCreamWithSilverAxesThroughTheCentre) {
  std::vector<std::uint32_t> pixels(Width * Height, 0xFF010203);
  TCanvas canvas(pixels.data(), Width, Height, Width);
  TScene scene;
  InitScene(scene, Width, Height);
  DrawBackground(scene, canvas, 0);
  // The scene covers the whole bitmap, so no pixel may keep its first value; the 0 passed here
  // should appear nowhere.
  EXPECT_EQ(pixels, ExpectedBackground(Width, Height, Width, scene, 0));
  // The axes cross at column 317, row 299, and reach every border.
  EXPECT_EQ(canvas.Pixel(317, 0), clSilver);
  EXPECT_EQ(canvas.Pixel(317, 599), clSilver);
  EXPECT_EQ(canvas.Pixel(0, 299), clSilver);
  EXPECT_EQ(canvas.Pixel(635, 299), clSilver);
  EXPECT_EQ(canvas.Pixel(317, 300), clSilver);  // where the origin of the scene is drawn
  // Row 300 lies just below the horizontal axis on row 299, so only column 317 is silver there.
  EXPECT_EQ(canvas.Pixel(316, 300), clCream);
  EXPECT_EQ(canvas.Pixel(635, 599), clCream);
  EXPECT_EQ(canvas.PenColour(), clSilver);
}

TEST(DrawBackground, StaysWithinTheGeometryReadAtStart) {
  // The window keeps the size it had when shown; a larger bitmap keeps its other pixels.
  constexpr std::int32_t BigWidth = 20;
  constexpr std::int32_t BigHeight = 12;
  // Three more than the width, so each row ends in three pixels that must stay as they were.
  constexpr std::int32_t Stride = 23;
  constexpr std::uint32_t Untouched = 0xFF0A0B0C;
  std::vector<std::uint32_t> pixels(Stride * BigHeight, Untouched);
  TCanvas canvas(pixels.data(), BigWidth, BigHeight, Stride);
  TScene scene;
  InitScene(scene, 15, 9);
  DrawBackground(scene, canvas, 3);
  EXPECT_EQ(pixels, ExpectedBackground(BigWidth, BigHeight, Stride, scene, Untouched));
}

TEST(DrawBackground, ClipsAGeometryLargerThanTheBitmap) {
  std::vector<std::uint32_t> pixels(8 * 5, 0);
  TCanvas canvas(pixels.data(), 8, 5, 8);
  TScene scene;
  // The centre column now lies far to the right of the eight columns, so only the horizontal axis
  // shows, on the last of the five rows.
  InitScene(scene, std::numeric_limits<std::int32_t>::max(), 9);
  DrawBackground(scene, canvas, 0);
  EXPECT_EQ(pixels, ExpectedBackground(8, 5, 8, scene, 0));
  EXPECT_EQ(canvas.Pixel(4, 4), clSilver);  // the horizontal axis on row CenterY = 4
}

}  // namespace
}  // namespace lumivex
