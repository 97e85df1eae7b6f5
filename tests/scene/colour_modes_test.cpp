#include "scene/colour_modes.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <limits>
#include <vector>

namespace lumivex {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr float NaNf = std::numeric_limits<float>::quiet_NaN();

TEST(ShadeIndex, MapsTheBoundsOntoTheWholeMapAndKeepsEveryValueInside) {
  struct TCase {
    double Value, Low, High;
    std::uint8_t Index;
  };
  const TCase cases[] = {
      {0.0, 0.0, 1.0, 0},
      {1.0 / 256, 0.0, 1.0, 1},  // the first value of the second entry
      {0.5, 0.0, 1.0, 128},
      {255.0 / 256, 0.0, 1.0, 255},  // the last entry starts here
      {254.999 / 256, 0.0, 1.0, 254},
      {1.0, 0.0, 1.0, 255},  // 256 would be one past the map
      {-2.0, -2.0, 2.0, 0},
      {2.0, -2.0, 2.0, 255},
      {0.0, -2.0, 2.0, 128},
      {1.0, -2.0, 2.0, 192},
      {-3.0, -2.0, 2.0, 0},  // outside the bounds: the nearer end
      {3.0, -2.0, 2.0, 255},
      {Inf, -2.0, 2.0, 255},
      {-Inf, -2.0, 2.0, 0},
      {5.0, 5.0, 5.0, 128},  // a flat set takes the middle colour
      {-1e300, -1e300, -1e300, 128},
      {NaN, 0.0, 1.0, 0},
      {NaN, 3.0, 3.0, 0},
      // Bounds so far apart that their difference is past the largest double.
      {-DBL_MAX, -DBL_MAX, DBL_MAX, 0},
      {0.0, -DBL_MAX, DBL_MAX, 128},
      {DBL_MAX, -DBL_MAX, DBL_MAX, 255},
      {DBL_MAX / 2, -DBL_MAX, DBL_MAX, 192},
      // Bounds so close that halving them would lose them.
      {0.0, 0.0, DBL_TRUE_MIN, 0},
      {DBL_TRUE_MIN, 0.0, DBL_TRUE_MIN, 255},
      {2 * DBL_TRUE_MIN, DBL_TRUE_MIN, 3 * DBL_TRUE_MIN, 128},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ShadeIndex(c.Value, c.Low, c.High), c.Index)
        << c.Value << " in [" << c.Low << ", " << c.High << "]";
  }
}

// A scene whose first points have these z and intensities; every point past them is marked, so
// that a shade written past the points in use shows.
TScene SceneWith(const std::vector<double>& z, const std::vector<float>& intensities = {}) {
  TScene scene;
  for (TPoint3D& p : scene.Points) p.Shade = 77;
  for (std::size_t i = 0; i < z.size(); ++i) scene.Points[i].Z = z[i];
  for (std::size_t i = 0; i < intensities.size(); ++i) scene.Intensities[i] = intensities[i];
  scene.PointCount = static_cast<std::uint32_t>(z.size());
  scene.Fields.Intensity = !intensities.empty();
  return scene;
}

std::vector<int> Shades(const TScene& scene, std::size_t count) {
  std::vector<int> shades;
  for (std::size_t i = 0; i < count; ++i) shades.push_back(scene.Points[i].Shade);
  return shades;
}

TEST(ShadeForColourMode, ShadesThePointsInUseOverTheirOwnBounds) {
  struct TCase {
    const char* Label;
    TColourMode Mode;
    std::vector<double> Z;
    std::vector<float> Intensities;
    std::vector<int> Shades;  // one more than the points in use: the first one past them
  };
  const TCase cases[] = {
      {"height", TColourMode::Height, {-2, 2, 0, 1}, {}, {0, 255, 128, 192, 77}},
      {"height of a flat set", TColourMode::Height, {4, 4, 4}, {}, {128, 128, 128, 77}},
      {"height of one point", TColourMode::Height, {-7}, {}, {128, 77}},
      {"height with a NaN, which widens nothing",
       TColourMode::Height,
       {NaN, 10, 20},
       {},
       {0, 0, 255, 77}},
      {"height, whatever the intensities", TColourMode::Height, {0, 1}, {9, 3}, {0, 255, 77}},
      {"intensity, not height", TColourMode::Intensity, {5, 0, 0}, {0, 100, 50}, {0, 255, 128, 77}},
      {"intensity with a NaN", TColourMode::Intensity, {0, 0, 0}, {NaNf, 1, 3}, {0, 0, 255, 77}},
      {"every intensity NaN", TColourMode::Intensity, {0, 0}, {NaNf, NaNf}, {0, 0, 77}},
      {"an intensity the points do not carry", TColourMode::Intensity, {0, 1}, {}, {77, 77, 77}},
      {"hues", TColourMode::Hues, {0, 1}, {2, 3}, {77, 77, 77}},
      {"file colours", TColourMode::FileColours, {0, 1}, {2, 3}, {77, 77, 77}},
      {"no point", TColourMode::Height, {}, {}, {77}},
  };
  for (const TCase& c : cases) {
    TScene scene = SceneWith(c.Z, c.Intensities);
    ShadeForColourMode(scene, c.Mode);
    EXPECT_EQ(Shades(scene, c.Shades.size()), c.Shades) << c.Label;
  }
}

