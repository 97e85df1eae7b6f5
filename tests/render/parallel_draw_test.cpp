// The drawing by bands on every core against the sequential drawing (TDrawOptions::Bands = 1), on
// random tables and on pictures whose bands are about as tall as a square, so that band edges
// cut through squares everywhere; the pending rotation; and the subset drawn in motion.
#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "render/band_drawing.h"
#include "render/motion_subset.h"
#include "render/point_projection.h"
#include "render/renderer.h"
#include "scene/rotation_matrix.h"
#include "scene/scene_angle.h"
#include "scene/set_rotation.h"
#include "tests/render/draw_outcome.h"

namespace lumivex {
namespace {

constexpr std::uint32_t AnyBands = std::numeric_limits<std::uint32_t>::max();
constexpr TTracerMode AllTracers[] = {tmOnePoint, tmFourPoints, tmRectangle};

struct TTableCase {
  std::uint32_t Points;
  std::int32_t Width;
  std::int32_t Height;
  std::uint32_t Bands;  // 0: one per worker thread, sharing out each chunk's points
  bool Scan;            // the points in the order of a scan, row after row
};

TEST(DrawInBands, GivesTheSequentialDrawingOnRandomTablesWithEveryTracer) {
  const TTableCase cases[] = {
      {0, 9, 12, 6, false},            // nothing but the background, and the pen it leaves
      {1, 9, 12, 6, false},            // bands of two rows: a square crosses three or four
      {2, 9, 12, 5, false},            // uneven bands of two and three rows
      {1000, 53, 41, 6, false},        // bands of six and seven rows, squares of seven
      {120001, 101, 75, 11, false},    // one point past the shapes' tables
      {120001, 101, 75, 0, false},     // bands of a few rows each, shared out by the points
      {120001, 636, 600, 0, true},     // the window's picture
      {3000000, 636, 600, 0, false},   // a big scan
      {3000000, 636, 600, 0, true},    // in its own order: each chunk's bands differ
      {3000000, 636, 600, 89, false},  // bands of six and seven rows on it
  };
  for (const TTableCase& c : cases) {
    auto scene = SceneFor(c.Points, c.Width, c.Height);
    FillRandom(*scene, c.Points + 7);
    if (c.Scan) OrderAsAScan(*scene);
    for (const TTracerMode tracer : AllTracers) {
      for (const bool trace : {false, true}) {
        SCOPED_TRACE(testing::Message()
                     << c.Points << (c.Scan ? " scanned" : "") << " points on " << c.Width << " x "
                     << c.Height << " in " << c.Bands << " bands, tracer " << tracer
                     << (trace ? ", tracing" : ""));
        const TOutcome sequential = DrawOnce(*scene, c.Width, c.Height, Options(tracer, 1, trace));
        ExpectSameOutcome(DrawOnce(*scene, c.Width, c.Height, Options(tracer, c.Bands, trace)),
                          sequential);
      }
    }
  }
}

TEST(DrawInBands, GivesTheSequentialColoursInEveryMode) {
  auto scene = SceneFor(1000, 53, 41);
  FillRandom(*scene, 5);
  scene->Saturation = 60;
  scene->Luminance = 40;
  for (const TColourMode mode :
       {TColourMode::Hues, TColourMode::FileColours, TColourMode::Height, TColourMode::Intensity}) {
    for (const bool rgb : {true, false}) {
      SCOPED_TRACE(testing::Message() << "mode " << int(mode) << (rgb ? "" : ", no colour"));
      TDrawOptions options = Options(tmRectangle, 1);
      options.Colours = mode;
      options.Rgb = rgb;
      const TOutcome sequential = DrawOnce(*scene, 53, 41, options);
      options.Bands = 7;
      ExpectSameOutcome(DrawOnce(*scene, 53, 41, options), sequential);
    }
  }
}

// More bands than rows, and every count up to the rows of a small picture: the bands are cut to
// one a row at most, and none may lose or repeat a row.
TEST(DrawInBands, AnyNumberOfBandsGivesTheSequentialDrawing) {
  auto scene = SceneFor(1000, 9, 12);
  FillRandom(*scene, 3);
  for (const TTracerMode tracer : AllTracers) {
    const TOutcome sequential = DrawOnce(*scene, 9, 12, Options(tracer, 1));
    for (std::uint32_t bands = 2; bands <= 13; ++bands) {
      SCOPED_TRACE(testing::Message() << bands << " bands, tracer " << tracer);
      ExpectSameOutcome(DrawOnce(*scene, 9, 12, Options(tracer, bands)), sequential);
    }
    ExpectSameOutcome(DrawOnce(*scene, 9, 12, Options(tracer, AnyBands)), sequential);
  }
}

TEST(DrawInBands, APictureWithoutRowsOrColumnsStaysUntouched) {
  auto scene = SceneFor(1000, 9, 12);
  FillRandom(*scene, 4);
  for (const auto& size : {std::array{0, 12}, {9, 0}, {0, 0}}) {
    for (const TTracerMode tracer : AllTracers) {
      SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1] << ", tracer " << tracer);
      const TOutcome sequential = DrawOnce(*scene, size[0], size[1], Options(tracer, 1, true));
      ExpectSameOutcome(DrawOnce(*scene, size[0], size[1], Options(tracer, 5, true)), sequential);
    }
  }
}

