#include <memory>
#include <string>

#include "files/block_writer.h"
#include "pointfiles/pcd_writer.h"
#include "pointfiles/point_files.h"
#include "pointfiles/point_records.h"

namespace lumivex {

namespace {

void WritePlyHeader(TBlockWriter& out, std::size_t count) {
  out.Append("ply\nformat binary_little_endian 1.0\nelement vertex ");
  out.Append(std::to_string(count));
  out.Append("\nproperty double x\nproperty double y\nproperty double z\nend_header\n");
}

}  // namespace

bool WritePointFile(TByteSink& sink, std::span<const TPoint3D> points, TPointFormat format,
                    const TCentreTaken& centre, bool colours) {
  if (format == TPointFormat::Pcd) return WritePcdFile(sink, points, centre, colours);
  static_cast<void>(colours);
  // The block lives on the heap once per save: too large for a worker thread's stack.
  auto out = std::make_unique<TBlockWriter>(sink);
  if (format == TPointFormat::Ply) WritePlyHeader(*out, points.size());
  // Adding a zero would turn a -0 into a 0: a set never centred is written as it stands.
  const bool shifted = !centre.IsZero();
  const auto record = [format, shifted, &centre](char* at, const TPoint3D& p) {
    if (!shifted) return AppendPointRecord(at, p, format);
    TPoint3D own = p;
    own.X += centre.X;
    own.Y += centre.Y;
    own.Z += centre.Z;
    return AppendPointRecord(at, own, format);
  };
  return AppendRecords(*out, points, MaxPointRecordLength, record) && out->Finish();
}

}  // namespace lumivex
