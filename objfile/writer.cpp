#include "objfile/writer.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <span>

#include "pointfiles/point_files.h"
#include "pointfiles/point_records.h"

namespace lumivex {

std::string FormatVertexLine(const TPoint3D& point) {
  char line[MaxPointRecordLength];
  return std::string(line, AppendPointRecord(line, point, TPointFormat::O3d));
}

TSaveResult SaveObjectFile(const TScene& scene, const std::string& path, TFileOperations& files) {
  const std::uint32_t count =
      static_cast<std::uint32_t>(std::min<std::size_t>(scene.PointCount, scene.Points.size()));
  const std::span<const TPoint3D> points(scene.Points.data(), count);
  try {
    const TSafeWriteResult written = WriteFileSafely(
        path, [&](TByteSink& sink) { return WritePointFile(sink, points, TPointFormat::O3d); },
        files);
    if (!written.Written()) return {false, 0, written.Error};
  } catch (const std::bad_alloc&) {
    return {false, 0, ENOMEM};
  }
  return {true, count};
}

}  // namespace lumivex