TEST(BandsFor, TakesOneBandPerWorkerPastTheShapesTablesAndNoMoreThanTheRows) {
  struct TCase {
    std::uint32_t Wanted;
    std::uint32_t Count;
    std::int32_t Height;
    std::uint32_t Expected;
  };
  const TCase cases[] = {
      {0, MaxPoints, 600, 1},      // the shapes' tables stay sequential
      {0, MaxPoints + 1, 600, 3},  // one per worker of the arena below
      {0, MaxPoints + 1, 2, 2},    // never more than the rows
      {1, 50000000, 600, 1},       // asked for the sequential drawing
      {7, 2, 600, 7},              // a number asked for is taken whatever the count
      {7, 0, 600, 7},
      {AnyBands, 10, 600, 600},
      {5, 10, 0, 1},  // a picture without rows has nothing to share out
      {0, MaxPoints + 1, -4, 1},
  };
  tbb::task_arena arena(3);
  arena.execute([&] {
    for (const TCase& c : cases) {
      std::vector<std::uint32_t> pixels(16);
      const TCanvas canvas(pixels.data(), 1, c.Height, 1);
      EXPECT_EQ(BandsFor(canvas, c.Wanted, c.Count), c.Expected)
          << c.Wanted << " wanted for " << c.Count << " points on " << c.Height << " rows";
    }
  });
  tbb::task_arena alone(1);
  alone.execute([] {
    std::vector<std::uint32_t> pixels(600);
    EXPECT_EQ(BandsFor(TCanvas(pixels.data(), 1, 600, 1), 0, 50000000), 1u);
  });
}

// The view's options, each on its own and together. The eye stands close enough for the
// nearest points of the random tables to be left out and the near ones to come out large.
struct TViewCase {
  const char* What;
  TViewKind Kind;
  bool HideHidden;
  std::int32_t PointSize;
  TPan Pan;
  bool Guides;
  bool Turned;  // a pending rotation
};
const TViewCase ViewCases[] = {
    // What, view, hidden, size, pan, guides, turned
    {"perspective", TViewKind::Perspective, false, 1, {}, false, false},
    {"hidden points", TViewKind::Oblique, true, 1, {}, false, false},
    {"hidden points in perspective", TViewKind::Perspective, true, 1, {}, false, false},
    {"point size 2", TViewKind::Oblique, false, 2, {}, false, false},
    {"point size 9", TViewKind::Oblique, false, 9, {}, false, false},
    {"point size 4, hidden", TViewKind::Oblique, true, 4, {}, false, false},
    {"a pan", TViewKind::Oblique, false, 1, {3, -4}, false, false},
    {"a pan past the picture", TViewKind::Oblique, false, 1, {-400, 250}, false, false},
    {"the guides", TViewKind::Oblique, false, 1, {}, true, false},
    {"turned", TViewKind::Oblique, false, 1, {}, false, true},
    {"turned, hidden points, size 3, a pan", TViewKind::Oblique, true, 3, {-7, 5}, false, true},
    {"everything, turned", TViewKind::Perspective, true, 3, {-7, 5}, true, true},
};

