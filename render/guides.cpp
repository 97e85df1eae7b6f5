/*
 * Turns the set's box and its axes into pen lines on the canvas. The box's corners pass through
 * the view and the placement, while the trihedron's segments come in canvas columns and rows
 * already and go straight to Line. The box is drawn first, so the trihedron lies over it where
 * they meet.
 */
#include "render/guides.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "render/point_marks.h"
#include "render/point_projection.h"
#include "scene/set_shape.h"
#include "scene/view_guides.h"

namespace lumivex {
namespace {

TXYZ ToXYZ(const std::array<double, 3>& corner) { return {corner[0], corner[1], corner[2]}; }

TPoint3D ToPoint(const TXYZ& p) {
  TPoint3D point;
  point.X = p.X;
  point.Y = p.Y;
  point.Z = p.Z;
  return point;
}

// The corners are turned already: the view alone takes them to the screen.
void DrawBox(TScene& scene, TCanvas& canvas) {
  const TSetShape& shape = SetShapeOf(scene);
  const auto edges = BoxEdges(ToXYZ(shape.Min), ToXYZ(shape.Max), scene.TotalRotation);
  const TPlacement place(scene);
  canvas.SetPenColour(BoxColour);
  WithView(scene, [&](const auto& view) {
    for (const TEdge& edge : edges) {
      const TScreenPoint from = view(ToPoint(edge.first));
      const TScreenPoint to = view(ToPoint(edge.second));
      // Views that cannot miss a point have this test compiled out. For the others it must come
      // before the placement, which is thus given only ends that have a position on the screen.
      if constexpr (std::decay_t<decltype(view)>::MayMiss) {
        if (!IsDrawn(from) || !IsDrawn(to)) continue;
      }
      const TPixelPos a = place(from);
      const TPixelPos b = place(to);
      canvas.Line(a.X, a.Y, b.X, b.Y);
    }
  });
}

void DrawTrihedron(const TScene& scene, TCanvas& canvas) {
  // Added in 64 bits: a MaxY of 2147483647 gives 2147483648 rows, which the min below cuts to
  // 2147483647 instead of wrapping.
  const std::int64_t rows = std::int64_t{scene.MaxY} + 1;
  const auto height = static_cast<std::int32_t>(
      std::min<std::int64_t>(rows, std::numeric_limits<std::int32_t>::max()));
  const auto axes = TrihedronSegments(scene.TotalRotation, height);
  for (std::size_t axis = 0; axis < axes.size(); ++axis) {
    canvas.SetPenColour(TrihedronColours[axis]);
    const TScreenSegment& s = axes[axis];
    canvas.Line(s.Column0, s.Row0, s.Column1, s.Row1);
  }
}

}  // namespace

void DrawGuides(TScene& scene, TCanvas& canvas) {
  if (scene.View.Box && scene.PointCount > 0) DrawBox(scene, canvas);
  if (scene.View.Axes) DrawTrihedron(scene, canvas);
}

}  // namespace lumivex
