// The view's options in the drawing, on tiny pictures compared whole: the pan, the perspective,
// the depth test, the point size and the guides.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "render/background.h"
#include "render/canvas.h"
#include "render/guides.h"
#include "render/renderer.h"
#include "scene/colour.h"
#include "scene/depth_buffer.h"
#include "scene/geometry.h"
#include "scene/point_mark.h"
#include "scene/rotation_matrix.h"
#include "scene/view_guides.h"
#include "tests/render/draw_outcome.h"

namespace lumivex {
namespace {

constexpr TTracerMode AllTracers[] = {tmOnePoint, tmFourPoints, tmRectangle};
constexpr TViewKind BothViews[] = {TViewKind::Oblique, TViewKind::Perspective};
constexpr TColour GroundColour = 0x102030;
constexpr TColour Red = 0x0000FF;
constexpr TColour Green = 0x00FF00;
constexpr TColour Blue = 0xFF0000;

// A picture of width x height, zoom 1, the points given, and a drawing of it: at the angle of 0
// degrees, so that a point (X, Y, 0) lands at offset (X, Y) in both views, and sequential unless
// asked otherwise.
class ViewDrawing {
 public:
  ViewDrawing(std::int32_t width, std::int32_t height)
      : scene_(std::make_unique<TScene>()),
        width_(width),
        height_(height),
        pixels_(static_cast<std::size_t>(width) * height, ColourToPixel(GroundColour)),
        canvas_(pixels_.data(), width, height, width) {
    InitScene(*scene_, width, height);
    scene_->Zoom = 1.0;
  }

  TScene& Scene() { return *scene_; }
  TCanvas& Canvas() { return canvas_; }

  void SetPoints(const std::vector<TPoint3D>& points) {
    for (std::size_t i = 0; i < points.size(); ++i) scene_->Points[i] = points[i];
    scene_->PointCount = static_cast<std::uint32_t>(points.size());
    scene_->SetShape = {};
  }
  // The eye at distance d, whatever the table: the shape is taken as found.
  void SetEyeDistance(double d) {
    scene_->SetShape.Known = true;
    scene_->SetShape.EyeDistance = d;
  }

  // The picture after a drawing: on the background, or while tracing on the plain ground.
  std::vector<std::uint32_t> Draw(TTracerMode tracer, bool trace = false, std::uint32_t bands = 1) {
    if (trace) std::fill(pixels_.begin(), pixels_.end(), ColourToPixel(GroundColour));
    TDrawOptions options;
    options.Trace = trace;
    options.Tracer = tracer;
    options.Bands = bands;
    DrawScene(*scene_, canvas_, options);
    return pixels_;
  }

  // Pictures to build expectations on: the plain ground, or the background as the scene has it.
  std::vector<std::uint32_t> Ground() const {
    return std::vector<std::uint32_t>(pixels_.size(), ColourToPixel(GroundColour));
  }
  std::vector<std::uint32_t> Background() {
    std::vector<std::uint32_t> pixels(pixels_.size());
    TCanvas canvas(pixels.data(), width_, height_, width_);
    DrawBackground(*scene_, canvas, 0);
    return pixels;
  }
  // Sets the pixel at offset (x, y) from the picture's centre, panned as the scene is.
  void Put(std::vector<std::uint32_t>& pixels, std::int64_t x, std::int64_t y,
           TColour colour) const {
    PutAt(pixels, x + scene_->CenterX + scene_->Pan.X,
          std::int64_t{scene_->MaxY} - (y + scene_->CenterY) + scene_->Pan.Y, colour);
  }
  // Sets the pixel at column `column` and row `row`, if it is on the picture.
  void PutAt(std::vector<std::uint32_t>& pixels, std::int64_t column, std::int64_t row,
             TColour colour) const {
    if (column < 0 || column >= width_ || row < 0 || row >= height_) return;
    pixels[static_cast<std::size_t>(row * width_ + column)] = ColourToPixel(colour);
  }

