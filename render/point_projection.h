// The projection of a point as the renderer shows it. First the point as shown: the point
// itself, or, while the set has a rotation it has not taken yet (TScene::PendingRotation), that
// rotation applied to it; a big table that moves is shown so rather than turned point by point
// at every step. Then the view of the point as shown: the oblique projection of the scene angle,
// or the perspective through the eye (eye_projection.h). Each projection gives the screen offsets
// and the depth of the point as shown, the z the depth test compares.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "scene/eye_projection.h"
#include "scene/geometry.h"
#include "scene/rotation_matrix.h"
#include "scene/scene_state.h"
#include "scene/set_shape.h"

namespace lumivex {

// A point as a projection gives it: where it lands, and how far it lies along +Z.
struct TProjected {
  TScreenPoint Screen;
  double Depth;
};

// The point as the table holds it.
struct TAsStored {
  const TPoint3D& operator()(const TPoint3D& point) const { return point; }
};

// p' = M p, rows first: x' = M[0][0] x + M[0][1] y + M[0][2] z, and so on, each sum taken left
// to right. A point whose turn would not be finite is shown where it is, as the settling of the
// rotation will leave it.
struct TAsTurned {
  TPoint3D operator()(const TPoint3D& point) const {
    TPoint3D turned = point;
    TurnPoint(rotation, turned);
    return turned;
  }
  TRotation rotation;
};

// Every point lands somewhere, if only far off the picture.
struct TObliqueView {
  static constexpr bool MayMiss = false;
  TScreenPoint operator()(const TPoint3D& shown) const { return Project(shown, projection); }
  TProjection projection;
};

// A point at, behind or too near the eye is not drawn: its entry is NotDrawn.
struct TPerspectiveView {
  static constexpr bool MayMiss = true;
  TScreenPoint operator()(const TPoint3D& shown) const {
    const std::optional<TScreenPoint> screen = ProjectPerspective(shown, zoom, eyeDistance);
    return screen ? *screen : NotDrawn;
  }
  double zoom;
  double eyeDistance;
};

// The oblique view of the point as turned, in one step: its offsets are linear in x, y and z, so
// the rotation and the projection fold into two rows, ZoomCos * M[2] + Zoom * M[0] and the same
// with the sine and M[1], each applied as three products added left to right. That spares the
// turned x and y and a third of the products per point, but it rounds the sums otherwise than
// turning the point then projecting it, and an offset on a half pixel may land one pixel apart.
// It serves only the drawings that leave points out, which are made while the set moves: a set
// that stands has taken its turns, and every whole drawing, moving or not, turns each point as
// the settling will turn it, so that it shows what the settled table shows. The depth is the turned
// z, as TAsTurned gives it for every point whose turn is finite. A point whose turn would not be
// finite lies far off every picture either way, and draws nothing.
class TFoldedOblique {
 public:
  static constexpr bool MayMiss = false;
  TFoldedOblique(const TRotation& rotation, const TProjection& projection) {
    const auto& m = rotation.M;
    for (std::size_t j = 0; j < 3; ++j) {
      const double t = m[2][j] * projection.Zoom;
      column_[j] = t * projection.Cos + m[0][j] * projection.Zoom;
      row_[j] = t * projection.Sin + m[1][j] * projection.Zoom;
      depth_[j] = m[2][j];
    }
  }
  TProjected operator()(const TPoint3D& point) const {
    const double x = column_[0] * point.X + column_[1] * point.Y + column_[2] * point.Z;
    const double y = row_[0] * point.X + row_[1] * point.Y + row_[2] * point.Z;
    const double z = depth_[0] * point.X + depth_[1] * point.Y + depth_[2] * point.Z;
    return {{RoundToInt32(x), RoundToInt32(y)}, z};
  }

