// The label of picked points: their numbers and coordinates in the set's own coordinates, the
// distance between two and its parts.
#include "scene/pick_label.h"

#include <gtest/gtest.h>

#include <string>

#include "scene/own_coordinates.h"
#include "scene/rotation_matrix.h"

namespace lumivex {
namespace {

// A scene whose table holds `own` less `centre`, turned by `taken`, with `pending` still to be
// taken: the set as it is after a centring and turns since it was read.
TScene TurnedScene(std::initializer_list<TXYZ> own, TCentreTaken centre, const TRotation& taken,
                   const TRotation& pending) {
  TScene scene;
  std::uint32_t k = 0;
  for (const TXYZ& p : own) {
    TPoint3D& point = scene.Points[k++];
    // The centre comes off before the turn, so the way back to the set's own coordinates is to
    // turn back first and add the centre last.
    point.X = p.X - centre.X;
    point.Y = p.Y - centre.Y;
    point.Z = p.Z - centre.Z;
    TurnPoint(taken, point);
  }
  scene.PointCount = k;
  scene.CentreTaken = centre;
  // Compose applies its second argument first, so the total is the taken turn followed by the
  // pending one. The points above got the taken part alone.
  scene.TotalRotation = Compose(pending, taken);
  scene.PendingRotation = pending;
  return scene;
}

// Sine and cosine are given directly as 1 and 0, so a quarter turn just swaps two parts and flips
// one sign, without rounding.
const TRotation QuarterAboutZ = AxisRotation(axZ, 1.0, 0.0);
const TRotation QuarterAboutX = AxisRotation(axX, 1.0, 0.0);

TEST(PointLabel, ShowsThePointInTheSetsOwnCoordinates) {
  struct TCase {
    const char* Name;
    TCentreTaken Centre;
    TRotation Taken;
    TRotation Pending;
  };
  const TCase cases[] = {
      {"as read", {}, {}, {}},
      {"centred", {10.0, 20.0, -30.0}, {}, {}},
      {"turned", {}, QuarterAboutZ, {}},
      {"a turn still pending", {}, {}, QuarterAboutX},
      {"turned, centred and a turn pending", {0.5, -0.25, 8.0}, QuarterAboutZ, QuarterAboutX},
  };
  // The expected text is the same for each case, since neither centring nor turning changes a
  // point's own coordinates. In the last case the origin becomes (-0.5, 0.25, -8) and is turned to
  // (-0.25, -0.5, -8), yet it must still read as zeros without a minus sign.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TScene scene =
        TurnedScene({{1.5, -2.25, 3.0}, {0.0, 0.0, 0.0}}, c.Centre, c.Taken, c.Pending);
    EXPECT_EQ(PointLabel(scene, 0), "n° 1 : X 1.500000 ; Y -2.250000 ; Z 3.000000");
    EXPECT_EQ(PointLabel(scene, 1), "n° 2 : X 0.000000 ; Y 0.000000 ; Z 0.000000");
  }
}

TEST(PointLabel, NumbersThePointFromOneAndReadsAnUnturnedTableAsItStands) {
  TScene scene;
  scene.Points[41] = {123456.75, -0.0000004, 1e-7};
  scene.PointCount = 42;
  EXPECT_EQ(PointLabel(scene, 41), "n° 42 : X 123456.750000 ; Y 0.000000 ; Z 0.000000");
}

TEST(CoordinateText, WritesSixDecimalsAndNoNegativeZero) {
  struct TCase {
    double Value;
    const char* Text;
  };
  // The sign goes by the rounded text, not by the value: -4e-7 rounds to zero and loses its minus,
  // while -6e-7 rounds to -0.000001 and keeps it.
  const TCase cases[] = {
      {0.0, "0.000000"},
      {-0.0, "0.000000"},
      {-4e-7, "0.000000"},
      {-6e-7, "-0.000001"},
      {2.5, "2.500000"},
      {-1234.5678915, "-1234.567892"},
      {1e15, "1000000000000000.000000"},
  };
  for (const TCase& c : cases) EXPECT_EQ(CoordinateText(c.Value), c.Text) << c.Value;
}

TEST(DistanceLabel, MeasuresInTheSetsOwnCoordinates) {
  // A quarter turn about Z makes the table's parts (-4, 3, 12); the set's own are (3, 4, 12).
  const TScene scene =
      TurnedScene({{1.0, 1.0, 1.0}, {4.0, 5.0, 13.0}}, {2.0, 3.0, 4.0}, QuarterAboutZ, {});
  EXPECT_EQ(DistanceLabel(scene, 0, 1), "Distance : 13.000000");
  EXPECT_EQ(DeltaLabel(scene, 0, 1), "ΔX 3.000000 ; ΔY 4.000000 ; ΔZ 12.000000");
  // The parts are the second point less the first, so swapping the points flips each sign.
  EXPECT_EQ(DeltaLabel(scene, 1, 0), "ΔX -3.000000 ; ΔY -4.000000 ; ΔZ -12.000000");
  EXPECT_EQ(DistanceLabel(scene, 1, 1), "Distance : 0.000000");
}

TEST(DistanceLabel, StaysFiniteBetweenFarApartPoints) {
  TScene scene;
  // The X parts differ by 2e300, whose square is far past the largest double, about 1.8e308, so a
  // plain root of summed squares would give inf.
  scene.Points[0] = {1e300, 0.0, 0.0};
  scene.Points[1] = {-1e300, 1e300, 0.0};
  scene.PointCount = 2;
  const std::string label = DistanceLabel(scene, 0, 1);
  EXPECT_EQ(label.rfind("Distance : 2236", 0), 0u) << label;  // sqrt(5) 10^300
  EXPECT_EQ(label.find("inf"), std::string::npos) << label;
}

TEST(PickLabel, IsOneLineForAPointAndFourForTwo) {
  const TScene scene = TurnedScene({{0.0, 0.0, 0.0}, {0.0, 3.0, 4.0}}, {}, {}, {});
  EXPECT_EQ(PickLabel(scene, 1), "n° 2 : X 0.000000 ; Y 3.000000 ; Z 4.000000");
  // The lines are joined by line breaks, with none after the last.
  EXPECT_EQ(PickLabel(scene, 0, 1),
            "n° 1 : X 0.000000 ; Y 0.000000 ; Z 0.000000\n"
            "n° 2 : X 0.000000 ; Y 3.000000 ; Z 4.000000\n"
            "Distance : 5.000000\n"
            "ΔX 0.000000 ; ΔY 3.000000 ; ΔZ 4.000000");
}

}  // namespace
}  // namespace lumivex