void SetView(TScene& scene, const TViewCase& c);

TEST(DrawInBands, GivesTheSequentialDrawingWithEveryViewOption) {
  const TTableCase cases[] = {
      {1000, 53, 41, 7, false},
      {120001, 101, 75, 0, false},
      {300000, 636, 600, 0, true},
  };
  for (const TTableCase& t : cases) {
    auto scene = SceneFor(t.Points, t.Width, t.Height);
    FillRandom(*scene, t.Points + 11);
    if (t.Scan) OrderAsAScan(*scene);
    for (const TViewCase& v : ViewCases) {
      SetView(*scene, v);
      for (const TTracerMode tracer : AllTracers) {
        for (const bool trace : {false, true}) {
          SCOPED_TRACE(testing::Message()
                       << t.Points << " points on " << t.Width << " x " << t.Height << ", "
                       << v.What << ", tracer " << tracer << (trace ? ", tracing" : ""));
          const TOutcome sequential =
              DrawOnce(*scene, t.Width, t.Height, Options(tracer, 1, trace));
          ExpectSameOutcome(DrawOnce(*scene, t.Width, t.Height, Options(tracer, t.Bands, trace)),
                            sequential);
          ExpectSameOutcome(DrawOnce(*scene, t.Width, t.Height, Options(tracer, 11, trace)),
                            sequential);
        }
      }
    }
  }
}

// What a set in motion shows, every s-th point, is drawn with the same rules.
TEST(DrawInMotion, DrawsTheSubsetWithEveryViewOptionAsTheSequentialDrawing) {
  auto scene = SceneFor(300000, 101, 75);
  FillRandom(*scene, 29);
  for (const TViewCase& v : ViewCases) {
    SetView(*scene, v);
    for (const TTracerMode tracer : AllTracers) {
      SCOPED_TRACE(testing::Message() << v.What << ", tracer " << tracer);
      TDrawOptions options = Options(tracer, 1);
      options.MotionBudget = MinMotionBudget;  // every third point
      const TOutcome sequential = DrawOnce(*scene, 101, 75, options);
      EXPECT_TRUE(sequential.Screen[0] == Untouched);  // a drawing in part writes no entry
      EXPECT_TRUE(sequential.Screen[3] == Untouched);
      options.Bands = 0;
      ExpectSameOutcome(DrawOnce(*scene, 101, 75, options), sequential);
    }
  }
}

// A turn of the set about an axis through the origin with none of the matrix's entries 0 or 1,
// so that a row taken for a column shows.
TRotation SomeTurn() {
  TRotation r;
  r.M = {{{0.36, 0.48, -0.8}, {-0.8, 0.6, 0.0}, {0.48, 0.64, 0.6}}};
  return r;
}

void SetView(TScene& scene, const TViewCase& c) {
  scene.View.Kind = c.Kind;
  scene.View.HideHidden = c.HideHidden;
  scene.View.PointSize = c.PointSize;
  scene.View.Axes = c.Guides;
  scene.View.Box = c.Guides;
  scene.Pan = c.Pan;
  scene.PendingRotation = c.Turned ? SomeTurn() : TRotation();
  scene.TotalRotation = scene.PendingRotation;
  scene.SetShape = {true, 8.2, {-30, -20, -5}, {30, 20, 5}};
}

