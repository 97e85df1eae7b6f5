// A new read of a watched file taken into the scene: placed and turned as the set shown, the view
// left alone.
#include "files/watched_points.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "scene/fit.h"
#include "scene/geometry.h"
#include "scene/rotation_matrix.h"
#include "scene/set_rotation.h"
#include "scene/set_shape.h"

namespace lumivex {
namespace {

// The points of a file as read: spread through a box off the origin, each of its own hue.
std::vector<TPoint3D> FilePoints(std::uint32_t count, double shift = 0.0) {
  std::vector<TPoint3D> points(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const double k = static_cast<double>(i);
    points[i] = {100.0 + 40.0 * std::sin(k * 0.37) + shift, -50.0 + 30.0 * std::cos(k * 0.11),
                 20.0 + 25.0 * std::sin(k * 0.05 + 1.0), static_cast<std::int32_t>(i % HueCycle)};
  }
  return points;
}

// A scene that opened `points` as the window does: in tables made for them, centred and fitted.
TScene OpenedScene(const std::vector<TPoint3D>& points) {
  TScene scene;
  InitScene(scene, 636, 600);
  scene.Points = points;
  scene.ScreenPoints.assign(points.size(), {});
  scene.Intensities.clear();
  scene.PointCount = static_cast<std::uint32_t>(points.size());
  ResetTableFacts(scene);
  CentreAndFit(scene, 0);
  return scene;
}

// Tables as the loader hands them over for a read of `points`.
TPointTables ReadTables(const std::vector<TPoint3D>& points) {
  TPointTables tables;
  tables.Points = points;
  tables.ScreenPoints.assign(points.size(), {});
  return tables;
}

// Each point of the table as the renderer shows it: its pending rotation applied.
TXYZ Shown(const TScene& scene, std::uint32_t i) {
  const TPoint3D& p = scene.Points[i];
  return Apply(scene.PendingRotation, {p.X, p.Y, p.Z});
}

TEST(PrepareWatchedPoints, TakesTheCentreAwayAndThenTurnsByTheTotalRotation) {
  const TRotation quarterAboutZ = AxisRotation(axZ, 1.0, 0.0);  // x -> y, y -> -x
  struct TCase {
    const char* Name;
    TCentreTaken Centre;
    TRotation Rotation;
    TPoint3D Point;
    TXYZ Expected;
  };
  const TCase cases[] = {
      {"nothing taken, nothing turned: as read", {}, {}, {1.5, -2.25, 3.0}, {1.5, -2.25, 3.0}},
      {"centred only", {1.0, 2.0, 3.0}, {}, {1.5, -2.25, 3.0}, {0.5, -4.25, 0.0}},
      {"turned only", {}, quarterAboutZ, {1.0, 2.0, 3.0}, {-2.0, 1.0, 3.0}},
      // The turn is about the first read's centre: centring first, then turning.
      {"centred, then turned", {1.0, 0.0, 0.0}, quarterAboutZ, {3.0, 0.0, 0.0}, {0.0, 2.0, 0.0}},
      {"a centred point past the doubles is turned as read",
       {-DBL_MAX, 0.0, 0.0},
       quarterAboutZ,
       {DBL_MAX, 1.0, 0.0},
       {-1.0, DBL_MAX, 0.0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<TPoint3D> points{c.Point};
    points[0].Hue = 77;
    points[0].Red = 9;
    PrepareWatchedPoints(points, c.Centre, c.Rotation);
    EXPECT_DOUBLE_EQ(points[0].X, c.Expected.X);
    EXPECT_DOUBLE_EQ(points[0].Y, c.Expected.Y);
    EXPECT_DOUBLE_EQ(points[0].Z, c.Expected.Z);
    EXPECT_EQ(points[0].Hue, 77);
    EXPECT_EQ(points[0].Red, 9);
  }
}

TEST(PrepareWatchedPoints, TurnsABigTableOnEveryCoreAsOnePointAtATime) {
  const std::vector<TPoint3D> read = FilePoints(MaxPoints + 70001);
  const TCentreTaken centre{100.0, -50.0, 20.0};
  const TRotation rotation = Compose(AxisRotation(axX, 0.3), AxisRotation(axY, -1.1));
  std::vector<TPoint3D> table = read;
  PrepareWatchedPoints(table, centre, rotation);
  for (std::size_t i = 0; i < read.size(); i += 997) {
    TPoint3D expected = read[i];
    expected.X -= centre.X;
    expected.Y -= centre.Y;
    expected.Z -= centre.Z;
    TurnPoint(rotation, expected);
    ASSERT_EQ(table[i].X, expected.X) << i;
    ASSERT_EQ(table[i].Y, expected.Y) << i;
    ASSERT_EQ(table[i].Z, expected.Z) << i;
  }
}

// The file read again as it was shows the set exactly where it stood, however it was turned,
// also with turns still pending on a big table.
TEST(TakeInWatchedRead, ShowsTheSameFileWhereTheSetStood) {
  struct TCase {
    const char* Name;
    std::uint32_t Points;
    bool Pending;
  };
  const TCase cases[] = {
      {"a table of the shapes' size, turned", 2000, false},
      {"a big table with turns pending", MaxPoints + 10, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<TPoint3D> file = FilePoints(c.Points);
    TScene scene = OpenedScene(file);
    RotateTable(scene, axY, 0.4);
    RotateTable(scene, axX, -1.3);
    const TMotion motion = c.Pending ? TMotion::Moving : TMotion::Still;
    TurnSet(scene, axZ, 0.7, motion);
    TurnSet(scene, axX, 0.2, motion);
    ASSERT_EQ(!scene.PendingRotation.IsIdentity(), c.Pending);
    const TScene before = scene;

    TPointTables tables = ReadTables(file);
    TakeInWatchedRead(scene, tables, c.Points, {});
    EXPECT_TRUE(scene.PendingRotation.IsIdentity());
    ASSERT_EQ(scene.PointCount, c.Points);
    for (std::uint32_t i = 0; i < c.Points; i += 7) {
      const TXYZ was = Shown(before, i);
      const TXYZ is = Shown(scene, i);
      ASSERT_NEAR(is.X, was.X, 1e-9) << i;
      ASSERT_NEAR(is.Y, was.Y, 1e-9) << i;
      ASSERT_NEAR(is.Z, was.Z, 1e-9) << i;
    }
  }
}

TEST(TakeInWatchedRead, ChangesTheTableAloneAndHandsTheOldOneBack) {
  TScene scene = OpenedScene(FilePoints(300));
  RotateTable(scene, axZ, 0.5);
  scene.Zoom = 3.25;
  scene.SceneAngle = 0.6;
  scene.Saturation = 70;
  scene.Luminance = 40;
  scene.Pan = {12, -7};
  scene.View.Kind = TViewKind::Perspective;
  scene.View.Box = true;
  scene.View.PointSize = 3;
  scene.Fields = {true, false};
  (void)SetShapeOf(scene);
  const TScene before = scene;
  const TPoint3D* oldTable = scene.Points.data();

  std::vector<TPoint3D> next = FilePoints(500, 10.0);
  TPointTables tables = ReadTables(next);
  tables.Intensities.assign(500, 0.5f);
  const TPoint3D* newTable = tables.Points.data();
  TakeInWatchedRead(scene, tables, 480, {false, true});

  EXPECT_EQ(scene.Points.data(), newTable);
  EXPECT_EQ(tables.Points.data(), oldTable);
  EXPECT_EQ(tables.ScreenPoints.size(), 300u);
  EXPECT_EQ(scene.PointCount, 480u);
  EXPECT_EQ(scene.Fields, (TPointFields{false, true}));
  EXPECT_EQ(scene.Intensities.size(), 500u);
  EXPECT_FALSE(scene.SetShape.Known);
  EXPECT_EQ(scene.Zoom, before.Zoom);
  EXPECT_EQ(scene.SceneAngle, before.SceneAngle);
  EXPECT_EQ(scene.Saturation, before.Saturation);
  EXPECT_EQ(scene.Luminance, before.Luminance);
  EXPECT_EQ(scene.Pan, before.Pan);
  EXPECT_EQ(scene.View, before.View);
  EXPECT_EQ(scene.TotalRotation, before.TotalRotation);
  EXPECT_EQ(scene.CentreTaken.X, before.CentreTaken.X);
  EXPECT_EQ(scene.CentreTaken.Y, before.CentreTaken.Y);
  EXPECT_EQ(scene.CentreTaken.Z, before.CentreTaken.Z);
  EXPECT_EQ(scene.ShapeKind, before.ShapeKind);
  EXPECT_EQ(scene.MaxX, before.MaxX);
  EXPECT_EQ(scene.CenterX, before.CenterX);
}

TEST(TakeInWatchedRead, KeepsTheCountAndTheFieldsWithinWhatTheTablesHold) {
  struct TCase {
    const char* Name;
    std::uint32_t Count;
    std::size_t Screen;
    std::size_t Intensities;
    std::uint32_t Expected;
    bool Intensity;
  };
  const TCase cases[] = {
      {"as read", 10, 10, 10, 10, true},
      {"a count past the points", 25, 10, 10, 10, true},
      {"fewer screen entries than points", 10, 6, 10, 6, true},
      {"no intensity for every point", 10, 10, 9, 10, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TScene scene = OpenedScene(FilePoints(4));
    TPointTables tables = ReadTables(FilePoints(10));
    tables.ScreenPoints.resize(c.Screen);
    tables.Intensities.assign(c.Intensities, 1.0f);
    TakeInWatchedRead(scene, tables, c.Count, {false, true});
    EXPECT_EQ(scene.PointCount, c.Expected);
    EXPECT_EQ(scene.Fields.Intensity, c.Intensity);
  }
}

// Turned back by the total rotation, the new points are the new read less the first read's
// centre: the box "as read" is the new read's box, placed where the first one was.
TEST(TakeInWatchedRead, GivesTheNewReadsOwnBoxTurnedWithTheSet) {
  const std::vector<TPoint3D> first = {{10.0, 20.0, 30.0}, {14.0, 26.0, 32.0}};
  TScene scene = OpenedScene(first);  // centre taken: 12, 23, 31
  RotateTable(scene, axX, 0.9);
  RotateTable(scene, axY, -0.4);
  (void)SetShapeOf(scene);

  const std::vector<TPoint3D> next = {{8.0, 20.0, 30.0}, {14.0, 30.0, 35.0}, {12.0, 23.0, 31.0}};
  TPointTables tables = ReadTables(next);
  TakeInWatchedRead(scene, tables, 3, {});
  const TSetShape& shape = SetShapeOf(scene);
  const std::array<double, 3> min{-4.0, -3.0, -1.0};
  const std::array<double, 3> max{2.0, 7.0, 4.0};
  for (std::size_t axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(shape.Min[axis], min[axis], 1e-12) << axis;
    EXPECT_NEAR(shape.Max[axis], max[axis], 1e-12) << axis;
  }
  // The first read's centre, where the set turns, is still the origin of the table.
  EXPECT_NEAR(scene.Points[2].X, 0.0, 1e-12);
  EXPECT_NEAR(scene.Points[2].Y, 0.0, 1e-12);
  EXPECT_NEAR(scene.Points[2].Z, 0.0, 1e-12);
}

TEST(WatchedColourMode, KeepsTheModeShownWhileTheNewPointsCanTakeIt) {
  struct TCase {
    TPointFields Fields;
    TColourMode Shown;
    TColourMode Expected;
  };
  const TCase cases[] = {
      {{false, false}, TColourMode::Hues, TColourMode::Hues},
      {{false, false}, TColourMode::Height, TColourMode::Height},
      {{true, false}, TColourMode::FileColours, TColourMode::FileColours},
      {{false, true}, TColourMode::Intensity, TColourMode::Intensity},
      // The new read lost what the mode needs: an opening's choice for it.
      {{false, false}, TColourMode::FileColours, TColourMode::Height},
      {{false, true}, TColourMode::FileColours, TColourMode::Height},
      {{true, false}, TColourMode::Intensity, TColourMode::FileColours},
      {{false, false}, TColourMode::Intensity, TColourMode::Height},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(WatchedColourMode(c.Fields, c.Shown), c.Expected)
        << static_cast<int>(c.Shown) << " with colours " << c.Fields.Colours << ", intensity "
        << c.Fields.Intensity;
  }
}

std::vector<std::uint8_t> Shades(const TScene& scene) {
  std::vector<std::uint8_t> shades;
  for (std::uint32_t i = 0; i < scene.PointCount; ++i) shades.push_back(scene.Points[i].Shade);
  return shades;
}

TEST(ShadeWatchedPoints, ShadesAsTheModeWasChosenWhateverTheSetTurnedSince) {
  const std::vector<TPoint3D> file = FilePoints(400);
  // Shaded by height as the file was opened, before any turn.
  TScene atOpening = OpenedScene(file);
  ShadeForColourMode(atOpening, TColourMode::Height);
  const std::vector<std::uint8_t> asOpened = Shades(atOpening);

  TScene scene = OpenedScene(file);
  RotateTable(scene, axX, 1.2);
  RotateTable(scene, axZ, -0.3);
  TPointTables tables = ReadTables(file);
  TakeInWatchedRead(scene, tables, 400, {});
  ShadeWatchedPoints(scene, TColourMode::Height, TRotation());
  EXPECT_EQ(Shades(scene), asOpened);

  // Chosen now: the height as the set stands, ShadeForColourMode's own.
  TScene now = scene;
  ShadeForColourMode(now, TColourMode::Height);
  ShadeWatchedPoints(scene, TColourMode::Height, scene.TotalRotation);
  EXPECT_EQ(Shades(scene), Shades(now));
  EXPECT_NE(Shades(scene), asOpened);
}

TEST(ShadeWatchedPoints, ShadesIntensitiesAsTheirModeDoes) {
  TScene scene = OpenedScene(FilePoints(3));
  RotateTable(scene, axX, 1.0);
  scene.Intensities = {0.0f, 10.0f, 5.0f};
  scene.Fields.Intensity = true;
  ShadeWatchedPoints(scene, TColourMode::Intensity, TRotation());
  EXPECT_EQ(Shades(scene), (std::vector<std::uint8_t>{0, 255, 128}));
}

}  // namespace
}  // namespace lumivex