 private:
  std::unique_ptr<TScene> scene_;
  std::int32_t width_;
  std::int32_t height_;
  std::vector<std::uint32_t> pixels_;
  TCanvas canvas_;
};

TColour Hue(std::int32_t hue) { return RgbToColour(HslToRgb(hue, 100, 50)); }

// The mark of a tracer at offset (x, y), by its definition: one pixel, the four neighbours, or
// the 7 x 7 square outlined and filled white.
void PutMark(const ViewDrawing& d, std::vector<std::uint32_t>& pixels, TTracerMode tracer,
             std::int64_t x, std::int64_t y, TColour colour) {
  if (tracer == tmOnePoint) d.Put(pixels, x, y, colour);
  if (tracer == tmFourPoints) {
    for (const auto& n : {std::array{0, -1}, {-1, 0}, {1, 0}, {0, 1}}) {
      d.Put(pixels, x + n[0], y + n[1], colour);
    }
  }
  if (tracer == tmRectangle) {
    for (std::int64_t dy = -3; dy <= 3; ++dy) {
      for (std::int64_t dx = -3; dx <= 3; ++dx) {
        const bool edge = dx == -3 || dx == 3 || dy == -3 || dy == 3;
        d.Put(pixels, x + dx, y + dy, edge ? colour : clWhite);
      }
    }
  }
}

// Two points on one pixel of the picture: in the oblique view at 0 degrees a point lands at
// X + Z, in perspective on the axis through the eye at its own X, Y scaled.
struct TPair {
  TPoint3D Near;
  TPoint3D Far;
};
TPair PairOnOnePixel(TViewKind view) {
  if (view == TViewKind::Oblique) return {{3, 1, -2, 0}, {-1, 1, 2, 240}};
  return {{0, 0, -1, 0}, {0, 0, 1, 240}};
}

TEST(DepthTest, ANearPointHidesAFarOneInBothViewsAndBothTableOrders) {
  for (const TViewKind view : BothViews) {
    for (const TTracerMode tracer : AllTracers) {
      for (const bool nearFirst : {true, false}) {
        SCOPED_TRACE(testing::Message() << "view " << int(view) << ", tracer " << tracer
                                        << (nearFirst ? ", near first" : ", far first"));
        ViewDrawing d(15, 13);
        d.Scene().View.Kind = view;
        const TPair pair = PairOnOnePixel(view);
        d.SetPoints(nearFirst ? std::vector<TPoint3D>{pair.Near, pair.Far}
                              : std::vector<TPoint3D>{pair.Far, pair.Near});
        d.SetEyeDistance(3.0);
        const std::int64_t at = view == TViewKind::Oblique ? 1 : 0;
        std::vector<std::uint32_t> expected = d.Ground();
        PutMark(d, expected, tracer, at, at, Hue(0));
        d.Scene().View.HideHidden = true;
        EXPECT_EQ(d.Draw(tracer, true), expected);
        // Without the test the later point is seen, as ever.
        d.Scene().View.HideHidden = false;
        EXPECT_EQ(d.Draw(tracer, true) == expected, !nearFirst);
      }
    }
  }
}

// A square over part of a nearer one: the nearer one's white fill hides the other's outline,
// and the farther one shows only where the nearer is not, in either order.
TEST(DepthTest, EveryPixelOfAMarkTakesItsPointsDepth) {
  for (const TTracerMode tracer : AllTracers) {
    for (const std::int32_t size : {1, 4}) {
      SCOPED_TRACE(testing::Message() << "tracer " << tracer << ", size " << size);
      ViewDrawing d(17, 15);
      d.Scene().View.PointSize = size;
      const TPoint3D nearPoint{0, 0, -1, 0};
      const TPoint3D farPoint{2, 1, 1, 120};
      // The far point first, then the near one over it, with no test: what the test must give.
      d.SetPoints({farPoint, nearPoint});
      const std::vector<std::uint32_t> painted = d.Draw(tracer, true);
      d.Scene().View.HideHidden = true;
      d.SetPoints({nearPoint, farPoint});
      EXPECT_EQ(d.Draw(tracer, true), painted);
    }
  }
}

TEST(DepthTest, EqualDepthsDrawAsWithoutTheTest) {
  auto scene = SceneFor(3000, 41, 33);
  FillRandom(*scene, 21);
  for (std::uint32_t i = 0; i < scene->PointCount; ++i) {
    if (!std::isnan(scene->Points[i].Z)) scene->Points[i].Z = 1.5;
  }
  scene->SetShape = {true, 12.0};
  for (const TViewKind view : BothViews) {
    for (const TTracerMode tracer : AllTracers) {
      for (const std::int32_t size : {1, 3}) {
        SCOPED_TRACE(testing::Message()
                     << "view " << int(view) << ", tracer " << tracer << ", size " << size);
        scene->View.Kind = view;
        scene->View.PointSize = size;
        scene->View.HideHidden = false;
        const TOutcome plain = DrawOnce(*scene, 41, 33, Options(tracer, 1));
        scene->View.HideHidden = true;
        ExpectSameOutcome(DrawOnce(*scene, 41, 33, Options(tracer, 1)), plain);
      }
    }
  }
}

// The depths go back to the farthest at every drawing, also while tracing: a point drawn alone
// is seen, whatever stood nearer in the drawing before.
TEST(DepthTest, StartsAfreshAtEveryDrawingAlsoWhileTracing) {
  ViewDrawing d(9, 7);
  d.Scene().View.HideHidden = true;
  d.SetPoints({{0, 0, -5, 0}});
  d.Draw(tmOnePoint);
  d.SetPoints({{0, 0, 5, 120}});
  std::vector<std::uint32_t> expected = d.Ground();
  d.Put(expected, 5, 0, Hue(120));
  EXPECT_EQ(d.Draw(tmOnePoint, true), expected);
}

// Drawn with the test, the picture is the one drawn without it in the order far to near, the
// later of equal depths last: on random tables, in both views, at every tracer and a few sizes.
TEST(DepthTest, GivesThePictureOfTheTableDrawnFarToNear) {
  auto scene = SceneFor(4000, 53, 41);
  FillRandom(*scene, 8);
  scene->SetShape = {true, 8.2};  // the nearest points come out many times their size
  auto sorted = SceneFor(0, 53, 41);
  std::vector<TPoint3D> order(scene->Points.begin(), scene->Points.begin() + scene->PointCount);
  order.erase(
      std::remove_if(order.begin(), order.end(), [](const TPoint3D& p) { return std::isnan(p.Z); }),
      order.end());
  std::stable_sort(order.begin(), order.end(), [](const TPoint3D& a, const TPoint3D& b) {
    return TDepthBuffer::ToDepth(a.Z) > TDepthBuffer::ToDepth(b.Z);
  });
  std::copy(order.begin(), order.end(), sorted->Points.begin());
  sorted->PointCount = static_cast<std::uint32_t>(order.size());
  sorted->SetShape = scene->SetShape;
  for (const TViewKind view : BothViews) {
    for (const TTracerMode tracer : AllTracers) {
      for (const std::int32_t size : {1, 2, 5}) {
        SCOPED_TRACE(testing::Message()
                     << "view " << int(view) << ", tracer " << tracer << ", size " << size);
        for (TScene* s : {scene.get(), sorted.get()}) {
          s->View.Kind = view;
          s->View.PointSize = size;
        }
        scene->View.HideHidden = true;
        const TOutcome tested = DrawOnce(*scene, 53, 41, Options(tracer, 1));
        const TOutcome painted = DrawOnce(*sorted, 53, 41, Options(tracer, 1));
        EXPECT_TRUE(tested.Pixels == painted.Pixels);
        scene->View.HideHidden = false;
        EXPECT_FALSE(DrawOnce(*scene, 53, 41, Options(tracer, 1)).Pixels == painted.Pixels);
      }
    }
  }
}

TEST(DepthTest, LeavesCubesAsTheyAre) {
  auto scene = SceneFor(800, 53, 41);
  FillRandom(*scene, 12);
  scene->ShapeKind = skCubes;
  const TOutcome plain = DrawOnce(*scene, 53, 41, Options(tmRectangle, 1));
  scene->View.HideHidden = true;
  ExpectSameOutcome(DrawOnce(*scene, 53, 41, Options(tmRectangle, 1)), plain);
}

// The picture of a canvas a size other than the last drawing's: the depths follow it.
TEST(DepthTest, FollowsTheCanvasFromOneSizeToAnother) {
  auto scene = SceneFor(2000, 9, 7);
  FillRandom(*scene, 30);
  scene->View.HideHidden = true;
  for (const auto& size : {std::array{9, 7}, {60, 40}, {60, 40}, {5, 90}, {0, 0}, {9, 7}}) {
    SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
    InitScene(*scene, size[0], size[1]);
    const TOutcome once = DrawOnce(*scene, size[0], size[1], Options(tmRectangle, 1));
    ExpectSameOutcome(DrawOnce(*scene, size[0], size[1], Options(tmRectangle, 1)), once);
    EXPECT_EQ(scene->Depths.Width(), size[0]);
    EXPECT_EQ(scene->Depths.Height(), size[1]);
  }
}

struct TPanCase {
  TPan Pan;
  const char* What;
};
const TPanCase PanCases[] = {
    {{0, 0}, "no pan"},
    {{3, -2}, "right and up"},
    {{-5, 4}, "left and down"},
    {{30, 0}, "the vertical axis off the picture"},
    {{0, -20}, "the horizontal axis off the picture"},
    {{std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()},
     "past the limit"},
};

TEST(Pan, MovesTheAxesThroughThePannedCentre) {
  for (const TPanCase& c : PanCases) {
    SCOPED_TRACE(c.What);
    ViewDrawing d(21, 16);  // centre at column 10, the horizontal axis on row CenterY = 7
    d.Scene().Pan = c.Pan;
    std::vector<std::uint32_t> expected = d.Ground();
    for (std::int64_t y = 0; y < 16; ++y) {
      for (std::int64_t x = 0; x < 21; ++x) d.PutAt(expected, x, y, clCream);
    }
    const std::int64_t panX = std::clamp<std::int64_t>(c.Pan.X, -(1LL << 32), 1LL << 32);
    const std::int64_t panY = std::clamp<std::int64_t>(c.Pan.Y, -(1LL << 32), 1LL << 32);
    for (std::int64_t x = 0; x < 21; ++x) d.PutAt(expected, x, 7 + panY, clSilver);
    for (std::int64_t y = 0; y < 16; ++y) d.PutAt(expected, 10 + panX, y, clSilver);
    EXPECT_EQ(d.Background(), expected);
  }
}

TEST(Pan, MovesEveryPointAndLeavesTheScreenEntries) {
  const std::vector<TPoint3D> points = {{0, 0, 0, 0}, {4, 3, 0, 120}, {-6, -5, 0, 240}};
  for (const TPanCase& c : PanCases) {
    for (const TTracerMode tracer : AllTracers) {
      SCOPED_TRACE(testing::Message() << c.What << ", tracer " << tracer);
      ViewDrawing d(21, 16);
      d.SetPoints(points);
      d.Scene().Pan = c.Pan;
      std::vector<std::uint32_t> expected = d.Ground();
      if (c.Pan.X != std::numeric_limits<std::int64_t>::max()) {
        for (const TPoint3D& p : points) PutMark(d, expected, tracer, p.X, p.Y, Hue(p.Hue));
      }
      EXPECT_EQ(d.Draw(tracer, true), expected);
      EXPECT_EQ(d.Scene().ScreenPoints[1].X, 4);
      EXPECT_EQ(d.Scene().ScreenPoints[1].Y, 3);
    }
  }
}

// The scene drawn while tracing on a plain ground of width x height.
std::vector<std::uint32_t> TracedOnGround(TScene& scene, std::int32_t width, std::int32_t height,
                                          TTracerMode tracer, std::uint32_t bands = 1) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height,
                                    ColourToPixel(GroundColour));
  TCanvas canvas(pixels.data(), width, height, width);
  DrawScene(scene, canvas, Options(tracer, bands, true));
  return pixels;
}

