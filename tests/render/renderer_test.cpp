#include "render/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "render/background.h"
#include "scene/colour.h"
#include "scene/colour_map.h"
#include "scene/geometry.h"

namespace lumivex {
namespace {

constexpr std::int32_t Width = 636;
constexpr std::int32_t Height = 600;
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr TTracerMode AllTracers[] = {tmOnePoint, tmFourPoints, tmRectangle};

TEST(GetTracerMode, PrefersOnePointThenFourPointsAndFallsBackToTheSquare) {
  EXPECT_EQ(GetTracerMode(true, false), tmOnePoint);
  EXPECT_EQ(GetTracerMode(true, true), tmOnePoint);
  EXPECT_EQ(GetTracerMode(false, true), tmFourPoints);
  EXPECT_EQ(GetTracerMode(false, false), tmRectangle);
}

// The window as laid out: a 636 x 600 image, origin of the scene at column 317, row 300. The
// scene angle list stands at 0 degrees and the zoom at 1, so a point (X, Y, 0) lands at offset
// (X, Y) exactly.
class DrawSceneTest : public testing::Test {
 protected:
  DrawSceneTest()
      : pixels_(Width * Height, 0xFF000001), canvas_(pixels_.data(), Width, Height, Width) {
    InitScene(scene_, Width, Height);
    scene_.Zoom = 1.0;
  }

  void SetPoints(const std::vector<TPoint3D>& points) {
    for (std::size_t i = 0; i < points.size(); ++i) scene_.Points[i] = points[i];
    scene_.PointCount = static_cast<std::uint32_t>(points.size());
  }
  void Draw(TTracerMode tracer = tmRectangle, bool rgb = true, bool trace = false,
            std::int32_t angleIndex = 0) {
    DrawScene(scene_, canvas_, TDrawOptions{trace, rgb, tracer, angleIndex});
  }
  // A fresh picture of the background alone, to build expectations on.
  std::vector<std::uint32_t> Background() {
    std::vector<std::uint32_t> pixels(Width * Height);
    TCanvas canvas(pixels.data(), Width, Height, Width);
    TScene scene;
    InitScene(scene, Width, Height);
    DrawBackground(scene, canvas, 0);
    return pixels;
  }
  static void Put(std::vector<std::uint32_t>& pixels, std::int32_t x, std::int32_t y,
                  TColour colour) {
    pixels[static_cast<std::size_t>(y) * Width + x] = ColourToPixel(colour);
  }

  std::vector<std::uint32_t> pixels_;
  TCanvas canvas_;
  TScene scene_;
};

TEST_F(DrawSceneTest, DrawsEachTracerAroundTheOriginAtColumn317Row300) {
  const TColour red = 0x0000FF;
  struct TCase {
    TTracerMode Tracer;
    std::vector<std::uint32_t> Expected;
  };
  std::vector<TCase> cases;
  auto onePoint = Background();
  Put(onePoint, 317, 300, red);
  cases.push_back({tmOnePoint, onePoint});
  auto fourPoints = Background();  // the point's own pixel keeps the silver axis
  for (const auto& p : {std::array{317, 301}, {316, 300}, {318, 300}, {317, 299}}) {
    Put(fourPoints, p[0], p[1], red);
  }
  cases.push_back({tmFourPoints, fourPoints});
  auto square = Background();  // corners (314, 303) and (320, 297)
  for (std::int32_t y = 297; y <= 303; ++y) {
    for (std::int32_t x = 314; x <= 320; ++x) {
      const bool edge = x == 314 || x == 320 || y == 297 || y == 303;
      Put(square, x, y, edge ? red : clWhite);
    }
  }
  cases.push_back({tmRectangle, square});

  SetPoints({{0, 0, 0, 0}});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Tracer);
    Draw(c.Tracer);
    EXPECT_EQ(pixels_, c.Expected);
  }
  EXPECT_EQ(canvas_.PenColour(), red);  // the square set the pen last
}

TEST_F(DrawSceneTest, PutsPositiveYUpwards) {
  SetPoints({{10, 20, 0, 120}, {-5, -7, 0, 240}});
  Draw(tmOnePoint);
  EXPECT_EQ(canvas_.Pixel(327, 280), 0x00FF00u);
  EXPECT_EQ(canvas_.Pixel(312, 307), 0xFF0000u);
  EXPECT_EQ(canvas_.PenColour(), clSilver);  // the single-pixel tracer leaves the pen alone
}