TEST(PendingRotation, IsAppliedRowsFirstBeforeTheProjection) {
  auto scene = SceneFor(1, 636, 600);
  scene->Points[0] = {50, 0, 0, 120};
  // A quarter turn about Z: +X goes to +Y, 50 pixels above the centre at the zoom of 1.
  scene->PendingRotation.M = {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
  for (const std::uint32_t bands : {1u, 4u}) {
    TPicture picture(636, 600);
    DrawScene(*scene, picture.Canvas, Options(tmOnePoint, bands));
    EXPECT_EQ(scene->ScreenPoints[0].X, 0) << bands;
    EXPECT_EQ(scene->ScreenPoints[0].Y, 50) << bands;
    EXPECT_EQ(picture.Canvas.Pixel(317, 300 - 50), 0x00FF00u) << bands;
  }
}

TEST(PendingRotation, ShowsWhatTurningTheTableByHandShows) {
  for (const std::uint32_t count : {1000u, 120001u}) {
    auto pending = SceneFor(count, 101, 75);
    FillRandom(*pending, 9);
    pending->PendingRotation = SomeTurn();
    auto turned = SceneFor(count, 101, 75);
    turned->Points = pending->Points;
    for (TPoint3D& p : turned->Points) {
      const auto& m = SomeTurn().M;
      TPoint3D q = p;
      q.X = m[0][0] * p.X + m[0][1] * p.Y + m[0][2] * p.Z;
      q.Y = m[1][0] * p.X + m[1][1] * p.Y + m[1][2] * p.Z;
      q.Z = m[2][0] * p.X + m[2][1] * p.Y + m[2][2] * p.Z;
      // A point the turn would carry out of the doubles stays where it is, as turns leave it.
      if (std::isfinite(q.X) && std::isfinite(q.Y) && std::isfinite(q.Z)) p = q;
    }
    for (const TTracerMode tracer : AllTracers) {
      SCOPED_TRACE(testing::Message() << count << " points, tracer " << tracer);
      const TOutcome byHand = DrawOnce(*turned, 101, 75, Options(tracer, 1));
      ExpectSameOutcome(DrawOnce(*pending, 101, 75, Options(tracer, 1)), byHand);
      ExpectSameOutcome(DrawOnce(*pending, 101, 75, Options(tracer, 11)), byHand);
      ExpectSameOutcome(DrawOnce(*pending, 101, 75, Options(tracer, 0)), byHand);
    }
  }
}

// What a moving set shows is what it shows once the rotation is settled, also for points that
// the turn would carry past the largest double and that the settling leaves where they are.
TEST(PendingRotation, ShowsWhatTheSettledTableShowsEvenWherePointsWouldOverflow) {
  auto pending = SceneFor(120001, 101, 75);
  FillRandom(*pending, 13);
  const double huge = std::numeric_limits<double>::max();
  pending->Points[5] = {huge, huge, 0.0};
  pending->Points[120000] = {-huge, 0.0, huge};
  pending->PendingRotation = SomeTurn();
  auto settled = SceneFor(120001, 101, 75);
  settled->Points = pending->Points;
  settled->PendingRotation = pending->PendingRotation;
  SettlePendingRotation(*settled);
  ASSERT_EQ(settled->Points[5].X, huge);  // left in place
  for (const TTracerMode tracer : AllTracers) {
    SCOPED_TRACE(testing::Message() << "tracer " << tracer);
    ExpectSameOutcome(DrawOnce(*pending, 101, 75, Options(tracer, 1)),
                      DrawOnce(*settled, 101, 75, Options(tracer, 1)));
  }
}

// A drawing in part projects through the rotation and the oblique view folded into one matrix:
// the offsets of turning then projecting up to the rounding of a half pixel, the depth the turned
// z itself.
TEST(PendingRotation, FoldedIntoTheObliqueViewLandsWhereTurningThenProjectingDoes) {
  std::mt19937 random(31);
  std::uniform_real_distribution<double> coordinate(-1000.0, 1000.0);
  std::uniform_real_distribution<double> angle(-3.2, 3.2);
  std::uniform_real_distribution<double> zoom(0.01, 40.0);
  std::uniform_int_distribution<std::int32_t> angleIndex(0, 11);
  std::uint32_t halves = 0;
  for (std::uint32_t turn = 0; turn < 200; ++turn) {
    const TRotation rotation =
        Compose(AxisRotation(axZ, angle(random)),
                Compose(AxisRotation(axX, angle(random)), AxisRotation(axY, angle(random))));
    const TProjection view = MakeProjection(SceneAngleForIndex(angleIndex(random)), zoom(random));
    const TFoldedOblique folded(rotation, view);
    for (std::uint32_t k = 0; k < 500; ++k) {
      const TPoint3D point{coordinate(random), coordinate(random), coordinate(random)};
      TPoint3D turned = point;
      TurnPoint(rotation, turned);
      const TScreenPoint expected = Project(turned, view);
      const double t = turned.Z * view.Zoom;
      const std::array<double, 2> exact{t * view.Cos + turned.X * view.Zoom,
                                        t * view.Sin + turned.Y * view.Zoom};
      const TProjected got = folded(point);
      ASSERT_EQ(got.Depth, turned.Z);
      const std::array<std::int32_t, 2> gotOffsets{got.Screen.X, got.Screen.Y};
      const std::array<std::int32_t, 2> expectedOffsets{expected.X, expected.Y};
      for (std::size_t axis = 0; axis < 2; ++axis) {
        const bool nearHalf = std::abs(exact[axis] - std::floor(exact[axis]) - 0.5) < 1e-6;
        halves += nearHalf;
        ASSERT_LE(std::abs(gotOffsets[axis] - expectedOffsets[axis]), nearHalf ? 1 : 0)
            << "turn " << turn << ", point " << k << ", axis " << axis;
      }
    }
  }
  EXPECT_LT(halves, 100u);  // the cases told apart are rare
}

// Where the fold adds the same products in the same order (a quarter turn about Z: entries 0
// and 1), the subset under the pending rotation is the whole drawing of its points turned.
TEST(DrawInMotion, UnderAPendingRotationShowsTheKeptPointsTurned) {
  constexpr std::uint32_t Count = 300001;
  auto scene = SceneFor(Count, 101, 75);
  FillRandom(*scene, 37);
  scene->PendingRotation.M = {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
  auto kept = SceneFor(Count / 3 + 1, 101, 75);
  for (std::uint32_t k = 0; k < kept->PointCount; ++k) {
    kept->Points[k] = scene->Points[3 * k];
    TurnPoint(scene->PendingRotation, kept->Points[k]);
  }
  for (const bool hidden : {false, true}) {
    scene->View.HideHidden = hidden;
    kept->View.HideHidden = hidden;
    for (const TTracerMode tracer : AllTracers) {
      const TOutcome whole = DrawOnce(*kept, 101, 75, Options(tracer, 1));
      for (const std::uint32_t bands : {1u, 0u, 11u}) {
        SCOPED_TRACE(testing::Message() << "tracer " << tracer << ", " << bands << " bands"
                                        << (hidden ? ", hidden points" : ""));
        TDrawOptions options = Options(tracer, bands);
        options.MotionBudget = MinMotionBudget;
        const TOutcome moving = DrawOnce(*scene, 101, 75, options);
        EXPECT_EQ(moving.Pixels, whole.Pixels);
        EXPECT_EQ(moving.Pen, whole.Pen);
      }
    }
  }
}

TEST(PendingRotation, TurnsCubesAsItTurnsPoints) {
  auto pending = SceneFor(800, 101, 75);
  FillRandom(*pending, 10);
  pending->ShapeKind = skCubes;
  pending->PendingRotation = SomeTurn();
  const TOutcome shown = DrawOnce(*pending, 101, 75, Options(tmRectangle, 0));
  pending->ShapeKind = skPoints;
  const TOutcome points = DrawOnce(*pending, 101, 75, Options(tmRectangle, 0));
  EXPECT_TRUE(shown.Screen == points.Screen);
}

}  // namespace
}  // namespace lumivex