// Points, cubes and the box move by the pan: the panned picture is a window of the unpanned one
// drawn on a canvas larger by a margin on every side, about the same centre.
TEST(Pan, MovesPointsCubesAndTheBoxByThePan) {
  constexpr std::int32_t W = 61;
  constexpr std::int32_t H = 47;
  constexpr std::int32_t Margin = 9;
  const TPan pans[] = {{5, -7}, {-9, 9}, {0, 3}};
  for (const TShapeKind kind : {skPoints, skCubes}) {
    for (const TViewKind view : BothViews) {
      for (const TTracerMode tracer : AllTracers) {
        auto scene = SceneFor(800, W, H);
        FillRandom(*scene, 17);
        scene->ShapeKind = kind;
        scene->View.Kind = view;
        scene->View.Box = true;
        scene->View.HideHidden = true;
        scene->SetShape = {true, 12.0, {-20, -15, -3}, {20, 15, 3}};
        auto large = SceneFor(800, W + 2 * Margin, H + 2 * Margin);
        large->Points = scene->Points;
        large->ShapeKind = kind;
        large->View = scene->View;
        large->SetShape = scene->SetShape;
        large->CenterX = scene->CenterX + Margin;
        large->CenterY = scene->CenterY + Margin;
        const std::vector<std::uint32_t> whole =
            TracedOnGround(*large, W + 2 * Margin, H + 2 * Margin, tracer);
        for (const TPan pan : pans) {
          SCOPED_TRACE(testing::Message()
                       << "kind " << kind << ", view " << int(view) << ", tracer " << tracer
                       << ", pan " << pan.X << ", " << pan.Y);
          scene->Pan = pan;
          const std::vector<std::uint32_t> panned = TracedOnGround(*scene, W, H, tracer);
          std::vector<std::uint32_t> window;
          for (std::int64_t y = 0; y < H; ++y) {
            for (std::int64_t x = 0; x < W; ++x) {
              const std::int64_t from =
                  (y - pan.Y + Margin) * (W + 2 * Margin) + x - pan.X + Margin;
              window.push_back(whole[static_cast<std::size_t>(from)]);
            }
          }
          EXPECT_TRUE(panned == window);
        }
      }
    }
  }
}

