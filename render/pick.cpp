#include "render/pick.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "render/motion_subset.h"
#include "render/point_projection.h"
#include "scene/depth_buffer.h"
#include "scene/point_mark.h"
#include "scene/rotation_matrix.h"

namespace lumivex {
namespace {

// No mark reaches farther from its point, and no nearest point is farther from the pixel.
constexpr std::int64_t CandidateReach =
    std::max<std::int64_t>({PickReach, SquareHalfSize, LargestPointSize / 2});

struct TArea {
  std::int64_t Columns = 0;
  std::int64_t Rows = 0;
  bool Holds(std::int64_t column, std::int64_t row) const {
    return column >= 0 && column < Columns && row >= 0 && row < Rows;
  }
};

// The mark of one tracer: which pixels about the point's it sets.
class TMark {
 public:
  TMark(TTracerMode mode, std::int32_t pointSize) : mode_(mode) {
    if (mode == tmOnePoint) {
      span_ = PointMarkSpan(pointSize);
    } else if (mode != tmFourPoints) {
      span_ = {-SquareHalfSize, SquareHalfSize};
    }
  }

  // Whether the mark covers the pixel `dc` columns and `dr` rows from the point's own.
  bool Covers(std::int64_t dc, std::int64_t dr) const {
    if (mode_ == tmFourPoints) return std::abs(dc) + std::abs(dr) == 1;
    return dc >= span_.Low && dc <= span_.High && dr >= span_.Low && dr <= span_.High;
  }

  // Whether some pixel of the mark of a point at (column, row) lies in the picture.
  bool Shows(std::int64_t column, std::int64_t row, const TArea& area) const {
    if (mode_ == tmFourPoints) {
      return area.Holds(column, row + 1) || area.Holds(column - 1, row) ||
             area.Holds(column + 1, row) || area.Holds(column, row - 1);
    }
    return column + span_.High >= 0 && column + span_.Low < area.Columns && row + span_.High >= 0 &&
           row + span_.Low < area.Rows;
  }

 private:
  TTracerMode mode_;
  TMarkSpan span_;
};

// The depth the depth buffer holds for the point as shown.
float ShownDepth(const TScene& scene, const TPoint3D& point) {
  TPoint3D shown = point;
  if (!scene.PendingRotation.IsIdentity()) TurnPoint(scene.PendingRotation, shown);
  return TDepthBuffer::ToDepth(shown.Z);
}

// The nearest candidate within PickReach so far; a later one at the same distance takes over.
struct TNearest {
  std::optional<std::uint32_t> Index;
  std::int64_t Distance2 = PickReach * PickReach;
  void Offer(std::uint32_t index, std::int64_t dc, std::int64_t dr) {
    if (std::abs(dc) > PickReach || std::abs(dr) > PickReach) return;
    const std::int64_t distance2 = dc * dc + dr * dr;
    if (distance2 > Distance2) return;
    Distance2 = distance2;
    Index = index;
  }
};

std::uint32_t EntriesInUse(const TScene& scene) {
  const std::size_t capacity = std::min(scene.Points.size(), scene.ScreenPoints.size());
  return static_cast<std::uint32_t>(std::min<std::size_t>(scene.PointCount, capacity));
}

std::optional<std::uint32_t> PickCorner(const TScene& scene, TPixel pixel) {
  const std::uint32_t corners = EntriesInUse(scene) / CubeCorners * CubeCorners;
  const TPixel centre = PictureCentre(scene);
  TNearest nearest;
  for (std::uint32_t i = 0; i < corners; ++i) {
    const TScreenPoint point = scene.ScreenPoints[i];
    if (!IsDrawn(point)) continue;
    const TPixel at = PannedPixel(point, centre, scene.Pan);
    nearest.Offer(i, pixel.Column - at.Column, pixel.Row - at.Row);
  }
  return nearest.Index;
}

std::optional<std::uint32_t> PickMarked(const TScene& scene, const TDrawOptions& options,
                                        TPixel pixel, const TArea& area) {
  const std::uint32_t count = EntriesInUse(scene);
  const bool inMotion = count > MaxPoints && !options.Trace;
  const std::uint32_t stride = inMotion ? MotionStride(count, options.MotionBudget) : 1;
  const TMark mark(options.Tracer, scene.View.PointSize);
  const TPixel centre = PictureCentre(scene);
  std::optional<std::uint32_t> covering;
  float coveringDepth = std::numeric_limits<float>::infinity();
  TNearest nearest;
  for (std::uint64_t k = 0; k < count; k += stride) {
    const auto i = static_cast<std::uint32_t>(k);
    const TScreenPoint point = scene.ScreenPoints[i];
    if (!IsDrawn(point)) continue;
    const TPixel at = PannedPixel(point, centre, scene.Pan);
    // The pixel's offset from the point's own.
    const std::int64_t dc = pixel.Column - at.Column;
    const std::int64_t dr = pixel.Row - at.Row;
    // Nearly every point is far: one test sends it away before the mark's shape is looked at.
    if (std::max(std::abs(dc), std::abs(dr)) > CandidateReach) continue;
    if (mark.Covers(dc, dr)) {
      if (!scene.View.HideHidden) {
        covering = i;
        continue;
      }
      const float depth = ShownDepth(scene, scene.Points[i]);
      if (depth <= coveringDepth) {  // false for NaN: such a point never shows
        coveringDepth = depth;
        covering = i;
      }
      continue;
    }
    if (!covering && mark.Shows(at.Column, at.Row, area)) nearest.Offer(i, dc, dr);
  }
  return covering ? covering : nearest.Index;
}

}  // namespace

std::optional<std::uint32_t> PickPoint(const TScene& scene, const TDrawOptions& options,
                                       TPixel pixel) {
  const TArea area{std::int64_t{scene.MaxX} + 1, std::int64_t{scene.MaxY} + 1};
  if (!area.Holds(pixel.Column, pixel.Row)) return std::nullopt;
  if (scene.ShapeKind == skCubes) return PickCorner(scene, pixel);
  return PickMarked(scene, options, pixel, area);
}

std::optional<TPixel> PickMarkPixel(TScene& scene, std::uint32_t index) {
  if (index >= scene.PointCount || index >= scene.Points.size()) return std::nullopt;
  std::optional<TPixel> marked;
  WithProjection(scene, false, [&](const auto& projection) {
    const TScreenPoint screen = projection(scene.Points[index]).Screen;
    if (!IsDrawn(screen)) return;
    const TPixel pixel = PannedPixel(screen, PictureCentre(scene), scene.Pan);
    const auto near = [](std::int64_t v) { return v >= -FarthestMark && v <= FarthestMark; };
    if (near(pixel.Column) && near(pixel.Row)) marked = pixel;
  });
  return marked;
}

}  // namespace lumivex
