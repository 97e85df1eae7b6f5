#include "shapes/cube_layout.h"

#include <gtest/gtest.h>

#include <memory>

#include "shapes/cubes.h"

namespace lumivex {
namespace {

std::unique_ptr<TScene> WindowSizedScene() {
  auto scene = std::make_unique<TScene>();
  InitScene(*scene, 636, 600);
  return scene;
}

::testing::AssertionResult SameTable(const TScene& a, const TScene& b) {
  if (a.PointCount != b.PointCount) return ::testing::AssertionFailure() << "counts differ";
  for (std::uint32_t i = 0; i < a.PointCount; ++i) {
    const TPoint3D &p = a.Points[i], &q = b.Points[i];
    if (p.X != q.X || p.Y != q.Y || p.Z != q.Z || p.Hue != q.Hue)
      return ::testing::AssertionFailure() << "point " << i << " differs";
  }
  return ::testing::AssertionSuccess();
}

TEST(CubeLayout, RefillGivesTheLastFillsCubesAndLeavesTheSequenceAlone) {
  // The run as the window lives it: two "Cubes" clicks, then "Recharger" (twice), then "Cubes".
  std::mt19937 generator = MakeCubeGenerator();
  auto scene = WindowSizedScene();
  FillCubesKeepingLayout(*scene, generator);
  const TCubeLayout second = FillCubesKeepingLayout(*scene, generator);
  auto shown = WindowSizedScene();
  *shown = *scene;
  scene->Zoom = 7.0;  // a zoom and a turn made since are undone too
  scene->Points[3].X += 1.0;

  RefillCubes(*scene, second);
  EXPECT_TRUE(SameTable(*scene, *shown));
  EXPECT_EQ(scene->Zoom, 1.0);
  EXPECT_EQ(scene->ShapeKind, skCubes);
  RefillCubes(*scene, second);
  EXPECT_TRUE(SameTable(*scene, *shown));

  // The next click gets the third layout of the run, as it would without any refill.
  std::mt19937 untouched = MakeCubeGenerator();
  auto expected = WindowSizedScene();
  for (int fill = 0; fill < 3; ++fill) FillCubes(*expected, untouched);
  FillCubesKeepingLayout(*scene, generator);
  EXPECT_TRUE(SameTable(*scene, *expected));
  EXPECT_FALSE(SameTable(*scene, *shown));
}

}  // namespace
}  // namespace lumivex