TEST(Perspective, APointAtDepthZeroLandsWhereTheObliqueViewAtAngleZeroPutsIt) {
  auto scene = SceneFor(3000, 53, 41);
  FillRandom(*scene, 23);
  for (std::uint32_t i = 0; i < scene->PointCount; ++i) {
    if (std::isfinite(scene->Points[i].Z)) scene->Points[i].Z = 0.0;
  }
  for (const double zoom : {1.0, 0.37, 2.5}) {
    for (const TTracerMode tracer : AllTracers) {
      SCOPED_TRACE(testing::Message() << "zoom " << zoom << ", tracer " << tracer);
      scene->Zoom = zoom;
      TDrawOptions options = Options(tracer, 1);
      options.AngleIndex = 0;
      scene->View.Kind = TViewKind::Oblique;
      const TOutcome oblique = DrawOnce(*scene, 53, 41, options);
      scene->View.Kind = TViewKind::Perspective;
      ExpectSameOutcome(DrawOnce(*scene, 53, 41, options), oblique);
    }
  }
}

// The scene angle is still taken from the list, but the perspective does not use it.
TEST(Perspective, IsTheSameAtEverySceneAngle) {
  auto scene = SceneFor(3000, 53, 41);
  FillRandom(*scene, 24);
  scene->View.Kind = TViewKind::Perspective;
  scene->SetShape = {true, 12.0};
  TDrawOptions options = Options(tmRectangle, 1);
  options.AngleIndex = 0;
  const TOutcome atZero = DrawOnce(*scene, 53, 41, options);
  for (const std::int32_t index : {1, 5, 9}) {
    options.AngleIndex = index;
    ExpectSameOutcome(DrawOnce(*scene, 53, 41, options), atZero);
    EXPECT_NE(scene->SceneAngle, 0.0);
  }
}