TEST_F(DrawSceneTest, ColoursEveryHueAsHslToRgbDoes) {
  const std::int32_t hues[] = {-1, 361, 400, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max()};
  std::vector<TPoint3D> points;
  for (std::int32_t hue = 0; hue <= 360; ++hue) {
    points.push_back({double(hue % 300 - 150), double(hue / 300 * 10), 0, hue});
  }
  for (std::size_t i = 0; i < std::size(hues); ++i) {
    points.push_back({double(i * 3), -50, 0, hues[i]});
  }
  SetPoints(points);
  const std::int32_t levels[][2] = {{100, 50}, {37, 63}, {0, 50}, {55, 5}, {100, 100}, {101, 50}};
  for (const auto& level : levels) {
    scene_.Saturation = level[0];
    scene_.Luminance = level[1];
    Draw(tmOnePoint);
    for (const TPoint3D& p : points) {
      const TColour expected = RgbToColour(HslToRgb(p.Hue, level[0], level[1]));
      ASSERT_EQ(canvas_.Pixel(317 + std::int64_t(p.X), 300 - std::int64_t(p.Y)), expected)
          << "hue " << p.Hue << " at " << level[0] << ", " << level[1];
    }
  }
}

TEST_F(DrawSceneTest, DrawsEverythingBlackWhenColourIsOff) {
  SetPoints({{0, 0, 0, 0}, {40, 40, 0, 120}, {-40, 10, 0, 359}});
  // A pixel each tracer sets, relative to the point: itself, the one above, the square's corner.
  const std::array<std::int32_t, 2> probe[] = {{0, 0}, {0, -1}, {-3, -3}};
  for (std::size_t t = 0; t < 3; ++t) {
    Draw(AllTracers[t], false);
    for (const auto& p : {std::array{317, 300}, {357, 260}, {277, 290}}) {
      EXPECT_EQ(canvas_.Pixel(p[0] + probe[t][0], p[1] + probe[t][1]), clBlack) << AllTracers[t];
    }
  }
}

TEST_F(DrawSceneTest, StoresTheSameProjectionAsProjectPointForEveryPoint) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> coordinate(-400.0, 400.0);
  std::vector<TPoint3D> points;
  for (std::int32_t i = 0; i < 5000; ++i) {
    points.push_back({coordinate(random), coordinate(random), coordinate(random), i % HueCycle});
  }
  points.push_back({2.5, -3.5, 0.5, 1});  // ties at zoom 1
  SetPoints(points);
  for (std::int32_t index = 0; index < 10; ++index) {
    scene_.Zoom = 0.37 + index;
    scene_.ShapeKind = index % 2 == 0 ? skPoints : skCubes;
    Draw(AllTracers[index % 3], true, false, index);
    const double angle = AngleDegreesForIndex(index) * DegreesToRadians;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const TScreenPoint expected = ProjectPoint(points[i], angle, scene_.Zoom);
      const TScreenPoint& got = scene_.ScreenPoints[i];
      ASSERT_EQ(got.X, expected.X) << i << " at index " << index;
      ASSERT_EQ(got.Y, expected.Y) << i << " at index " << index;
    }
  }
}

TEST_F(DrawSceneTest, TracingKeepsTheOldPictureAndTheOldSceneAngle) {
  SetPoints({{0, 0, 0, 0}});
  Draw(tmOnePoint, true, false, 0);
  SetPoints({{50, 0, 20, 120}});
  Draw(tmOnePoint, true, true, 5);  // 45 degrees chosen, but tracing is on
  EXPECT_EQ(scene_.SceneAngle, 0.0);
  EXPECT_EQ(canvas_.Pixel(317, 300), 0x0000FFu);       // the first picture is still there
  EXPECT_EQ(canvas_.Pixel(317 + 70, 300), 0x00FF00u);  // Z still drawn along +X
  Draw(tmOnePoint, true, false, 5);
  EXPECT_EQ(scene_.SceneAngle, 0.7853981633974483);
  EXPECT_EQ(canvas_.Pixel(317, 300), clSilver);
  EXPECT_EQ(canvas_.Pixel(317 + 64, 300 - 14), 0x00FF00u);  // (50 + 14.14, 14.14)
}

