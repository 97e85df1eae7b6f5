// The set's shape: the eye's distance and the box in the set's own axes, found once and forgotten
// when the table is filled or centred.
#include "scene/set_shape.h"

#include <gtest/gtest.h>

#include "scene/fit.h"
#include "scene/rotation_matrix.h"
#include "scene/set_rotation.h"

namespace lumivex {
namespace {

TScene SceneOf(std::initializer_list<TPoint3D> points) {
  TScene scene;
  std::uint32_t k = 0;
  for (const TPoint3D& point : points) scene.Points[k++] = point;
  scene.PointCount = k;
  return scene;
}

void ExpectBox(const TSetShape& shape, std::array<double, 3> min, std::array<double, 3> max) {
  for (std::size_t axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(shape.Min[axis], min[axis], 1e-12) << "axis " << axis;
    EXPECT_NEAR(shape.Max[axis], max[axis], 1e-12) << "axis " << axis;
  }
}

TEST(SetShapeOf, KeepsTheBoxOfTheSetAsFilledHoweverItIsTurned) {
  struct TCase {
    const char* Name;
    TRotation Turned;   // taken by the table
    TRotation Pending;  // shown but not yet taken
  };
  const TCase cases[] = {
      {"unturned", {}, {}},
      {"turned about X", AxisRotation(axX, 1.0, 0.0), {}},
      {"turn pending about Y", {}, AxisRotation(axY, 0.6, 0.8)},
      {"both", AxisRotation(axZ, 0.6, 0.8), AxisRotation(axX, 1.0, 0.0)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TScene scene = SceneOf({{1.0, -2.0, 3.0}, {-4.0, 5.0, 0.5}});
    for (std::uint32_t i = 0; i < scene.PointCount; ++i) TurnPoint(c.Turned, scene.Points[i]);
    scene.TotalRotation = Compose(c.Pending, c.Turned);
    scene.PendingRotation = c.Pending;
    const TSetShape& shape = SetShapeOf(scene);
    EXPECT_TRUE(shape.Known);
    EXPECT_DOUBLE_EQ(shape.EyeDistance, 3.0 * std::sqrt(16.0 + 25.0 + 0.25));
    ExpectBox(shape, {-4.0, -2.0, 0.5}, {1.0, 5.0, 3.0});
  }
}

TEST(SetShapeOf, IsFoundAgainAfterAFillingOrACentring) {
  TScene scene = SceneOf({{2.0, 0.0, 0.0}, {4.0, 0.0, 0.0}});
  EXPECT_DOUBLE_EQ(SetShapeOf(scene).EyeDistance, 12.0);
  scene.Points[1].X = 8.0;  // unseen until the table is said to be new
  EXPECT_DOUBLE_EQ(SetShapeOf(scene).EyeDistance, 12.0);
  ResetTableFacts(scene);
  EXPECT_DOUBLE_EQ(SetShapeOf(scene).EyeDistance, 24.0);
  InitScene(scene, 636, 600);
  CentreAndFit(scene, 0);  // the points now lie at -3 and 3
  EXPECT_DOUBLE_EQ(SetShapeOf(scene).EyeDistance, 9.0);
  ExpectBox(SetShapeOf(scene), {-3.0, 0.0, 0.0}, {3.0, 0.0, 0.0});
}

TEST(SetShapeOf, GivesTheOriginAndAUnitEyeForNoPoint) {
  TScene scene = SceneOf({});
  const TSetShape& shape = SetShapeOf(scene);
  EXPECT_DOUBLE_EQ(shape.EyeDistance, 1.0);
  ExpectBox(shape, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0});
}

}  // namespace
}  // namespace lumivex