TEST(Perspective, ScalesEachPointByTheEyesDistanceOverItsOwn) {
  ViewDrawing d(41, 31);
  d.Scene().View.Kind = TViewKind::Perspective;
  d.Scene().Zoom = 2.0;
  // At z = 10 half the size, at z = -5 twice the size, at z = 0 as the oblique view.
  d.SetPoints({{8, 4, 10, 0}, {3, -2, -5, 120}, {-7, 5, 0, 240}});
  d.SetEyeDistance(10.0);
  std::vector<std::uint32_t> expected = d.Ground();
  d.Put(expected, 8, 4, Hue(0));
  d.Put(expected, 12, -8, Hue(120));
  d.Put(expected, -14, 10, Hue(240));
  EXPECT_EQ(d.Draw(tmOnePoint, true), expected);
  const TScreenPoint near = d.Scene().ScreenPoints[1];
  EXPECT_EQ(near.X, 12);
  EXPECT_EQ(near.Y, -8);
}

// With the eye at z = -3, a point is drawn while 3 + z > 0.15.
const TPoint3D JustInFront{0, 0, -2.8, 60};  // 3 + z = 0.2: drawn, fifteen times its size
const std::vector<TPoint3D> NotInFront = {
    {1, 1, -2.85, 0},  // 3 + z = 0.15, the share itself
    {1, 1, -3, 0},     // at the eye
    {1, 1, -10, 0},    // behind it
    {1, 1, std::numeric_limits<double>::quiet_NaN(), 0},
    {1, 1, -std::numeric_limits<double>::infinity(), 0},
};

