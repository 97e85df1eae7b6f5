// Which tracer draws the points: the tracer mode, the point size of the "1 point" tracer and the
// depth test, chosen once per drawing so that the loop over the points holds no such choice.
#pragma once

#include <type_traits>

#include "render/depth_marks.h"
#include "render/point_marks.h"
#include "render/renderer.h"
#include "scene/point_mark.h"
#include "scene/scene_state.h"

namespace lumivex {

struct TMarkStyle {
  TTracerMode Tracer = tmRectangle;
  TMarkSpan Span;  // the "1 point" tracer's square
  bool HideHidden = false;
};

// The options' tracer with the scene's point size (PointMarkSpan) and depth test.
inline TMarkStyle MarkStyleOf(const TScene& scene, const TDrawOptions& options) {
  return {options.Tracer, PointMarkSpan(scene.View.PointSize), scene.View.HideHidden};
}

// Calls `draw` with std::type_identity of the tracer type of `style`: with a size of one pixel
// and no depth test, the tracers as they always were.
template <typename Draw>
void WithTracerType(const TMarkStyle& style, Draw draw) {
  switch (style.Tracer) {
    case tmOnePoint:
      if (style.Span == TMarkSpan{}) {
        if (style.HideHidden) return draw(std::type_identity<TDepthOnePointTracer>{});
        return draw(std::type_identity<TOnePointTracer>{});
      }
      if (style.HideHidden) return draw(std::type_identity<TDepthPointSquareTracer>{});
      return draw(std::type_identity<TPointSquareTracer>{});
    case tmFourPoints:
      if (style.HideHidden) return draw(std::type_identity<TDepthFourPointsTracer>{});
      return draw(std::type_identity<TFourPointsTracer>{});
    case tmRectangle:
    default:
      if (style.HideHidden) return draw(std::type_identity<TDepthSquareTracer>{});
      return draw(std::type_identity<TSquareTracer>{});
  }
}

// Whether the tracer for `mode` leaves the colour of the last point it was given in the pen: the
// square's does (see TSquareTracer::Finish), the others leave the pen alone.
inline bool MarksSetThePen(TTracerMode mode) { return mode != tmOnePoint && mode != tmFourPoints; }

}  // namespace lumivex
