// The scene: the two point tables, their count, the view parameters and the image geometry.
//
// One TScene is owned by the window; every core routine takes it by reference. The tables are
// allocated at MaxPoints entries when the scene is made, the size of every shape and model. An
// opened file brings tables made for it, which the scene takes over whole; the next shape or
// model gives them back and has tables of MaxPoints entries again (UseShapeTables). Nothing else
// allocates for points. Tables are indexed from 0 here: entry i of the code is the system's point
// i + 1.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "scene/depth_buffer.h"

namespace lumivex {

// Every producer of points (curves, model files) numbers the hues along its points 0, 1, ...,
// LastHue and starts again at 0: a cycle of HueCycle hues, one more than the colour wheel's 360.
inline constexpr std::int32_t LastHue = 360;
inline constexpr std::int32_t HueCycle = LastHue + 1;

// The hue of the point after one of hue `hue` (0 <= hue <= LastHue).
constexpr std::int32_t NextHue(std::int32_t hue) { return hue == LastHue ? 0 : hue + 1; }

// One model point: coordinates in model units, hue in whole degrees (producers give 0 to 360).
// A point file's colour and the shade of a colour map ride in the padding of the record, which
// stays 32 bytes.
struct TPoint3D {
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;
  std::int32_t Hue = 0;
  std::uint8_t Red = 0;  // the file's own colour; 0 0 0 for a set without colours
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;
  std::uint8_t Shade = 0;  // index into the colour map, set when a map is chosen
};
static_assert(sizeof(TPoint3D) == 32, "colours must not grow the point record");

// One projected point: pixel offsets from the image centre, +X right, +Y up. The colour is read
// from the point itself, so a table of tens of millions of points pays 8 bytes a point here.
struct TScreenPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
};
static_assert(sizeof(TScreenPoint) == 8, "the screen record holds the two offsets alone");

// The screen entry of a point that a drawing did not draw at all (in perspective, a point at,
// behind or too near the eye), so that a pick can pass it over. No drawn point lands there: both
// offsets at the bottom of the 32-bit range lie far off every picture.
inline constexpr TScreenPoint NotDrawn{std::numeric_limits<std::int32_t>::min(),
                                       std::numeric_limits<std::int32_t>::min()};
constexpr bool IsDrawn(TScreenPoint point) {
  return point.X != NotDrawn.X || point.Y != NotDrawn.Y;
}

// How the table is drawn: each point with the tracer, or every eight points as one cube.
enum TShapeKind : std::int32_t { skPoints = 0, skCubes = 1 };

// With skCubes, every CubeCorners consecutive points of the table are the corners of one cube.
inline constexpr std::uint32_t CubeCorners = 8;

inline constexpr std::uint32_t MaxPoints = 120000;

// What centring took away from the points' own coordinates, per axis (the opening's fit, and
// every "Ajuster à la fenêtre" after it): the table plus this is the set in its own coordinates,
// turned about the centre of its box. Every filling of the table sets it back to zero.
struct TCentreTaken {
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;
  bool IsZero() const { return X == 0.0 && Y == 0.0 && Z == 0.0; }
};

// What the points of the table carry besides their coordinates and hues. Every filling of the
// table sets it back: only an opened file brings colours or intensities.
struct TPointFields {
  bool Colours = false;    // Red, Green and Blue of each point are the file's
  bool Intensity = false;  // the scene's Intensities hold one value per point
  bool operator==(const TPointFields&) const = default;
};

// A rotation of the set about the origin: the matrix M applied to a point p as M p, rows first.
struct TRotation {
  std::array<std::array<double, 3>, 3> M{{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}};
  bool IsIdentity() const { return *this == TRotation(); }
  bool operator==(const TRotation&) const = default;
};

// How far the picture is moved from its centred place, in screen pixels: +X to the right, +Y
// downwards, as the pointer moves. The view rules keep each part within +-PanLimit (pan.h).
struct TPan {
  std::int64_t X = 0;
  std::int64_t Y = 0;
  bool operator==(const TPan&) const = default;
};

// How the set is seen: through the oblique projection of the scene angle, or in perspective from
// an eye on the Z axis (eye_projection.h).
enum class TViewKind : std::int32_t { Oblique = 0, Perspective = 1 };

// The view parameters beyond the zoom and the scene angle. Their defaults draw every picture as
// it always was: the oblique view, no depth test, one pixel for the "1 point" tracer, no guide.
struct TView {
  TViewKind Kind = TViewKind::Oblique;
  bool HideHidden = false;     // the depth test: the nearest point at a pixel is the one seen
  std::int32_t PointSize = 1;  // the "1 point" tracer's square, 1..9 pixels a side (point_mark.h)
  bool Axes = false;           // the trihedron of the set's own axes in the lower left corner
  bool Box = false;            // the set's box as filled or read, turned with the set
  bool operator==(const TView&) const = default;
};

// What holds for the set however it is turned: the eye's distance for the perspective view and
// the box in the set's own coordinates (as filled or read, before any turn). Found from the table
// by SetShapeOf (set_shape.h) at the first need, and forgotten (Known false) by every filling and
// every centring of the table.
struct TSetShape {
  bool Known = false;
  double EyeDistance = 1.0;
  std::array<double, 3> Min{0.0, 0.0, 0.0};
  std::array<double, 3> Max{0.0, 0.0, 0.0};
};