  // Two points at once, each as operator() gives it, bit for bit: the same products and sums in
  // the same order in each lane, and RoundToInt32's clamps and shift done lane by lane.
  static constexpr std::size_t Lanes = 2;
  void ProjectTwo(const TPoint3D* points, TScreenPoint* screen, double* depth) const {
#if defined(__SSE2__)
    const __m128d x = _mm_set_pd(points[1].X, points[0].X);
    const __m128d y = _mm_set_pd(points[1].Y, points[0].Y);
    const __m128d z = _mm_set_pd(points[1].Z, points[0].Z);
    const __m128i columns = RoundLanes(Dot(column_, x, y, z));
    const __m128i rows = RoundLanes(Dot(row_, x, y, z));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(screen), _mm_unpacklo_epi32(columns, rows));
    _mm_storeu_pd(depth, Dot(depth_, x, y, z));
#else
    for (std::size_t k = 0; k < Lanes; ++k) {
      const TProjected projected = (*this)(points[k]);
      screen[k] = projected.Screen;
      depth[k] = projected.Depth;
    }
#endif
  }

 private:
#if defined(__SSE2__)
  [[gnu::always_inline]] static __m128d Dot(const std::array<double, 3>& m, __m128d x, __m128d y,
                                            __m128d z) {
    const __m128d sum =
        _mm_add_pd(_mm_mul_pd(_mm_set1_pd(m[0]), x), _mm_mul_pd(_mm_set1_pd(m[1]), y));
    return _mm_add_pd(sum, _mm_mul_pd(_mm_set1_pd(m[2]), z));
  }

  // RoundToInt32 in each lane: the larger of a NaN and the floor is the floor.
  [[gnu::always_inline]] static __m128i RoundLanes(__m128d value) {
    value = _mm_max_pd(value, _mm_set1_pd(std::numeric_limits<std::int32_t>::min()));
    value = _mm_min_pd(value, _mm_set1_pd(std::numeric_limits<std::int32_t>::max()));
    const __m128d sign = _mm_and_pd(value, _mm_set1_pd(-0.0));
    const __m128d shift = _mm_or_pd(_mm_set1_pd(6755399441055744.0), sign);
    return _mm_cvttpd_epi32(_mm_sub_pd(_mm_add_pd(value, shift), shift));
  }
#endif

  std::array<double, 3> column_;
  std::array<double, 3> row_;
  std::array<double, 3> depth_;
};

// MayMiss: whether some entries may come out NotDrawn, for the drawing to pass them over. Where
// it is false an entry that happens to hold NotDrawn's offsets (a point that is no number) is
// drawn as any other, far off the picture.
template <typename Shown, typename View>
struct TPointProjection {
  static constexpr bool MayMiss = View::MayMiss;
  TProjected operator()(const TPoint3D& point) const {
    const auto& seen = shown(point);
    return {view(seen), seen.Z};
  }
  Shown shown;
  View view;
};

// Stored field by field: GCC otherwise packs X and Y through the stack, and the wide reload
// of the two narrow stores stalls every point.
inline void Store(TScreenPoint& to, TScreenPoint from) {
  to.X = from.X;
  to.Y = from.Y;
}

// Calls `draw` with the view of the scene: the perspective through SetShapeOf(scene)'s eye at
// the scene's zoom for View.Kind Perspective, otherwise the oblique projection of its scene angle
// and zoom. Also for points already turned, such as a guide's corners.
template <typename Draw>
void WithView(TScene& scene, Draw draw) {
  if (scene.View.Kind == TViewKind::Perspective) {
    draw(TPerspectiveView{scene.Zoom, SetShapeOf(scene).EyeDistance});
  } else {
    draw(TObliqueView{MakeProjection(scene.SceneAngle, scene.Zoom)});
  }
}

// Calls `draw` with the projection of the scene's points as they stand: the view of WithView,
// after the pending rotation unless that is the identity. With `inPart`, for a drawing that
// leaves points out, the oblique view of a pending rotation is folded into one step
// (TFoldedOblique); a whole drawing turns each point first, as the settling will.
template <typename Draw>
void WithProjection(TScene& scene, bool inPart, Draw draw) {
  WithView(scene, [&](const auto& view) {
    using TViewType = std::decay_t<decltype(view)>;
    if (scene.PendingRotation.IsIdentity()) {
      draw(TPointProjection<TAsStored, TViewType>{{}, view});
    } else if (std::is_same_v<TViewType, TObliqueView> && inPart) {
      if constexpr (std::is_same_v<TViewType, TObliqueView>)
        draw(TFoldedOblique(scene.PendingRotation, view.projection));
    } else {
      draw(TPointProjection<TAsTurned, TViewType>{{scene.PendingRotation}, view});
    }
  });
}

}  // namespace lumivex