// The picture and pen of one point alone, and of it among points not drawn; the entries.
void ExpectNothingDrawnForPointsNotInFront(TTracerMode tracer, bool hide, std::uint32_t bands,
                                           TPan pan) {
  ViewDrawing d(15, 13);
  d.Scene().Pan = pan;
  d.Scene().View.Kind = TViewKind::Perspective;
  d.Scene().View.HideHidden = hide;
  d.SetPoints({{0.1, 0, 0, 120}});
  d.SetEyeDistance(3.0);
  const std::vector<std::uint32_t> alone = d.Draw(tracer, false, bands);
  const TColour pen = d.Canvas().PenColour();
  std::vector<TPoint3D> points = NotInFront;
  points.insert(points.begin() + 2, {0.1, 0, 0, 120});
  d.SetPoints(points);
  d.SetEyeDistance(3.0);
  EXPECT_EQ(d.Draw(tracer, false, bands), alone);
  EXPECT_EQ(d.Canvas().PenColour(), pen);  // a point not drawn sets no pen colour
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(IsDrawn(d.Scene().ScreenPoints[i]), i == 2) << i;
  }
  EXPECT_TRUE(d.Scene().ScreenPoints[0] == NotDrawn);
  d.SetPoints({JustInFront});
  d.SetEyeDistance(3.0);
  d.Draw(tracer, false, bands);
  EXPECT_TRUE(IsDrawn(d.Scene().ScreenPoints[0]));
}

TEST(Perspective, APointAtBehindOrTooNearTheEyeDrawsNothing) {
  // A pan that brings the offsets of NotDrawn to the centre of the picture.
  const TPan toNotDrawn{std::int64_t{1} << 31, -(std::int64_t{1} << 31)};
  for (const TTracerMode tracer : AllTracers) {
    for (const bool hide : {false, true}) {
      for (const std::uint32_t bands : {1u, 3u}) {
        for (const TPan pan : {TPan{}, toNotDrawn}) {
          SCOPED_TRACE(testing::Message() << "tracer " << tracer << (hide ? ", hidden" : "") << ", "
                                          << bands << " bands, pan " << pan.X);
          ExpectNothingDrawnForPointsNotInFront(tracer, hide, bands, pan);
        }
      }
    }
  }
}

