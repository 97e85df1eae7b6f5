// The point a click picks: the mark seen at the pixel, the depth test's choice, the nearest point
// within reach where no mark is, and the corners of cubes.
#include "render/pick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "render/canvas.h"
#include "render/renderer.h"
#include "scene/rotation_matrix.h"

namespace lumivex {
namespace {

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr std::int32_t Lowest = std::numeric_limits<std::int32_t>::min();
constexpr TScreenPoint NotDrawn{Lowest, Lowest};

// A point as the last drawing left it: its offsets, and its depth in the table.
struct TDrawn {
  TScreenPoint Offsets;
  double Z = 0.0;
};

// A 21 x 21 picture whose origin lands on pixel (10, 10), the points as drawn.
TScene DrawnScene(const std::vector<TDrawn>& points) {
  TScene scene;
  scene.MaxX = 20;
  scene.MaxY = 20;
  scene.CenterX = 10;
  scene.CenterY = 10;
  for (std::size_t i = 0; i < points.size(); ++i) {
    scene.ScreenPoints[i] = points[i].Offsets;
    scene.Points[i].Z = points[i].Z;
  }
  scene.PointCount = static_cast<std::uint32_t>(points.size());
  return scene;
}

TDrawOptions Tracing(TTracerMode tracer) {
  TDrawOptions options;
  options.Tracer = tracer;
  return options;
}

TEST(PickPoint, TakesTheMarkSeenAtThePixelElseTheNearestPointWithinReach) {
  struct TCase {
    const char* Name;
    TTracerMode Tracer;
    std::int32_t PointSize;
    bool HideHidden;
    TPan Pan;
    std::vector<TDrawn> Points;
    TPixel Click;
    std::optional<std::uint32_t> Picked;
  };
  const TCase cases[] = {
      {"one pixel, on the point", tmOnePoint, 1, false, {}, {{{0, 0}}}, {10, 10}, 0},
      {"one pixel, the later of two", tmOnePoint, 1, false, {}, {{{0, 0}}, {{0, 0}}}, {10, 10}, 1},
      {"+Y is up", tmOnePoint, 1, false, {}, {{{2, 3}}, {{2, -3}}}, {12, 7}, 0},
      {"depth test: the nearer of two",
       tmOnePoint,
       1,
       true,
       {},
       {{{0, 0}, 1.0}, {{0, 0}, 2.0}},
       {10, 10},
       0},
      {"depth test: equal depths to the later",
       tmOnePoint,
       1,
       true,
       {},
       {{{0, 0}, 1.0}, {{0, 0}, 1.0}},
       {10, 10},
       1},
      {"depth test: closer than a float tells apart is equal",
       tmOnePoint,
       1,
       true,
       {},
       {{{0, 0}, 1.0}, {{0, 0}, 1.0 + 1e-12}},
       {10, 10},
       1},
      {"depth test: a depth that is no number is never seen",
       tmOnePoint,
       1,
       true,
       {},
       {{{0, 0}, 5.0}, {{0, 0}, Nan}},
       {10, 10},
       0},
      {"without the depth test the later mark wins however near",
       tmOnePoint,
       1,
       false,
       {},
       {{{0, 0}, 1.0}, {{0, 0}, 2.0}},
       {10, 10},
       1},
      {"squares overlapping: the later",
       tmRectangle,
       1,
       false,
       {},
       {{{0, 0}}, {{4, 0}}},
       {12, 10},
       1},
      {"squares overlapping, depth test: the nearer",
       tmRectangle,
       1,
       true,
       {},
       {{{0, 0}, 1.0}, {{4, 0}, 5.0}},
       {12, 10},
       0},
      // The corner of the first square is 4.2 pixels away, the second point 4: the mark wins.
      {"a square's corner before a nearer point",
       tmRectangle,
       1,
       false,
       {},
       {{{0, 0}}, {{7, 3}}},
       {13, 7},
       0},
      {"four points: a point's own pixel is its neighbour's mark",
       tmFourPoints,
       1,
       false,
       {},
       {{{1, 0}}, {{0, 0}}},
       {10, 10},
       0},
      {"four points: a lone point at its own pixel, by nearness",
       tmFourPoints,
       1,
       false,
       {},
       {{{0, 0}}},
       {10, 10},
       0},
      {"four points: the later of two neighbours",
       tmFourPoints,
       1,
       false,
       {},
       {{{-1, 0}}, {{1, 0}}},
       {10, 10},
       1},
      // An even square takes its extra pixel right and below: (1, 1) is the first point's mark,
      // though the second point is nearer.
      {"size 2 reaches right and below",
       tmOnePoint,
       2,
       false,
       {},
       {{{0, 0}}, {{2, -1}}},
       {11, 11},
       0},
      {"size 1 there: the nearer point",
       tmOnePoint,
       1,
       false,
       {},
       {{{0, 0}}, {{2, -1}}},
       {11, 11},
       1},
      {"size 3 covers the ring about the point: the later's corner",
       tmOnePoint,
       3,
       false,
       {},
       {{{0, 0}}, {{-1, -1}}},
       {10, 10},
       1},
      {"size 3: the later square wins",
       tmOnePoint,
       3,
       false,
       {},
       {{{0, 0}}, {{2, 0}}},
       {11, 10},
       1},
      {"nearest: equal distances to the later",
       tmOnePoint,
       1,
       false,
       {},
       {{{0, 0}}, {{6, 0}}},
       {13, 10},
       1},
      {"nearest: 5 pixels along a row", tmOnePoint, 1, false, {}, {{{0, 0}}}, {15, 10}, 0},
      {"nearest: 5 pixels as 3 and 4", tmOnePoint, 1, false, {}, {{{0, 0}}}, {13, 14}, 0},
      {"nearest: 6 pixels is too far", tmOnePoint, 1, false, {}, {{{0, 0}}}, {16, 10}, {}},
      {"nearest: 4 and 4 is too far", tmOnePoint, 1, false, {}, {{{0, 0}}}, {14, 14}, {}},
      {"nearest: the square's reach is not a mark's",
       tmRectangle,
       1,
       false,
       {},
       {{{0, 0}}},
       {15, 10},
       0},
      {"not drawn: never picked", tmOnePoint, 1, false, {}, {{{0, 0}}, {NotDrawn}}, {10, 10}, 0},
      // The pan that brings the entry of a point not drawn onto the picture's centre.
      {"not drawn: not even under a pan that reaches it",
       tmRectangle,
       1,
       false,
       {std::int64_t{1} << 31, -(std::int64_t{1} << 31)},
       {{NotDrawn}},
       {10, 10},
       {}},
      {"the pan moves the marks", tmOnePoint, 1, false, {5, -3}, {{{0, 0}}}, {15, 7}, 0},
      {"the pan moves them from their unpanned place",
       tmOnePoint,
       1,
       false,
       {5, -3},
       {{{0, 0}}},
       {10, 10},
       {}},
      {"a click off the picture picks nothing",
       tmRectangle,
       1,
       false,
       {},
       {{{11, 0}}},
       {21, 10},
       {}},
      {"a point off the picture is not near", tmOnePoint, 1, false, {}, {{{12, 0}}}, {20, 10}, {}},
      {"a square off the picture but for its edge",
       tmRectangle,
       1,
       false,
       {},
       {{{12, 0}}},
       {20, 10},
       0},
      {"four points: a point off the picture whose neighbour shows",
       tmFourPoints,
       1,
       false,
       {},
       {{{11, 0}}},
       {19, 10},
       0},
      {"four points: one whose neighbours are all off",
       tmFourPoints,
       1,
       false,
       {},
       {{{11, 11}}},
       {20, 0},
       {}},
      {"no point at all", tmOnePoint, 1, false, {}, {}, {10, 10}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TScene scene = DrawnScene(c.Points);
    scene.View.PointSize = c.PointSize;
    scene.View.HideHidden = c.HideHidden;
    scene.Pan = c.Pan;
    EXPECT_EQ(PickPoint(scene, Tracing(c.Tracer), c.Click), c.Picked);
  }
}

TEST(PickPoint, JudgesDepthsAsShownUnderAPendingRotation) {
  TScene scene = DrawnScene({{{0, 0}, 1.0}, {{0, 0}, 2.0}});
  scene.View.HideHidden = true;
  EXPECT_EQ(PickPoint(scene, Tracing(tmOnePoint), {10, 10}), 0u);
  // Half a turn about Y, not taken by the table yet: the farther point is shown nearer.
  scene.PendingRotation = AxisRotation(axY, 0.0, -1.0);
  EXPECT_EQ(PickPoint(scene, Tracing(tmOnePoint), {10, 10}), 1u);
}

TEST(PickPoint, PicksOnlyTheCornersOfWholeCubes) {
  // Two cubes' worth of corners and a trailing point, which draws nothing.
  std::vector<TDrawn> points;
  for (std::int32_t k = 0; k < 16; ++k) points.push_back({{-8 + k, 8}});
  points.push_back({{0, 0}});
  points[9] = {{3, -3}};   // a corner of the second cube, three pixels off the trailing point
  points[2] = {{-3, -3}};  // one of the first, as far from it the other way
  TScene scene = DrawnScene(points);
  scene.ShapeKind = skCubes;
  struct TCase {
    const char* Name;
    TPixel Click;
    std::optional<std::uint32_t> Picked;
  };
  const TCase cases[] = {
      {"a corner's own pixel", {12, 2}, 10},
      {"the trailing point is no corner: the nearest corners, the later", {10, 10}, 9},
      {"nearer the first cube's", {8, 13}, 2},
      {"beyond reach of every corner", {10, 19}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    for (TTracerMode tracer : {tmOnePoint, tmFourPoints, tmRectangle}) {
      EXPECT_EQ(PickPoint(scene, Tracing(tracer), c.Click), c.Picked);
    }
  }
}

TEST(PickPoint, LeavesOutThePointsADrawingInMotionSkipped) {
  TScene scene;
  scene.MaxX = 20;
  scene.MaxY = 20;
  scene.CenterX = 10;
  scene.CenterY = 10;
  const std::uint32_t count = 2 * MaxPoints;
  scene.Points.resize(count);
  scene.ScreenPoints.assign(count, NotDrawn);
  scene.PointCount = count;
  scene.ScreenPoints[2] = {0, 0};
  scene.ScreenPoints[3] = {0, 0};  // not drawn in motion: every second point is
  TDrawOptions options = Tracing(tmOnePoint);
  EXPECT_EQ(PickPoint(scene, options, {10, 10}), 3u);
  options.MotionBudget = MaxPoints;
  EXPECT_EQ(PickPoint(scene, options, {10, 10}), 2u);
  options.Trace = true;  // a traced drawing draws every point
  EXPECT_EQ(PickPoint(scene, options, {10, 10}), 3u);
}

// Every pixel the renderer sets in a point's own colour picks that point.
TEST(PickPoint, AgreesWithTheRenderersMarks) {
  constexpr std::int32_t Side = 24;
  constexpr std::uint32_t Count = 40;
  constexpr std::uint32_t Untouched = 0xFF123456;
  std::mt19937 random(24);
  std::uniform_int_distribution<std::int32_t> offset(-14, 14);
  for (TTracerMode tracer : {tmOnePoint, tmFourPoints, tmRectangle}) {
    SCOPED_TRACE(static_cast<int>(tracer));
    TScene scene;
    InitScene(scene, Side, Side);
    scene.Zoom = 1.0;
    scene.PointCount = Count;
    scene.Fields.Colours = true;
    for (std::uint32_t i = 0; i < Count; ++i) {
      TPoint3D& point = scene.Points[i];
      point.X = offset(random);
      point.Y = offset(random);
      point.Red = static_cast<std::uint8_t>(i + 1);  // never white, never the untouched pixel
    }
    std::vector<std::uint32_t> pixels(Side * Side, Untouched);
    TCanvas canvas(pixels.data(), Side, Side, Side);
    TDrawOptions options = Tracing(tracer);
    options.Trace = true;
    options.Colours = TColourMode::FileColours;
    DrawScene(scene, canvas, options);
    for (std::int32_t row = 0; row < Side; ++row) {
      for (std::int32_t column = 0; column < Side; ++column) {
        const TColour colour = canvas.Pixel(column, row);
        if (pixels[row * Side + column] == Untouched || colour == clWhite) continue;
        SCOPED_TRACE(testing::Message() << "pixel " << column << ", " << row);
        EXPECT_EQ(PickPoint(scene, options, {column, row}), (colour & 0xFFu) - 1);
      }
    }
  }
}

// A picked point is marked where the drawing put it, in both views and with a pan; a point past
// the points in use, one the perspective does not draw and one far off the picture have no mark.
TEST(PickMarkPixel, MarksThePointWhereTheDrawingPutItAndNothingThatIsNotShown) {
  for (const TViewKind kind : {TViewKind::Oblique, TViewKind::Perspective}) {
    SCOPED_TRACE(static_cast<int>(kind));
    TScene scene;
    InitScene(scene, 40, 30);
    scene.Zoom = 2.0;
    scene.Pan = {3, -2};
    scene.View.Kind = kind;
    const std::vector<TPoint3D> points = {{0, 0, 0}, {5, -3, 2}, {-7, 4, -1}, {1e12, 0, 0}};
    scene.PointCount = static_cast<std::uint32_t>(points.size());
    std::copy(points.begin(), points.end(), scene.Points.begin());
    std::vector<std::uint32_t> pixels(40 * 30);
    TCanvas canvas(pixels.data(), 40, 30, 40);
    DrawScene(scene, canvas, TDrawOptions{});
    for (std::uint32_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      const TScreenPoint screen = scene.ScreenPoints[i];
      const TPixel drawn = PannedPixel(screen, PictureCentre(scene), scene.Pan);
      const bool shown = IsDrawn(screen) && std::abs(drawn.Column) <= FarthestMark &&
                         std::abs(drawn.Row) <= FarthestMark;
      const std::optional<TPixel> marked = PickMarkPixel(scene, i);
      ASSERT_EQ(marked.has_value(), shown);
      if (!shown) continue;
      EXPECT_EQ(marked->Column, drawn.Column);
      EXPECT_EQ(marked->Row, drawn.Row);
    }
    // The oblique view puts the far point some 10^12 pixels off.
    if (kind == TViewKind::Oblique) {
      EXPECT_FALSE(PickMarkPixel(scene, 3).has_value());
    }
    EXPECT_FALSE(PickMarkPixel(scene, 4).has_value());  // past the points in use
  }
}

}  // namespace
}  // namespace lumivex
