#include "objfile/writer.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <span>

#include "files/block_writer.h"
#include "objfile/vertex_record.h"

namespace lumivex {

std::string FormatVertexLine(const TPoint3D& point) {
  char line[MaxVertexRecordLength];
  return std::string(line, AppendVertexRecord(line, point));
}

namespace {

// The lines of "Sauve Data", gathered into blocks for the sink.
bool WriteVertexLines(TByteSink& sink, std::span<const TPoint3D> points) {
  // The block lives on the heap once per save: too large for a worker thread's stack.
  auto out = std::make_unique<TBlockWriter>(sink);
  return AppendRecords(*out, points, MaxVertexRecordLength, AppendVertexRecord) && out->Finish();
}

}  // namespace

TSaveResult SaveObjectFile(const TScene& scene, const std::string& path, TFileOperations& files) {
  const std::uint32_t count =
      static_cast<std::uint32_t>(std::min<std::size_t>(scene.PointCount, scene.Points.size()));
  const std::span<const TPoint3D> points(scene.Points.data(), count);
  try {
    const TSafeWriteResult written = WriteFileSafely(
        path, [&](TByteSink& sink) { return WriteVertexLines(sink, points); }, files);
    if (!written.Written()) return {false, 0, written.Error};
  } catch (const std::bad_alloc&) {
    return {false, 0, ENOMEM};
  }
  return {true, count};
}

}  // namespace lumivex