TEST(ShadeForColourMode, HeightIsTakenFromTheZOfThePointsAsTheyStandNow) {
  TScene scene = SceneWith({0, 1, 2});
  ShadeForColourMode(scene, TColourMode::Height);
  EXPECT_EQ(Shades(scene, 3), (std::vector<int>{0, 128, 255}));
  // As if the set had turned upside down: the shades stay until the mode is chosen again.
  for (TPoint3D& p : scene.Points) p.Z = -p.Z;
  EXPECT_EQ(Shades(scene, 3), (std::vector<int>{0, 128, 255}));
  ShadeForColourMode(scene, TColourMode::Height);
  EXPECT_EQ(Shades(scene, 3), (std::vector<int>{255, 128, 0}));
}

// An opened file's table is its own size, and has intensities only when the file has them.
TEST(ShadeForColourMode, ATableMadeForAFileIsShadedWhateverItsIntensitiesHold) {
  TScene scene;
  scene.Points.assign(3, TPoint3D{});
  scene.ScreenPoints.assign(3, TScreenPoint{});
  scene.Intensities.clear();
  for (std::size_t i = 0; i < 3; ++i) scene.Points[i].Z = static_cast<double>(i);
  scene.PointCount = 3;
  ShadeForColourMode(scene, TColourMode::Height);
  EXPECT_EQ(Shades(scene, 3), (std::vector<int>{0, 128, 255}));
  // Intensities claimed for fewer points than the table holds shade those only.
  scene.Fields.Intensity = true;
  scene.Intensities = {4.0f, 2.0f};
  ShadeForColourMode(scene, TColourMode::Intensity);
  EXPECT_EQ(Shades(scene, 3), (std::vector<int>{255, 0, 255}));
}

TEST(ColourModeAvailable, TheFileModesOnlyWhenThePointsCarryWhatTheyShow) {
  for (const bool colours : {false, true}) {
    for (const bool intensity : {false, true}) {
      const TPointFields fields{colours, intensity};
      SCOPED_TRACE(testing::Message() << "colours " << colours << ", intensity " << intensity);
      EXPECT_TRUE(ColourModeAvailable(fields, TColourMode::Hues));
      EXPECT_TRUE(ColourModeAvailable(fields, TColourMode::Height));
      EXPECT_EQ(ColourModeAvailable(fields, TColourMode::FileColours), colours);
      EXPECT_EQ(ColourModeAvailable(fields, TColourMode::Intensity), intensity);
    }
  }
  // A value that names no mode is never available.
  EXPECT_FALSE(ColourModeAvailable({true, true}, static_cast<TColourMode>(9)));
}

TEST(OpeningColourMode, TheFilesColoursWhenItHasSomeElseItsHeight) {
  struct TCase {
    TPointFields Fields;
    TColourMode Mode;
  };
  const TCase cases[] = {
      {{false, false}, TColourMode::Height},
      {{false, true}, TColourMode::Height},  // an intensity alone does not choose its map
      {{true, false}, TColourMode::FileColours},
      {{true, true}, TColourMode::FileColours},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(OpeningColourMode(c.Fields), c.Mode)
        << "colours " << c.Fields.Colours << ", intensity " << c.Fields.Intensity;
    EXPECT_TRUE(ColourModeAvailable(c.Fields, OpeningColourMode(c.Fields)));
  }
}

}  // namespace
}  // namespace lumivex
