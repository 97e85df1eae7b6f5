#include "files/watched_points.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "files/table_request.h"
#include "scene/rotation_matrix.h"
#include "scene/table_walk.h"

namespace lumivex {
namespace {

bool AllFinite(const TPoint3D& point) {
  return std::isfinite(point.X) && std::isfinite(point.Y) && std::isfinite(point.Z);
}

void Centre(TPoint3D& point, const TCentreTaken& centre) {
  TPoint3D centred = point;
  centred.X -= centre.X;
  centred.Y -= centre.Y;
  centred.Z -= centre.Z;
  if (AllFinite(centred)) point = centred;
}

// The third row of `frame`: the height of a point of the table in that frame.
double HeightIn(const TRotation& frame, const TPoint3D& point) {
  const auto& row = frame.M[2];
  return row[0] * point.X + row[1] * point.Y + row[2] * point.Z;
}

// The map's shades from each point's height in `frame`; a height that is no number widens no
// bound and takes shade 0, as ShadeIndex gives it.
void ShadeByHeightIn(std::span<TPoint3D> points, const TRotation& frame) {
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  for (const TPoint3D& point : points) {
    const double height = HeightIn(frame, point);
    if (height < low) low = height;
    if (height > high) high = height;
  }
  for (TPoint3D& point : points) point.Shade = ShadeIndex(HeightIn(frame, point), low, high);
}

}  // namespace

void PrepareWatchedPoints(std::span<TPoint3D> points, const TCentreTaken& centre,
                          const TRotation& totalRotation) {
  const bool centred = !centre.IsZero();
  const bool turned = !totalRotation.IsIdentity();
  if (!centred && !turned) return;
  TPoint3D* table = points.data();
  const auto count = static_cast<std::uint32_t>(
      std::min<std::size_t>(points.size(), std::numeric_limits<std::uint32_t>::max()));
  WalkTable(count, [&](std::uint32_t begin, std::uint32_t end) {
    for (std::uint32_t i = begin; i < end; ++i) {
      if (centred) Centre(table[i], centre);
      if (turned) TurnPoint(totalRotation, table[i]);
    }
  });
}

void TakeInWatchedRead(TScene& scene, TPointTables& tables, std::uint32_t count,
                       const TPointFields& fields) {
  const auto usable = static_cast<std::uint32_t>(std::min<std::size_t>(
      {static_cast<std::size_t>(count), tables.Points.size(), tables.ScreenPoints.size()}));
  PrepareWatchedPoints(std::span<TPoint3D>(tables.Points.data(), usable), scene.CentreTaken,
                       scene.TotalRotation);
  SwapTablesIn(scene, tables, usable);
  scene.Fields = fields;
  // A renderer that read intensities past the table's end would read another table's memory.
  if (scene.Intensities.size() < usable) scene.Fields.Intensity = false;
  scene.PendingRotation = {};
  scene.SetShape = {};
}

TColourMode WatchedColourMode(const TPointFields& fields, TColourMode shown) {
  return ColourModeAvailable(fields, shown) ? shown : OpeningColourMode(fields);
}

void ShadeWatchedPoints(TScene& scene, TColourMode mode, const TRotation& shadedAt) {
  const bool turnedSince =
      !(shadedAt == scene.TotalRotation) || !scene.PendingRotation.IsIdentity();
  if (mode != TColourMode::Height || !turnedSince) {
    ShadeForColourMode(scene, mode);
    return;
  }
  // The table as shown is PendingRotation applied to it; back to the set's own axes by the
  // inverse of TotalRotation, then into the frame of the moment the map was chosen.
  const TRotation frame =
      Compose(Compose(shadedAt, Inverse(scene.TotalRotation)), scene.PendingRotation);
  const std::size_t count = std::min<std::size_t>(scene.PointCount, scene.Points.size());
  TableChanged(scene);
  ShadeByHeightIn(std::span<TPoint3D>(scene.Points.data(), count), frame);
}

}  // namespace lumivex
