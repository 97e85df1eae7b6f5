// The scene of a picture built without a window: started at its size and view, a read swapped in
// centred and fitted as an opening swaps it, the options each filling leaves, the colours a set
// can take, and turns applied in the order given.
#include "shapes/picture_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "files/table_request.h"
#include "scene/fit.h"
#include "scene/geometry.h"

namespace lumivex {
namespace {

// Only the coordinates are filled in; the other fields of each point stay as MakeTables leaves
// them. The check is an EXPECT because gtest's ASSERT macros return void and cannot stand in a
// function that returns a value.
TPointTables TablesOf(const std::vector<TXYZ>& points) {
  TPointTables tables;
  const std::optional<TPointTable> made =
      MakeTables(tables, static_cast<std::uint32_t>(points.size()), false);
  EXPECT_TRUE(made);
  for (std::size_t i = 0; i < points.size(); ++i) {
    tables.Points[i].X = points[i].X;
    tables.Points[i].Y = points[i].Y;
    tables.Points[i].Z = points[i].Z;
  }
  return tables;
}

TEST(PictureScene, StartsAtThePicturesSizeAndView) {
  TScene scene;
  StartPictureScene(scene, {200, 100, 3, TViewKind::Perspective});
  TScene expected;
  InitScene(expected, 200, 100);
  // The extents and centre must match what InitScene alone gives for 200 by 100. The view kind is
  // compared with a literal instead, since InitScene is handed only the size.
  EXPECT_EQ(scene.MaxX, expected.MaxX);
  EXPECT_EQ(scene.MaxY, expected.MaxY);
  EXPECT_EQ(scene.CenterX, expected.CenterX);
  EXPECT_EQ(scene.CenterY, expected.CenterY);
  EXPECT_EQ(scene.View.Kind, TViewKind::Perspective);
}

TEST(PictureScene, AReadIsSwappedInCentredAndFittedAsAnOpening) {
  const std::vector<TXYZ> points = {{10, 20, 30}, {12, 24, 36}, {14, 22, 31}};
  TScene scene;
  StartPictureScene(scene, {});
  TOpenResult result;
  result.Outcome = TOpenOutcome::Loaded;
  result.PointsStored = 3;
  result.Fields.Colours = true;
  TPointTables tables = TablesOf(points);
  const double zoom = SwapInReadPoints(scene, result, tables, 4);

  // The same points centred and fitted by the core's fit.
  TScene expected;
  StartPictureScene(expected, {});
  // A second copy is needed: the swap above has already exchanged the first tables for the scene's
  // own.
  TPointTables same = TablesOf(points);
  std::swap(expected.Points, same.Points);
  // Swapping Points by hand leaves ScreenPoints and PointCount as the start set them, so both are
  // brought in line with the three points before the fit.
  expected.ScreenPoints.resize(expected.Points.size());
  expected.PointCount = 3;
  EXPECT_EQ(zoom, CentreAndFit(expected, 4));
  EXPECT_EQ(scene.Zoom, zoom);
  EXPECT_EQ(scene.PointCount, 3u);
  EXPECT_EQ(scene.Points.size(), 3u);
  EXPECT_EQ(scene.ShapeKind, skPoints);
  EXPECT_TRUE(scene.Fields.Colours);
  EXPECT_EQ(scene.CentreTaken.X, 12.0);
  EXPECT_EQ(scene.CentreTaken.Y, 22.0);
  // The centre is the middle of the extents, not the mean of the points: Z runs from 30 to 36,
  // giving 33, where the mean would be about 32.33. X and Y come out the same either way.
  EXPECT_EQ(scene.CentreTaken.Z, 33.0);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(scene.Points[i].X, expected.Points[i].X);
    EXPECT_EQ(scene.Points[i].Z, expected.Points[i].Z);
  }
  // The shapes' tables went to the read's tables, to be freed with them.
  EXPECT_EQ(tables.Points.size(), MaxPoints);
}

TEST(PictureScene, EachFillingLeavesTheControlsAsTheWindowDoes) {
  const TPictureView view{636, 600, 5, TViewKind::Oblique};
  const TDrawOptions shape = ShapeDrawOptions(view);
  EXPECT_TRUE(shape.Rgb);
  EXPECT_EQ(shape.Tracer, tmRectangle);
  EXPECT_EQ(shape.Colours, TColourMode::Hues);
  EXPECT_EQ(shape.AngleIndex, 5);
  EXPECT_FALSE(shape.Trace);
  const TDrawOptions model = ModelDrawOptions(view);
  EXPECT_FALSE(model.Rgb);
  EXPECT_EQ(model.Tracer, tmOnePoint);
  const TPointFields coloured{true, false};
  const TPointFields plain{false, false};
  EXPECT_TRUE(OpenedDrawOptions(view, coloured).Rgb);
  EXPECT_EQ(OpenedDrawOptions(view, coloured).Tracer, tmOnePoint);
  // The expected mode comes from OpeningColourMode itself, so this holds the options to that rule
  // without fixing which mode it picks.
  EXPECT_EQ(OpenedDrawOptions(view, coloured).Colours, OpeningColourMode(coloured));
  EXPECT_EQ(OpenedDrawOptions(view, plain).Colours, OpeningColourMode(plain));
}

TEST(PictureScene, ColoursTheSetCannotTakeChangeNothing) {
  TScene scene;
  StartPictureScene(scene, {});
  TDrawOptions options = ShapeDrawOptions({});
  EXPECT_FALSE(ColourPicture(scene, TColourMode::FileColours, options));
  EXPECT_FALSE(ColourPicture(scene, TColourMode::Intensity, options));
  // Checked after both refusals, so neither may have touched the mode that ShapeDrawOptions set.
  EXPECT_EQ(options.Colours, TColourMode::Hues);
  EXPECT_TRUE(ColourPicture(scene, TColourMode::Height, options));
  EXPECT_EQ(options.Colours, TColourMode::Height);
}

TEST(PictureScene, TurnsComeInTheOrderGiven) {
  const std::vector<TXYZ> points = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // Each call starts a new scene from the same three points, so no run inherits another's turns.
  // The points are swapped in directly, without centring, and so turn about the origin as given.
  const auto turned = [&](std::vector<TPictureTurn> turns) {
    TScene scene;
    StartPictureScene(scene, {});
    TPointTables tables = TablesOf(points);
    std::swap(scene.Points, tables.Points);
    scene.ScreenPoints.resize(scene.Points.size());
    scene.PointCount = 3;
    TurnPicture(scene, turns);
    return scene.Points;
  };
  // Follow (1, 0, 0): the X turn leaves it alone and the Y turn then takes it onto the Z axis. In
  // the other order the Y turn takes it to the Z axis first and the X turn carries it on to the Y
  // axis.
  const std::vector<TPoint3D> xThenY = turned({{axX, 90}, {axY, 90}});
  const std::vector<TPoint3D> yThenX = turned({{axY, 90}, {axX, 90}});
  bool differ = false;
  for (std::size_t i = 0; i < 3; ++i)
    differ = differ || std::abs(xThenY[i].X - yThenX[i].X) > 1e-9 ||
             std::abs(xThenY[i].Y - yThenX[i].Y) > 1e-9 ||
             std::abs(xThenY[i].Z - yThenX[i].Z) > 1e-9;
  EXPECT_TRUE(differ);
  // One turn is the core's rotation of the table by that many degrees.
  const std::vector<TPoint3D> once = turned({{axZ, 30}});
  // RotateZ takes radians, hence the conversion: 30 degrees is about 0.5236, which brings X from 1
  // to about 0.866.
  const TXYZ expected = RotateZ(1, 0, 0, 30 * 3.14159265358979323846 / 180);
  EXPECT_NEAR(once[0].X, expected.X, 1e-12);
  EXPECT_NEAR(once[0].Y, expected.Y, 1e-12);
}

}  // namespace
}  // namespace lumivex