TEST(Perspective, LeavesOutTheCubeEdgesOfACornerNotDrawn) {
  ViewDrawing d(41, 31);
  d.Scene().View.Kind = TViewKind::Perspective;
  d.Scene().ShapeKind = skCubes;
  // A square face at z = 0 and one far behind the eye: only the face in front shows.
  std::vector<TPoint3D> cube = {{-5, -5, 0, 0},  {5, -5, 0, 0},  {5, 5, 0, 0},  {-5, 5, 0, 0},
                                {-5, -5, -9, 0}, {5, -5, -9, 0}, {5, 5, -9, 0}, {-5, 5, -9, 0}};
  d.SetPoints(cube);
  d.SetEyeDistance(3.0);
  std::vector<std::uint32_t> expected = d.Background();
  for (std::int64_t k = -5; k <= 5; ++k) {
    for (const std::int64_t side : {-5, 5}) {
      d.Put(expected, k, side, Hue(0));
      d.Put(expected, side, k, Hue(0));
    }
  }
  EXPECT_EQ(d.Draw(tmRectangle), expected);
  EXPECT_EQ(d.Canvas().PenColour(), Hue(0));
}

TEST(PointSize, DrawsAFilledSquareOfTheSizesSpan) {
  for (std::int32_t size = -1; size <= 11; ++size) {
    for (const bool hide : {false, true}) {
      SCOPED_TRACE(testing::Message() << "size " << size << (hide ? ", hidden" : ""));
      ViewDrawing d(23, 21);
      d.Scene().View.PointSize = size;
      d.Scene().View.HideHidden = hide;
      // One point in the middle, one on the top left corner, cut by the border.
      d.SetPoints({{0, 0, 0, 0}, {-11, 10, 0, 120}});
      const TMarkSpan span = PointMarkSpan(size);
      const std::int32_t side = std::clamp(size, 1, 9);
      EXPECT_EQ(span.High - span.Low + 1, side);
      std::vector<std::uint32_t> expected = d.Ground();
      for (std::int64_t dy = span.Low; dy <= span.High; ++dy) {
        for (std::int64_t dx = span.Low; dx <= span.High; ++dx) {
          // Rows count down the picture, offsets up it.
          d.Put(expected, dx, -dy, Hue(0));
          d.Put(expected, -11 + dx, 10 - dy, Hue(120));
        }
      }
      EXPECT_EQ(d.Draw(tmOnePoint, true), expected);
    }
  }
}

TEST(PointSize, IsTheOnePointTracersAlone) {
  auto scene = SceneFor(2000, 53, 41);
  FillRandom(*scene, 26);
  for (const TTracerMode tracer : {tmFourPoints, tmRectangle}) {
    SCOPED_TRACE(tracer);
    scene->View.PointSize = 1;
    const TOutcome one = DrawOnce(*scene, 53, 41, Options(tracer, 1));
    scene->View.PointSize = 7;
    ExpectSameOutcome(DrawOnce(*scene, 53, 41, Options(tracer, 1)), one);
  }
}

// The trihedron of a set not turned, on a picture of 100 rows: its origin at column 48, row 51.
TEST(Guides, DrawTheTrihedronInTheLowerLeftCornerUnpanned) {
  for (const TPan pan : {TPan{}, TPan{7, -5}}) {
    ViewDrawing d(100, 100);
    d.Scene().View.Axes = true;
    d.Scene().Pan = pan;
    std::vector<std::uint32_t> expected = d.Background();
    for (std::int64_t k = 0; k <= 40; ++k) {
      d.PutAt(expected, 48 + k, 51, Red);
      d.PutAt(expected, 48, 51 - k, Green);
    }
    d.PutAt(expected, 48, 51, Blue);  // Z points away: an axis of no length, drawn last
    EXPECT_EQ(d.Draw(tmRectangle), expected);
    EXPECT_EQ(d.Canvas().PenColour(), Blue);
  }
}

