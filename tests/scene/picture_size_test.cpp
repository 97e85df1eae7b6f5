// The picture's size inside its panel and the drawing geometry that follows from it.
#include "scene/picture_size.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace lumivex {
namespace {

constexpr std::int32_t Int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Int32Min = std::numeric_limits<std::int32_t>::min();

TEST(PictureSize, FillsThePanelInsideItsBevelUpToTheLargestSide) {
  struct TCase {
    std::int32_t PanelWidth, PanelHeight;
    TPictureSize Picture;
  };
  // The bevel takes 4 from each dimension and the result is held between 0 and 8192: 8197 leaves
  // 8193 and so gives 8192, while 8195 gives 8191. Taking 4 from Int32Min does not fit in 32 bits,
  // yet that size must still come out as 0.
  const TCase cases[] = {
      {640, 604, {636, 600}},  // the laid-out window
      {0, 0, {0, 0}},
      {1, 4, {0, 0}},  // all bevel
      {5, 6, {1, 2}},
      {8196, 8196, {8192, 8192}},
      {8197, 8195, {8192, 8191}},
      {9000, 700, {8192, 696}},
      {-10, Int32Max, {0, 8192}},
      {Int32Min, Int32Min, {0, 0}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(PictureSize(c.PanelWidth, c.PanelHeight), c.Picture)
        << c.PanelWidth << " x " << c.PanelHeight;
  }
}

TEST(SetPictureGeometry, GivesTheLaidOutGeometryForTheLaidOutPicture) {
  TScene scene;
  SetPictureGeometry(scene, PictureSize(640, 604));
  // The last column is 636 - 1 = 635 and the centre is 635 / 2 rounded down, 317; the height gives
  // 599 and 299 in the same way.
  EXPECT_EQ(scene.MaxX, 635);
  EXPECT_EQ(scene.MaxY, 599);
  EXPECT_EQ(scene.CenterX, 317);
  EXPECT_EQ(scene.CenterY, 299);
}

TEST(SetPictureGeometry, FollowsTheRuleOfInitSceneAndTouchesNothingElse) {
  // These sizes go in directly, without PictureSize, so empty, negative and over-large ones reach
  // both functions, which must agree on them.
  const TPictureSize sizes[] = {{636, 600},   {0, 0},       {1, 1},  {2, 3},
                                {8192, 8192}, {9000, 8191}, {-5, 7}, {Int32Min, Int32Max}};
  for (const TPictureSize& size : sizes) {
    TScene initialised;
    InitScene(initialised, size.Width, size.Height);
    TScene resized;
    // Saturation, luminance and shape kind differ from the 100, 50 and skPoints that InitScene
    // sets, so a resize that reset the view would show up below.
    resized.Zoom = 42.5;
    resized.Saturation = 7;
    resized.Luminance = 9;
    resized.ShapeKind = skCubes;
    resized.Pan = {-3, 12};
    resized.PointCount = 5;
    SetPictureGeometry(resized, size);
    EXPECT_EQ(resized.MaxX, initialised.MaxX) << size.Width;
    EXPECT_EQ(resized.MaxY, initialised.MaxY) << size.Height;
    EXPECT_EQ(resized.CenterX, initialised.CenterX) << size.Width;
    EXPECT_EQ(resized.CenterY, initialised.CenterY) << size.Height;
    EXPECT_EQ(resized.Zoom, 42.5);
    EXPECT_EQ(resized.Saturation, 7);
    EXPECT_EQ(resized.Luminance, 9);
    EXPECT_EQ(resized.ShapeKind, skCubes);
    EXPECT_EQ(resized.Pan, (TPan{-3, 12}));
    EXPECT_EQ(resized.PointCount, 5U);
  }
}

TEST(TScene, StartsWithNoPan) { EXPECT_EQ(TScene().Pan, TPan{}); }

}  // namespace
}  // namespace lumivex