// Some points of the table copied side by side: the renderer's copy of what a moving big table
// shows (render/motion_copy.h), so that each step of the motion reads those points alone rather
// than every memory line of the table. It holds the points of one table as they stood at one
// TableVersion (TScene), and is gone at rest. Its memory is taken without being written, which
// the copying does. A scene copied holds no copy: the next motion makes its own.
struct TPointCopy {
  TPointCopy() = default;
  TPointCopy(const TPointCopy&) {}
  TPointCopy(TPointCopy&&) = default;
  TPointCopy& operator=(const TPointCopy&) { return *this = TPointCopy(); }
  TPointCopy& operator=(TPointCopy&&) = default;
  struct TFree {
    void operator()(TPoint3D* points) const { std::free(points); }
  };
  std::unique_ptr<TPoint3D, TFree> Points;
  const TPoint3D* From = nullptr;  // the table's first entry
  std::uint32_t Count = 0;         // the table's entries in use
  std::uint32_t Stride = 0;        // entry k is the table's entry k * Stride
  std::uint64_t Version = 0;       // the TableVersion copied
  bool Made = false;               // every entry written
};

struct TScene {
  TScene();

  // MaxPoints entries, or an opened file's own count; the first PointCount are in use.
  std::vector<TPoint3D> Points;
  std::vector<TScreenPoint> ScreenPoints;  // as many entries; the renderer's scratch space
  std::uint32_t PointCount = 0;
  double Zoom = 0.0;            // pixels per model unit
  double SceneAngle = 0.0;      // radians; the direction +Z recedes on screen
  std::int32_t Saturation = 0;  // percent
  std::int32_t Luminance = 0;   // percent
  TShapeKind ShapeKind = skPoints;
  std::int32_t MaxX = 0;     // largest pixel column: width - 1
  std::int32_t MaxY = 0;     // largest pixel row: height - 1
  std::int32_t CenterX = 0;  // column of the vertical axis
  std::int32_t CenterY = 0;  // offset of the horizontal axis from the bottom row
  TCentreTaken CentreTaken;
  // As many entries as Points (none for an opened file without them); entry i is point i's, with
  // Fields.Intensity.
  std::vector<float> Intensities;
  TPointFields Fields;
  // Every turn since the table was filled or read, in the order applied (the identity for a
  // table just filled). A big table that moves is not turned point by point at every step:
  // PendingRotation holds what the table has not taken yet, and what is shown is PendingRotation
  // applied to each point. The identity when the table is up to date, as tables of MaxPoints
  // points and fewer always are.
  TRotation TotalRotation;
  TRotation PendingRotation;
  // The picture's pan; none (the picture centred, as it always was) until the user pans.
  TPan Pan;
  TView View;
  TSetShape SetShape;
  // The renderer's scratch space for the depth test, made at the canvas's size by the first
  // drawing that needs it and kept, so that no drawing allocates it anew.
  TDepthBuffer Depths;
  // Counts the changes of the points' records: every filling, turn, settling, centring and
  // shading of the table goes through TableChanged, so that what was copied from the table
  // before is known to be out of date.
  std::uint64_t TableVersion = 0;
  TPointCopy MotionCopy;
};

// The points of the table are about to change, or just changed.
inline void TableChanged(TScene& scene) { ++scene.TableVersion; }

// What every filling of the table sets back, whatever fills it: no centre taken, no field
// carried, no turn since (TotalRotation and PendingRotation the identity), and the set's shape
// to be found again; it counts as a change of the table (TableChanged). A filling that
// brings fields (an opened file) sets its own Fields after.
void ResetTableFacts(TScene& scene);

// Before a shape or a model fills the table: Points, ScreenPoints and Intensities of exactly
// MaxPoints entries each. Tables of that size are kept as they are, with no allocation; others
// (an opened file's) are freed first and made anew, so their memory goes back. False when the
// memory for the new ones cannot be had: the tables are then empty and PointCount 0. Never
// throws.
[[nodiscard]] bool UseShapeTables(TScene& scene);

// Start values for a showing of the window: points drawn as points, saturation 100, luminance
// 50, and the geometry of an image of width x height pixels: MaxX = width - 1, CenterX = MaxX div
// 2 (towards zero); a size of 0 or less counts as 0 (MaxX -1, CenterX 0). Leaves the table,
// PointCount, Zoom and SceneAngle alone. The window shows Saturation and Luminance itself.
void InitScene(TScene& scene, std::int32_t width, std::int32_t height);

// value in fixed notation with exactly `decimals` digits after a ".", whatever the locale:
// FormatFixed(200, 2) is "200.00", FormatFixed(-1.5, 6) is "-1.500000". Infinity and NaN,
// which no caller shows on purpose, come out as "inf", "-inf" and "nan".
std::string FormatFixed(double value, std::uint8_t decimals);

// The zoom as the zoom field shows it, whatever the locale: FormatFixed(zoom, 2) below 10^12
// (at most 16 characters, as ever), and above, where the fixed text would run to 300 digits, a
// mantissa of two decimals and its exponent: "1.00e+12", "1.80e+308" for the largest double.
std::string FormatZoom(double zoom);

}  // namespace lumivex
