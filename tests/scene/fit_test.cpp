// Centring a point set and the zoom that fits it into the picture.
#include "scene/fit.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "scene/eye_projection.h"
#include "scene/geometry.h"
#include "scene/scene_angle.h"
#include "shapes/cube_layout.h"
#include "shapes/cubes.h"
#include "shapes/curves.h"

namespace lumivex {
namespace {

TEST(CentrePoints, MovesTheBoundingBoxCentreToTheOrigin) {
  std::vector<TPoint3D> points = {{1, 10, -4, 5}, {3, 20, -2, 6}, {2, 12, -3, 7}};
  CentrePoints(points);
  EXPECT_EQ(points[0].X, -1);
  EXPECT_EQ(points[0].Y, -5);
  EXPECT_EQ(points[0].Z, -1);
  EXPECT_EQ(points[1].X, 1);
  EXPECT_EQ(points[1].Y, 5);
  EXPECT_EQ(points[2].Y, -3);
  EXPECT_EQ(points[2].Hue, 7);
}

TEST(CentrePoints, DoesNotOverflowAtTheEndsOfTheDoubles) {
  std::vector<TPoint3D> points = {{DBL_MAX, DBL_MAX, -DBL_MAX, 0},
                                  {DBL_MAX / 2, -DBL_MAX, -DBL_MAX, 0}};
  CentrePoints(points);
  EXPECT_DOUBLE_EQ(points[0].X, DBL_MAX / 4);
  EXPECT_EQ(points[0].Y, DBL_MAX);
  EXPECT_EQ(points[1].Y, -DBL_MAX);
  EXPECT_EQ(points[1].Z, 0);
}

TEST(FitZoom, FollowsTheMarginRoundsDownAndKeepsItsFloor) {
  struct TCase {
    std::vector<TPoint3D> Points;
    double Degrees;
    std::int32_t CenterX, CenterY;
    double Zoom;
  };
  const TCase cases[] = {
      // hx 2, hy 1: min(317 / 2, 299 / 1) * 0.95 = 150.575, rounded down.
      {{{-2, -1, 0, 0}, {2, 1, 0, 0}}, 0, 317, 299, 150.57},
      // Z leans into X at 0 degrees: hx = |1 + 3| = 4, hy = 1.
      {{{1, 1, 3, 0}, {-1, -1, -3, 0}}, 0, 317, 299, 75.28},
      // At 90 degrees Z leans into Y: hy = |1 + 3| = 4, hx = 1 (cos 90 is not exactly 0).
      {{{1, 1, 3, 0}, {-1, -1, -3, 0}}, 90, 317, 299, 71.01},
      // A flat set along Y: hx zero drops out.
      {{{0, 100, 0, 0}, {0, -100, 0, 0}}, 0, 317, 299, 2.84},
      // A single point: both extents zero.
      {{{0, 0, 0, 0}}, 45, 317, 299, 1.00},
      {{}, 45, 317, 299, 1.00},
      // A huge set: never below 0.01.
      {{{1e9, 1e9, 0, 0}, {-1e9, -1e9, 0, 0}}, 0, 317, 299, 0.01},
      // A one-pixel picture: centre 0.
      {{{1, 1, 0, 0}}, 0, 0, 0, 0.01},
      // A tiny extent: finite.
      {{{5e-324, 0, 0, 0}, {-5e-324, 0, 0, 0}}, 0, 317, 299, DBL_MAX},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(FitZoom(c.Points, c.Degrees * DegreesToRadians, c.CenterX, c.CenterY), c.Zoom)
        << c.Degrees << " " << c.Points.size();
  }
}

TEST(CentreAndFit, CentresTheSceneAndSetsItsZoomForTheAngleListItem) {
  TScene scene;
  InitScene(scene, 636, 600);
  scene.Zoom = 250;
  scene.Points[0] = {10, 10, 10, 0};
  scene.Points[1] = {12, 14, 10, 0};
  scene.Points[2] = {-1000, -1000, -1000, 0};  // past PointCount: left alone
  scene.PointCount = 2;
  const double zoom = CentreAndFit(scene, 5);  // 45 degrees; Z is 0 once centred
  EXPECT_EQ(zoom, 142.02);                     // hx 1, hy 2: 0.95 * 299 / 2 = 142.025
  EXPECT_EQ(scene.Zoom, zoom);
  EXPECT_EQ(scene.Points[0].X, -1);
  EXPECT_EQ(scene.Points[1].Y, 2);
  EXPECT_EQ(scene.Points[2].X, -1000);
}

// In perspective the fit is the perspective one, for the eye distance of the centred set, whatever
// the angle list says.
TEST(CentreAndFit, FitsThePerspectivePictureInThePerspectiveView) {
  TScene scene;
  InitScene(scene, 636, 600);
  scene.View.Kind = TViewKind::Perspective;
  scene.Points[0] = {10, 10, 9, 0};
  scene.Points[1] = {12, 14, 11, 0};
  scene.PointCount = 2;
  const double zoom = CentreAndFit(scene, 5);
  // Centred: (-1, -2, -1) and (1, 2, 1); D = 3 sqrt 6; the nearer point is the larger on screen.
  const double eye = 3.0 * std::sqrt(6.0);
  const std::span<const TPoint3D> points(scene.Points.data(), 2);
  EXPECT_EQ(zoom, FitZoomPerspective(points, eye, 318, 299));
  EXPECT_EQ(zoom, std::floor(0.95 * 299 / (2 * eye / (eye - 1)) * 100) / 100);
}

// What the centring took away is kept, over every fit, so that the table plus it is the set in
// its own coordinates; a filling of the table forgets it.
TEST(CentreAndFit, KeepsTheCentreItTookAwayUntilTheTableIsFilledAgain) {
  TScene scene;
  InitScene(scene, 636, 600);
  const TPoint3D own[] = {{651000.5, 6862000.25, 10, 0}, {651010.5, 6862004.25, 14, 0}};
  scene.Points[0] = own[0];
  scene.Points[1] = own[1];
  scene.PointCount = 2;
  CentreAndFit(scene, 0);
  EXPECT_EQ(scene.CentreTaken.X, 651005.5);
  EXPECT_EQ(scene.CentreTaken.Y, 6862002.25);
  EXPECT_EQ(scene.CentreTaken.Z, 12);
  // A turn moves the box's middle off the origin: the next fit's centring adds to it.
  RotateTable(scene, axZ, PlusQuarterTurn);
  const TPoint3D turned = scene.Points[0];
  CentreAndFit(scene, 0);
  EXPECT_EQ(scene.Points[0].X + scene.CentreTaken.X, turned.X + 651005.5);
  EXPECT_EQ(scene.Points[0].Y + scene.CentreTaken.Y, turned.Y + 6862002.25);
  EXPECT_EQ(scene.Points[0].Z + scene.CentreTaken.Z, turned.Z + 12);

  FillCurve(scene, TCurve::Knot);
  EXPECT_TRUE(scene.CentreTaken.IsZero());
  CentreAndFit(scene, 0);
  RefillCubes(scene, TCubeLayout{MakeCubeGenerator()});
  EXPECT_TRUE(scene.CentreTaken.IsZero());
}

TEST(CentreAndFit, ChangesNothingWithoutPoints) {
  TScene scene;
  InitScene(scene, 636, 600);
  scene.Zoom = 30;
  EXPECT_EQ(CentreAndFit(scene, 0), 30);
}

}  // namespace
}  // namespace lumivex