TEST_F(DrawSceneTest, AnEmptyTableDrawsOnlyTheBackgroundOrNothingWhenTracing) {
  for (const TShapeKind kind : {skPoints, skCubes}) {
    scene_.ShapeKind = kind;
    scene_.PointCount = 0;
    Draw();
    EXPECT_EQ(pixels_, Background());
    canvas_.SetPixel(5, 5, 0x123456);
    const auto before = pixels_;
    Draw(tmRectangle, true, true);
    EXPECT_EQ(pixels_, before);
  }
}

// Points and cubes far off the image, with the most extreme values a table or a zoom can hold.
TEST_F(DrawSceneTest, PointsFarOffTheImageDrawNothing) {
  const std::vector<TPoint3D> far = {
      {1e300, 0, 0, 0},
      {-1e300, 0, 0, 0},
      {0, 1e300, 0, 0},
      {0, -1e300, 0, 0},
      {Inf, 0, 0, 0},
      {-Inf, -Inf, 0, 0},
      {NaN, NaN, NaN, 0},
      {0, 0, Inf, 0},
      {3000, 0, 0, 0},
      {-321, 0, 0, 0},
      {0, 304, 0, 0},
      {0, -304, 0, 0},
      {2147483647.0, 2147483647.0, 0, 0},
      {-2147483648.0, -2147483648.0, 0, 0},
      {2147483647.0, -2147483648.0, 0, 0},
      {-2147483648.0, 2147483647.0, 0, 0},
  };
  for (const TShapeKind kind : {skPoints, skCubes}) {
    for (const TTracerMode tracer : AllTracers) {
      SCOPED_TRACE(testing::Message() << kind << " " << tracer);
      std::vector<TPoint3D> points;
      for (const TPoint3D& p : far) points.insert(points.end(), 8, p);  // each a whole cube
      SetPoints(points);
      scene_.ShapeKind = kind;
      scene_.Zoom = 1.0;
      Draw(tracer);
      EXPECT_EQ(pixels_, Background());
      SetPoints({{1, 1, 1, 0},
                 {-1, 2, -3, 0},
                 {0.5, 0.5, 0.5, 0},
                 {1, 1, 1, 0},
                 {1, 1, 1, 0},
                 {-1, 2, -3, 0},
                 {0.5, 0.5, 0.5, 0},
                 {1, 1, 1, 0}});
      for (const double zoom : {1e300, -1e300, Inf, NaN}) {
        scene_.Zoom = zoom;
        Draw(tracer);
        EXPECT_EQ(pixels_, Background()) << zoom;
      }
    }
  }
}

// The tracers' direct writes must give what the canvas gives, also where a figure is cut by the
// border: compare with the canvas operations the tracers stand for.
TEST_F(DrawSceneTest, TracersAtTheBorderMatchTheCanvasOperations) {
  std::vector<TPoint3D> points;
  for (std::int32_t x = -322; x <= 322; ++x) {
    for (const std::int32_t y : {-304, -303, -302, -300, -297, -296, 0, 295, 296, 297, 299, 303}) {
      if (x % 7 != 0 && (x < -315 || x > 315 ? false : y != -304 && y != 303)) continue;
      points.push_back({double(x), double(y), 0, (x + 400) % HueCycle});
    }
  }
  SetPoints(points);
  for (const TTracerMode tracer : AllTracers) {
    SCOPED_TRACE(tracer);
    Draw(tracer);
    std::vector<std::uint32_t> expected = Background();
    TCanvas reference(expected.data(), Width, Height, Width);
    for (const TPoint3D& p : points) {
      const std::int64_t x = 317 + std::int64_t(p.X);
      const std::int64_t y = 300 - std::int64_t(p.Y);
      const TColour colour = RgbToColour(HslToRgb(p.Hue, 100, 50));
      if (tracer == tmOnePoint) reference.SetPixel(x, y, colour);
      if (tracer == tmFourPoints) {
        reference.SetPixel(x, y + 1, colour);
        reference.SetPixel(x - 1, y, colour);
        reference.SetPixel(x + 1, y, colour);
        reference.SetPixel(x, y - 1, colour);
      }
      if (tracer == tmRectangle) {
        reference.SetPenColour(colour);
        reference.Rectangle(x - 3, y + 3, x + 3, y - 3);
      }
    }
    EXPECT_EQ(pixels_, expected);
  }
}