TEST(Guides, TheTrihedronShowsWhereTheSetsOwnAxesPointNow) {
  ViewDrawing d(100, 100);
  d.Scene().View.Axes = true;
  // A quarter turn about Y: +Z to +X, +X to -Z.
  d.Scene().TotalRotation = AxisRotation(axY, 1.0, 0.0);
  std::vector<std::uint32_t> expected = d.Background();
  for (std::int64_t k = 0; k <= 40; ++k) {
    d.PutAt(expected, 48, 51 - k, Green);
    d.PutAt(expected, 48 + k, 51, Blue);
  }
  EXPECT_EQ(d.Draw(tmOnePoint), expected);
}

// The box of the set as filled, here flat, turned by the total rotation and panned, over the
// points; the pen ends grey.
TEST(Guides, DrawTheBoxOfTheSetTurnedAndPanned) {
  struct TCase {
    TRotation Total;
    TPan Pan;
    std::int64_t HalfWidth;
    std::int64_t HalfHeight;
  };
  const TCase cases[] = {
      {{}, {}, 8, 4},
      {{}, {-3, 2}, 8, 4},
      {AxisRotation(axZ, 1.0, 0.0), {}, 4, 8},  // a quarter turn stands it upright
  };
  for (const TCase& c : cases) {
    ViewDrawing d(31, 25);
    d.Scene().View.Box = true;
    d.Scene().Pan = c.Pan;
    d.Scene().Zoom = 2.0;
    std::vector<TPoint3D> points = {{-4, -2, 0, 120}, {4, 2, 0, 120}, {1, 1, 0, 120}};
    for (TPoint3D& p : points) TurnPoint(c.Total, p);
    d.SetPoints(points);
    d.Scene().TotalRotation = c.Total;
    const std::vector<std::uint32_t> drawn = d.Draw(tmOnePoint);
    std::vector<std::uint32_t> expected = d.Background();
    // The middle point is inside the box; the two corners are under its outline.
    for (std::int64_t k = -c.HalfWidth; k <= c.HalfWidth; ++k) {
      d.Put(expected, k, -c.HalfHeight, clGray);
      d.Put(expected, k, c.HalfHeight, clGray);
    }
    for (std::int64_t k = -c.HalfHeight; k <= c.HalfHeight; ++k) {
      d.Put(expected, -c.HalfWidth, k, clGray);
      d.Put(expected, c.HalfWidth, k, clGray);
    }
    const TScreenPoint middle = d.Scene().ScreenPoints[2];
    d.Put(expected, middle.X, middle.Y, Hue(120));
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(d.Canvas().PenColour(), clGray);
  }
}

// In perspective the box is projected as the points are; an edge with an end too near the eye is
// left out whole.
TEST(Guides, TheBoxInPerspectiveLeavesOutEdgesWithAnEndNotDrawn) {
  ViewDrawing d(41, 31);
  d.Scene().View.Kind = TViewKind::Perspective;
  d.Scene().View.Box = true;
  d.Scene().Zoom = 8.0;
  d.SetPoints({{0, 0, 0, 0}});
  // The near face at z = -2 with the eye at 2.05 is not drawn; the far one at z = 2 is scaled by
  // 2.05 / 4.05: corners at (+-16, +-12) at the zoom of 8.
  d.Scene().SetShape = {true, 2.05, {-4, -3, -2}, {4, 3, 2}};
  std::vector<std::uint32_t> expected = d.Background();
  d.Put(expected, 0, 0, Hue(0));
  for (std::int64_t k = -16; k <= 16; ++k) {
    d.Put(expected, k, -12, clGray);
    d.Put(expected, k, 12, clGray);
  }
  for (std::int64_t k = -12; k <= 12; ++k) {
    d.Put(expected, -16, k, clGray);
    d.Put(expected, 16, k, clGray);
  }
  EXPECT_EQ(d.Draw(tmOnePoint), expected);
}

TEST(Guides, NoBoxWithoutAPoint) {
  ViewDrawing d(21, 15);
  d.Scene().View.Box = true;
  d.SetPoints({});
  EXPECT_EQ(d.Draw(tmRectangle), d.Background());
  EXPECT_EQ(d.Canvas().PenColour(), clSilver);
}

}  // namespace
}  // namespace lumivex
