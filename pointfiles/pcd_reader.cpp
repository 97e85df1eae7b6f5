#include "pointfiles/pcd_reader.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>

#include "pointfiles/pcd_ascii_body.h"
#include "pointfiles/pcd_binary_body.h"
#include "pointfiles/pcd_compressed_body.h"
#include "pointfiles/pcd_header.h"

namespace lumivex {

namespace {

TOpenResult Refused(TOpenOutcome outcome, int error = 0) {
  TOpenResult result;
  result.Outcome = outcome;
  result.Error = error;
  return result;
}

// The outcome of a pass the source stopped.
TOpenResult Stopped(const TFileSource& source) {
  return Refused(source.Cancelled() ? TOpenOutcome::Cancelled : TOpenOutcome::CannotRead,
                 source.Error());
}

TOpenResult Invalid(TPcdFault fault) {
  TOpenResult result;
  result.Outcome = TOpenOutcome::InvalidPcd;
  result.PcdFault = fault;
  return result;
}

TReadFormat FormatOf(TPcdEncoding encoding) {
  switch (encoding) {
    case TPcdEncoding::Ascii: return TReadFormat::PcdAscii;
    case TPcdEncoding::Binary: return TReadFormat::PcdBinary;
    case TPcdEncoding::BinaryCompressed: break;
  }
  return TReadFormat::PcdBinaryCompressed;
}

// The counts of a storing pass that met the points the counting pass found; a file that changed
// in between is no longer the file counted.
TOpenResult Loaded(const TPointCollector& points, std::uint64_t pointsInFile, TPointTable table,
                   const TPcdHeader& header) {
  if (!points.Complete()) return Refused(TOpenOutcome::CannotRead);
  TOpenResult result;
  result.Outcome = TOpenOutcome::Loaded;
  result.PointsInFile = pointsInFile;
  result.PointsStored = points.PointsStored();
  result.Sampled = pointsInFile > table.Points.size();
  result.Fields.Colours = header.HasColour;
  // Intensities the table had no room for are not kept: the points carry none.
  result.Fields.Intensity = header.HasIntensity && table.Intensities.size() >= result.PointsStored;
  result.Format = FormatOf(header.Encoding);
  result.Normals = header.HasNormals ? TNormals::Present : TNormals::Absent;
  return result;
}

TPcdFault ReadHeader(TFileSource& source, TPcdHeader& header) {
  const auto size =
      static_cast<std::size_t>(std::min<std::uint64_t>(source.Size(), ReadBufferSize));
  const std::unique_ptr<char[]> start(new char[size]);
  const std::size_t got = source.ReadAt(0, start.get(), size);
  return ParsePcdHeader(std::string_view(start.get(), got), got == source.Size(), header);
}

// A body read through the file twice: `walk(points)` hands every point to a collector.
template <typename TWalk>
TOpenResult ReadInTwoPasses(TFileSource& source, const TPcdHeader& header,
                            const TTableSource& tables, TWalk walk) {
  // The header's read is worth its bytes only: the two passes over the body are the rest.
  source.ExpectPassesFrom(2, header.BodyOffset);
  TPointCollector counter(TPointTable(std::span<TPoint3D>()), 0);
  TPcdFault fault = walk(counter);
  if (source.Stopped()) return Stopped(source);
  if (fault != TPcdFault::None) return Invalid(fault);
  const std::uint64_t count = counter.PointsSeen();
  if (count == 0) return Refused(TOpenOutcome::NoPoint);
  const std::optional<TPointTable> table = tables.For(count, header.HasIntensity);
  if (!table) return Refused(TOpenOutcome::NoMemory, ENOMEM);
  TPointCollector points(*table, count);
  fault = walk(points);
  if (source.Stopped()) return Stopped(source);
  if (fault != TPcdFault::None) return Invalid(fault);
  return Loaded(points, count, *table, header);
}

// Records of a binary body that would run past the file's end are a body cut short, told before
// any pass.
bool BinaryBodyFits(const TFileSource& source, const TPcdHeader& header) {
  std::uint64_t length = 0;
  return !__builtin_mul_overflow(header.Points, header.RecordSize, &length) &&
         header.BodyOffset <= source.Size() && length <= source.Size() - header.BodyOffset;
}

// The compressed body is read once, and both passes walk it in memory.
TOpenResult ReadCompressed(TFileSource& source, const TPcdHeader& header,
                           const TTableSource& tables) {
  source.ExpectPassesFrom(1, header.BodyOffset);
  TPcdCompressedBody body;
  const TPcdFault fault = body.Load(source, header);
  if (source.Stopped()) return Stopped(source);
  if (body.OutOfMemory()) return Refused(TOpenOutcome::CannotRead, ENOMEM);
  if (fault != TPcdFault::None) return Invalid(fault);
  TPointCollector counter(TPointTable(std::span<TPoint3D>()), 0);
  body.Walk(header, counter);
  const std::uint64_t count = counter.PointsSeen();
  if (count == 0) return Refused(TOpenOutcome::NoPoint);
  const std::optional<TPointTable> table = tables.For(count, header.HasIntensity);
  if (!table) return Refused(TOpenOutcome::NoMemory, ENOMEM);
  TPointCollector points(*table, count);
  body.Walk(header, points);
  return Loaded(points, count, *table, header);
}

}  // namespace

TOpenResult ReadPcdFile(TFileSource& source, const TTableSource& tables) {
  TPcdHeader header;
  const TPcdFault fault = ReadHeader(source, header);
  if (source.Stopped()) return Stopped(source);
  if (fault != TPcdFault::None) return Invalid(fault);
  if (header.Points == 0) return Refused(TOpenOutcome::NoPoint);
  switch (header.Encoding) {
    case TPcdEncoding::Ascii:
      return ReadInTwoPasses(source, header, tables, [&](TPointCollector& points) {
        return WalkPcdAscii(source, header, points);
      });
    case TPcdEncoding::Binary:
      if (!BinaryBodyFits(source, header)) return Invalid(TPcdFault::TruncatedBody);
      return ReadInTwoPasses(source, header, tables, [&](TPointCollector& points) {
        return WalkPcdBinary(source, header, points);
      });
    case TPcdEncoding::BinaryCompressed: break;
  }
  return ReadCompressed(source, header, tables);
}

}  // namespace lumivex