// A cube of side `side` with its first corner at (x, y, z): corners 1-4 one face, 5-8 the other.
std::vector<TPoint3D> Cube(double x, double y, double z, double side, std::int32_t hue) {
  return {{x, y, z, hue},
          {x + side, y, z, hue},
          {x + side, y + side, z, hue},
          {x, y + side, z, hue},
          {x, y, z + side, hue},
          {x + side, y, z + side, hue},
          {x + side, y + side, z + side, hue},
          {x, y + side, z + side, hue}};
}

constexpr int Edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                              {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

// Background plus the twelve edges of every complete cube as canvas lines, from the projections
// the renderer stored.
std::vector<std::uint32_t> ExpectedCubes(const TScene& scene, std::vector<std::uint32_t> pixels,
                                         const std::vector<TColour>& colours) {
  TCanvas canvas(pixels.data(), Width, Height, Width);
  for (std::size_t cube = 0; cube < colours.size(); ++cube) {
    canvas.SetPenColour(colours[cube]);
    for (const auto& e : Edges) {
      const TScreenPoint a = scene.ScreenPoints[cube * 8 + e[0]];
      const TScreenPoint b = scene.ScreenPoints[cube * 8 + e[1]];
      canvas.Line(317 + std::int64_t{a.X}, 300 - std::int64_t{a.Y}, 317 + std::int64_t{b.X},
                  300 - std::int64_t{b.Y});
    }
  }
  return pixels;
}

TEST_F(DrawSceneTest, DrawsEachCubeAsTwelveEdgesInTheColourOfItsEighthPoint) {
  std::vector<TPoint3D> points = Cube(-100, -50, 0, 40, 0);
  points[7].Hue = 120;  // the eighth point decides
  for (const TPoint3D& p : Cube(60, 20, 10, 25, 240)) points.push_back(p);
  points.push_back({0, 0, 0, 300});  // a trailing group of fewer than eight is no cube
  points.push_back({100, 100, 0, 300});
  SetPoints(points);
  scene_.ShapeKind = skCubes;
  Draw(tmRectangle, true, false, 4);
  const std::vector<std::uint32_t> expected =
      ExpectedCubes(scene_, Background(), {0x00FF00, 0xFF0000});
  EXPECT_EQ(pixels_, expected);
  EXPECT_EQ(canvas_.PenColour(), 0xFF0000u);
  // The projections are right (a corner of each cube lands where the oblique projection says),
  // and the trailing points were projected too.
  EXPECT_EQ(canvas_.Pixel(317 - 100, 300 + 50), 0x00FF00u);
  EXPECT_EQ(scene_.ScreenPoints[17].X, 100);
  // The tracer plays no part for cubes.
  for (const TTracerMode tracer : {tmOnePoint, tmFourPoints}) {
    Draw(tracer, true, false, 4);
    EXPECT_EQ(pixels_, expected) << tracer;
  }
  Draw(tmRectangle, false, false, 4);
  EXPECT_EQ(pixels_, ExpectedCubes(scene_, Background(), {clBlack, clBlack}));
}

TEST_F(DrawSceneTest, ClipsCubeEdgesThatReachFarOffTheImage) {
  std::vector<TPoint3D> points = Cube(-10, -10, 0, 20, 60);
  points[6] = {1e300, -1e300, 0, 60};  // two edges run to the far corner of the 32-bit range
  points[2] = {5e9, 3, 0, 60};
  SetPoints(points);
  scene_.ShapeKind = skCubes;
  Draw();
  EXPECT_EQ(pixels_, ExpectedCubes(scene_, Background(), {0x00FFFF}));
  bool reachesTheBorder = false;  // the edges towards 5e9 run out at the right-hand border
  for (std::int32_t y = 0; y < Height; ++y)
    reachesTheBorder |= canvas_.Pixel(Width - 1, y) == 0x00FFFFu;
  EXPECT_TRUE(reachesTheBorder);
}

// A count beyond the capacity is cut to the capacity, and a last group of fewer than eight points
// draws nothing. A read past the tables does not show in any value here: the sanitizer build is
// what fails this test then.
TEST_F(DrawSceneTest, NeverReadsPastTheTables) {
  for (std::uint32_t i = 0; i < MaxPoints; ++i) scene_.Points[i] = {0, 0, 0, 0};
  scene_.PointCount = std::numeric_limits<std::uint32_t>::max();
  for (const TShapeKind kind : {skPoints, skCubes}) {
    scene_.ShapeKind = kind;
    Draw(tmOnePoint);
  }
  std::vector<TPoint3D> lonely = Cube(-200, -200, 0, 100, 0);
  lonely.pop_back();
  SetPoints(lonely);
  Draw();
  EXPECT_EQ(pixels_, Background());
}

// The colour modes on a 7 x 5 picture: origin at column 3, row 2. Drawn while tracing, so the
// picture is a plain ground plus the points, and every pixel of it can be written down.
class ColourModeTest : public testing::Test {
 protected:
  static constexpr std::int32_t W = 7;
  static constexpr std::int32_t H = 5;
  static constexpr TColour Ground = 0x102030;

  ColourModeTest() : pixels_(W * H, ColourToPixel(Ground)), canvas_(pixels_.data(), W, H, W) {
    InitScene(scene_, W, H);
    scene_.Zoom = 1.0;
  }
  void SetPoints(const std::vector<TPoint3D>& points) {
    for (std::size_t i = 0; i < points.size(); ++i) scene_.Points[i] = points[i];
    scene_.PointCount = static_cast<std::uint32_t>(points.size());
  }
  std::vector<std::uint32_t> Draw(TColourMode mode, bool rgb = true) {
    std::fill(pixels_.begin(), pixels_.end(), ColourToPixel(Ground));
    TDrawOptions options;
    options.Trace = true;
    options.Rgb = rgb;
    options.Tracer = tmOnePoint;
    options.Colours = mode;
    DrawScene(scene_, canvas_, options);
    return pixels_;
  }
  // The ground with these pixels, each at offset (x, y) from the origin.
  struct TPixel {
    std::int32_t X, Y;
    TColour Colour;
  };
  static std::vector<std::uint32_t> Picture(const std::vector<TPixel>& set) {
    std::vector<std::uint32_t> pixels(W * H, ColourToPixel(Ground));
    for (const TPixel& p : set)
      pixels[static_cast<std::size_t>(2 - p.Y) * W + static_cast<std::size_t>(3 + p.X)] =
          ColourToPixel(p.Colour);
    return pixels;
  }

  std::vector<std::uint32_t> pixels_;
  TCanvas canvas_;
  TScene scene_;
};

// Three points, each with a hue, a file colour and a shade of its own.
const std::vector<TPoint3D> ThreePoints = {
    {-2, 1, 0, 0, 0xFF, 0x00, 0x00, 0},
    {0, 0, 0, 120, 0x12, 0x34, 0x56, 128},
    {3, -2, 0, 240, 0xFE, 0xFD, 0xFC, 255},
};

TEST_F(ColourModeTest, FileColoursAreEachPointsOwnWhateverTheSaturationAndLuminance) {
  SetPoints(ThreePoints);
  const std::vector<std::uint32_t> expected =
      Picture({{-2, 1, 0x0000FF}, {0, 0, 0x563412}, {3, -2, 0xFCFDFE}});
  EXPECT_EQ(Draw(TColourMode::FileColours), expected);
  scene_.Saturation = 20;
  scene_.Luminance = 85;
  EXPECT_EQ(Draw(TColourMode::FileColours), expected);
}

TEST_F(ColourModeTest, MapModesTakeTheMapsEntryOfEachPointsShade) {
  SetPoints(ThreePoints);
  const std::vector<std::uint32_t> expected =
      Picture({{-2, 1, ColourMap[0]}, {0, 0, ColourMap[128]}, {3, -2, ColourMap[255]}});
  for (const TColourMode mode : {TColourMode::Height, TColourMode::Intensity}) {
    EXPECT_EQ(Draw(mode), expected) << static_cast<int>(mode);
    scene_.Saturation = 5;
    EXPECT_EQ(Draw(mode), expected) << static_cast<int>(mode);
    scene_.Saturation = 100;
  }
  // The map's two ends are not the same colour, nor is the middle either end.
  EXPECT_NE(ColourMap[0], ColourMap[255]);
  EXPECT_NE(ColourMap[128], ColourMap[0]);
}

TEST_F(ColourModeTest, HuesFollowTheSaturationAndLuminanceAsEver) {
  SetPoints(ThreePoints);
  const auto hue = [&](std::int32_t h) {
    return RgbToColour(HslToRgb(h, scene_.Saturation, scene_.Luminance));
  };
  EXPECT_EQ(Draw(TColourMode::Hues),
            Picture({{-2, 1, hue(0)}, {0, 0, hue(120)}, {3, -2, hue(240)}}));
  scene_.Saturation = 40;
  EXPECT_EQ(Draw(TColourMode::Hues),
            Picture({{-2, 1, hue(0)}, {0, 0, hue(120)}, {3, -2, hue(240)}}));
}

TEST_F(ColourModeTest, WithoutRgbEveryModeDrawsBlack) {
  SetPoints(ThreePoints);
  const std::vector<std::uint32_t> black =
      Picture({{-2, 1, clBlack}, {0, 0, clBlack}, {3, -2, clBlack}});
  for (const TColourMode mode :
       {TColourMode::Hues, TColourMode::FileColours, TColourMode::Height, TColourMode::Intensity})
    EXPECT_EQ(Draw(mode, false), black) << static_cast<int>(mode);
}

TEST_F(ColourModeTest, ACubeIsDrawnInItsEighthCornersColourInEveryMode) {
  // A cube that fits the picture (z = 0, so every corner lands at its own x, y): corners 0-6
  // differ from corner 7 in everything, so that a corner other than the eighth would show.
  std::vector<TPoint3D> corners = {{-2, -1, 0}, {2, -1, 0}, {2, 1, 0}, {-2, 1, 0},
                                   {-1, -2, 0}, {1, -2, 0}, {1, 2, 0}, {-1, 2, 0}};
  const TPoint3D eighth{0, 0, 0, 200, 0x0A, 0xB0, 0x0C, 60};
  for (std::size_t k = 0; k < 7; ++k) {
    corners[k].Hue = 10 * static_cast<std::int32_t>(k);
    corners[k].Red = static_cast<std::uint8_t>(k);
    corners[k].Shade = static_cast<std::uint8_t>(200 + k);
  }
  corners[7].Hue = eighth.Hue;
  corners[7].Red = eighth.Red;
  corners[7].Green = eighth.Green;
  corners[7].Blue = eighth.Blue;
  corners[7].Shade = eighth.Shade;
  std::vector<TPoint3D> alike = corners;
  for (TPoint3D& p : alike) {
    p.Hue = eighth.Hue;
    p.Red = eighth.Red;
    p.Green = eighth.Green;
    p.Blue = eighth.Blue;
    p.Shade = eighth.Shade;
  }
  scene_.ShapeKind = skCubes;
  struct TCase {
    TColourMode Mode;
    TColour Colour;
  };
  const TCase cases[] = {
      {TColourMode::Hues, RgbToColour(HslToRgb(200, 100, 50))},
      {TColourMode::FileColours, 0x0CB00A},
      {TColourMode::Height, ColourMap[60]},
      {TColourMode::Intensity, ColourMap[60]},
  };
  for (const TCase& c : cases) {
    SetPoints(alike);
    const std::vector<std::uint32_t> expected = Draw(c.Mode);
    SetPoints(corners);
    EXPECT_EQ(Draw(c.Mode), expected) << static_cast<int>(c.Mode);
    EXPECT_EQ(canvas_.PenColour(), c.Colour) << static_cast<int>(c.Mode);
    // The edges pass through the corners: the eighth's own pixel has its colour.
    EXPECT_EQ(canvas_.Pixel(3 - 1, 2 - 2), c.Colour) << static_cast<int>(c.Mode);
  }
}

}  // namespace
}  // namespace lumivex
