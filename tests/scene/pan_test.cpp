// Where projected points land in the panned picture, drags, and the zoom about the pointer.
#include "scene/pan.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

#include "scene/eye_projection.h"
#include "scene/geometry.h"
#include "scene/picture_size.h"
#include "scene/view_rules.h"

namespace lumivex {
namespace {

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Only the picture's geometry is set, as the tests need nothing but its centre from the scene; the
// point table is not filled.
TScene LaidOutScene() {
  TScene scene;
  SetPictureGeometry(scene, {636, 600});
  return scene;
}

TEST(PannedPixel, PutsTheOriginOnThePannedCentreAndFollowsTheScreenMapping) {
  const TScene scene = LaidOutScene();
  const TPixel centre = PictureCentre(scene);
  EXPECT_EQ(centre, (TPixel{317, 300}));  // column CenterX, row MaxY - CenterY
  struct TCase {
    TScreenPoint Point;
    TPan Pan;
    TPixel Pixel;
  };
  // Columns add the point's X and the pan, while rows subtract the point's Y and add the pan: 317
  // + 10 + 5 = 332 and 300 - 20 - 7 = 273. The last case leaves the 32-bit range, so the sums must
  // be made in 64 bits.
  const TCase cases[] = {
      {{0, 0}, {0, 0}, {317, 300}},
      {{10, 20}, {0, 0}, {327, 280}},  // +Y up on screen
      {{0, 0}, {5, -7}, {322, 293}},   // the pan moves the centre right and up
      {{10, 20}, {5, -7}, {332, 273}},
      {{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()},
       {-PanLimit, PanLimit},
       {-2147483648LL + 317 - PanLimit, 300 - 2147483647LL + PanLimit}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(PannedPixel(c.Point, centre, c.Pan), c.Pixel) << c.Point.X << " " << c.Pan.X;
  }
}

TEST(DragPan, MovesThePictureByTheDragWithinTheLimit) {
  const TScene scene = LaidOutScene();
  const TPixel centre = PictureCentre(scene);
  const TScreenPoint point{-40, 15};
  const TPan dragged = DragPan({3, 4}, 25, -9);
  EXPECT_EQ(dragged, (TPan{28, -5}));
  // Pan and pixel rows both count downwards, so the drag shows up in the landing pixel with its
  // sign unchanged on both axes.
  const TPixel before = PannedPixel(point, centre, {3, 4});
  const TPixel after = PannedPixel(point, centre, dragged);
  EXPECT_EQ(after.Column - before.Column, 25);
  EXPECT_EQ(after.Row - before.Row, -9);

  constexpr std::int64_t Big = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(DragPan({PanLimit, -PanLimit}, 1, -1), (TPan{PanLimit, -PanLimit}));
  // Adding these as they stand would overflow a signed 64-bit integer, so the limits have to apply
  // before the sum as well as after it.
  EXPECT_EQ(DragPan({Big, -Big}, Big, -Big), (TPan{PanLimit, -PanLimit}));
  // The drag is itself cut to -PanLimit before it is added, which gives PanLimit - PanLimit = 0
  // and not -PanLimit.
  EXPECT_EQ(DragPan({PanLimit, 0}, -Big, 0), (TPan{0, 0}));
}

// The eye distance shared by Landing and UnderPointer; both must use the same one, or the second
// no longer undoes the first.
constexpr double Eye = 30.0;

// Where the model point lands at a zoom, oblique at angle 0 or in perspective.
TPixel Landing(const TPoint3D& point, double zoom, bool perspective, TPan pan) {
  // value() throws for a point too near the eye to be drawn, so the cases must keep Eye + z well
  // above zero; the nearest has z = -5, which leaves 25.
  const TScreenPoint screen =
      perspective ? ProjectPerspective(point, zoom, Eye).value() : ProjectPoint(point, 0.0, zoom);
  return PannedPixel(screen, PictureCentre(LaidOutScene()), pan);
}

// The model point at depth z that the pointer's pixel shows: the projection undone.
TPoint3D UnderPointer(TPixel pointer, double z, double zoom, bool perspective, TPan pan) {
  const TPixel centre = PictureCentre(LaidOutScene());
  // Perspective multiplies the zoom by Eye / (Eye + z): at zoom 20 and z = 5 that is 20 * 30 / 35,
  // about 17.14.
  const double scale = perspective ? zoom * (Eye / (Eye + z)) : zoom;
  const double x = static_cast<double>(pointer.Column - centre.Column - pan.X) / scale;
  // The subtraction is turned round against the one for x because rows grow downwards and the
  // model's Y upwards. Pointer {500, 100} at zoom 100 without a pan gives x = 183 / 100 = 1.83 and
  // y = 200 / 100 = 2.
  const double y = static_cast<double>(centre.Row + pan.Y - pointer.Row) / scale;
  // In the oblique view z is dropped, since at angle 0 it would shift the point sideways and off
  // the pointer.
  return {x, y, perspective ? z : 0.0, 0};
}

TEST(ZoomAboutPoint, KeepsTheModelPointUnderThePointerWithinAPixel) {
  struct TCase {
    TPixel Pointer;
    double Zoom, NewZoom;
    TPan Pan;
    bool Perspective;
    double Z;
  };
  // A point's depth scales its offset equally at both zooms, so the pan needs only their ratio.
  // For pointer {400, 400}, zoom 20 to 22 and pan {7, 7}, the offset from the panned centre (76,
  // 93) grows to (83.6, 102.3), and the pan must become about (-0.6, -2.3).
  const TCase cases[] = {
      {{500, 100}, 100.0, ZoomScaledIn(100.0), {0, 0}, false, 0},
      {{500, 100}, 100.0, ZoomScaledOut(100.0), {0, 0}, false, 0},
      {{3, 597}, 37.3, 412.9, {-150, 80}, false, 0},
      {{620, 15}, 412.9, 37.3, {-150, 80}, false, 0},
      {{318, 299}, 50000.0, 55000.0, {12, -34}, false, 0},
      {{0, 0}, 1e8, 1.1e12, {0, 0}, false, 0},
      {{400, 400}, 20.0, 22.0, {7, 7}, true, 5.0},  // a far point, drawn smaller
      {{100, 450}, 20.0, 13.0, {-7, 70}, true, -5.0},
      {{635, 599}, 20.0, 2000.0, {0, 0}, true, 12.0},
  };
  for (const TCase& c : cases) {
    const TPoint3D point = UnderPointer(c.Pointer, c.Z, c.Zoom, c.Perspective, c.Pan);
    // The point must start exactly on the pointer, or the tolerance below would also measure an
    // error of the helpers.
    ASSERT_EQ(Landing(point, c.Zoom, c.Perspective, c.Pan), c.Pointer) << c.Pointer.Column;
    const TPan pan =
        ZoomAboutPoint(c.Zoom, c.NewZoom, c.Pan, c.Pointer, PictureCentre(LaidOutScene()));
    const TPixel now = Landing(point, c.NewZoom, c.Perspective, pan);
    // One pixel is allowed because the pan and the projected point are each rounded to whole
    // pixels, half a pixel at worst apiece.
    EXPECT_LE(std::llabs(now.Column - c.Pointer.Column), 1) << c.Zoom << " -> " << c.NewZoom;
    EXPECT_LE(std::llabs(now.Row - c.Pointer.Row), 1) << c.Zoom << " -> " << c.NewZoom;
  }
}

TEST(ZoomAboutPoint, KeepsThePanWithThePointerOnThePannedCentre) {
  const TPixel centre = PictureCentre(LaidOutScene());
  const TPan pans[] = {{0, 0}, {40, -25}, {-PanLimit, PanLimit}};
  // With no offset from the panned centre there is nothing to scale, whatever the ratio. DBL_MAX /
  // 0.01 overflows to infinity, and zero times that is NaN, so this case must not end in a plain
  // product.
  const double zooms[][2] = {{100, 110}, {110, 100}, {0.01, DBL_MAX}, {DBL_MAX, 0.01}};
  for (const TPan& pan : pans) {
    const TPixel pointer{centre.Column + pan.X, centre.Row + pan.Y};
    for (const auto& zoom : zooms) {
      EXPECT_EQ(ZoomAboutPoint(zoom[0], zoom[1], pan, pointer, centre), pan) << pan.X;
    }
  }
}

TEST(ZoomAboutPoint, ClampsHugeZoomsToThePanLimitAndIgnoresZoomsThatAreNoZoom) {
  const TPixel centre{317, 300};
  const TPixel pointer{417, 200};  // 100 right of and above the centre
  struct TCase {
    double Zoom, NewZoom;
    TPan Pan;
  };
  const TCase clamped[] = {
      {1e-300, 1e300, {-PanLimit, PanLimit}},  // the offset grows past every pan
      {5e-324, 1.0, {-PanLimit, PanLimit}},    // a ratio past the doubles
      {1.0, DBL_MAX, {-PanLimit, PanLimit}},
  };
  for (const TCase& c : clamped) {
    EXPECT_EQ(ZoomAboutPoint(c.Zoom, c.NewZoom, {0, 0}, pointer, centre), c.Pan) << c.NewZoom;
  }
  // Zooming far out brings the point under the pointer to the centre's side of it: the pan
  // tends to the pointer's offset.
  EXPECT_EQ(ZoomAboutPoint(DBL_MAX, 0.01, {0, 0}, pointer, centre), (TPan{100, -100}));

  // Each value is tried as the old and as the new zoom; either way the pan comes back unchanged.
  const double noZooms[] = {0.0, -1.0, Inf, -Inf, Nan};
  for (double bad : noZooms) {
    EXPECT_EQ(ZoomAboutPoint(bad, 10.0, {5, 6}, pointer, centre), (TPan{5, 6})) << bad;
    EXPECT_EQ(ZoomAboutPoint(10.0, bad, {5, 6}, pointer, centre), (TPan{5, 6})) << bad;
  }
}

TEST(ZoomAboutPoint, ComesBackWithinAPixelFromNotchesInAndOut) {
  const TPixel centre{317, 300};
  const TPixel pointers[] = {{0, 0}, {635, 599}, {500, 120}, {318, 300}};
  for (const TPixel& pointer : pointers) {
    // The pan starts off zero, so that none of the pointers lies on the panned centre, where the
    // pan would simply stay put.
    const TPan start{-23, 41};
    double zoom = 3.7;
    TPan pan = start;
    for (int notch = 0; notch < 30; ++notch) {
      const double next = ZoomScaledIn(zoom);
      // The pan is worked out before zoom is overwritten, as the call needs the old and the new
      // value together.
      pan = ZoomAboutPoint(zoom, next, pan, pointer, centre);
      zoom = next;
    }
    for (int notch = 0; notch < 30; ++notch) {
      const double next = zoom / ZoomFactor;
      pan = ZoomAboutPoint(zoom, next, pan, pointer, centre);
      zoom = next;
    }
    // Each of the sixty calls starts from the whole-pixel pan of the one before, so this bounds
    // the rounding gathered over the entire trip, not that of a single notch.
    EXPECT_LE(std::llabs(pan.X - start.X), 1) << pointer.Column;
    EXPECT_LE(std::llabs(pan.Y - start.Y), 1) << pointer.Row;
  }
}

}  // namespace
}  // namespace lumivex
