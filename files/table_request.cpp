/*
 * Settles which table a read fills: the caller's own, cut to the limit, or one allocated for the
 * number of points asked for. An allocated one can be trimmed to the points found and goes into
 * the scene by swapping, with no entry copied.
 */
#include "files/table_request.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

namespace lumivex {

TPointTable Limited(TPointTable given, std::uint32_t limit) {
  const auto cut = [limit](auto span) {
    return span.first(std::min<std::size_t>(span.size(), limit));
  };
  return {cut(given.Points), cut(given.Intensities)};
}

std::optional<TPointTable> TableForRead(const TOpenControl& control, TPointTable given,
                                        std::uint64_t pointsInFile, bool intensities) {
  if (!control.MakeTable) return Limited(given, control.PointLimit);
  // The minimum is taken in 64 bits, before the cast, so that a large count is not cut off:
  // 5,000,000,000 points under a limit of 1,000 ask for 1,000.
  const std::uint32_t points = static_cast<std::uint32_t>(
      std::max<std::uint64_t>(1, std::min<std::uint64_t>(pointsInFile, control.PointLimit)));
  return control.MakeTable(points, intensities);
}

std::optional<TPointTable> MakeTables(TPointTables& tables, std::uint32_t points,
                                      bool intensities) {
  // What the tables held goes first: the old and the new one never take memory side by side.
  tables = TPointTables();
  try {
    // Built aside and moved over only once every resize has succeeded: a failure halfway frees the
    // finished parts and leaves `tables` empty.
    TPointTables made;
    made.Points.resize(points);
    made.ScreenPoints.resize(points);
    if (intensities) made.Intensities.resize(points);
    tables = std::move(made);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  } catch (const std::length_error&) {
    return std::nullopt;
  }
  return tables.View();
}

void SwapTablesIn(TScene& scene, TPointTables& tables, std::uint32_t count) {
  std::swap(scene.Points, tables.Points);
  std::swap(scene.ScreenPoints, tables.ScreenPoints);
  std::swap(scene.Intensities, tables.Intensities);
  scene.PointCount = count;
  // Comes last, when the scene already holds the new table and its count.
  TableChanged(scene);
}

void TrimTables(TPointTables& tables, std::uint32_t points) {
  const auto trim = [points](auto& entries) {
    if (entries.size() > points) entries.resize(points);
  };
  trim(tables.Points);
  trim(tables.ScreenPoints);
  trim(tables.Intensities);
}

}  // namespace lumivex
