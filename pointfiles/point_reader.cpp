// Opening a point file: the format from its first line and its extension, then a counting pass
// and a storing pass, so that a file of any size is sampled evenly in one table, the caller's or
// one made for it between the two passes; a big file of plain x y z lines whose table can be had
// before it is counted is read in one pass (pointfiles/xyz_reader.h).
#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>

#include "files/file_source.h"
#include "files/read_calls.h"
#include "files/sampling.h"
#include "files/table_request.h"
#include "objfile/vertex_reader.h"
#include "pointfiles/open_outcomes.h"
#include "pointfiles/pcd_reader.h"
#include "pointfiles/ply_body.h"
#include "pointfiles/ply_header.h"
#include "pointfiles/point_files.h"
#include "pointfiles/point_stream.h"
#include "pointfiles/text_passes.h"
#include "pointfiles/xyz_reader.h"

namespace lumivex {

namespace {

TOpenResult InvalidPly(TPlyFault fault) {
  TOpenResult result;
  result.Outcome = TOpenOutcome::InvalidPly;
  result.PlyFault = fault;
  return result;
}

using TTextCounter = TTextCount (*)(TFileSource&);
using TTextStorer = void (*)(TFileSource&, TTextCount&, TPointCollector&);

// One text format; NoPoint when no line is a point.
template <TTextCounter Count, TTextStorer Store>
TOpenResult ReadLines(TFileSource& source, const TTableSource& tables) {
  TTextCount count = Count(source);
  if (source.Stopped()) return Stopped(source);
  if (count.Points == 0) return Refused(TOpenOutcome::NoPoint, 0);
  return StoreCountedLines(source, tables, count, Store);
}

// The object file reader, under the opening's rule: its vertex lines evenly sampled.
TOpenResult ReadO3d(TFileSource& source, const TTableSource& tables) {
  const std::uint64_t count = CountVertexLines(source);
  if (source.Stopped()) return Stopped(source);
  if (count == 0) return Refused(TOpenOutcome::NoPoint, 0);
  const std::optional<TPointTable> table = tables.For(count, false);
  if (!table) return NoMemory();
  const TVertexRead lines = StoreSampledVertexLines(source, table->Points, count);
  if (source.Stopped()) return Stopped(source);
  return Loaded(lines.Complete, lines.Stored, lines.VertexLines, *table);
}

TReadFormat PlyFormatOf(TPlyEncoding encoding) {
  switch (encoding) {
    case TPlyEncoding::Ascii: return TReadFormat::PlyAscii;
    case TPlyEncoding::BinaryLittleEndian: return TReadFormat::PlyBinaryLittleEndian;
    case TPlyEncoding::BinaryBigEndian: break;
  }
  return TReadFormat::PlyBinaryBigEndian;
}

// What a reader that cannot tell its variant or normals read, once it has loaded.
TOpenResult ReadAs(TReadFormat format, TOpenResult result) {
  if (result.Outcome == TOpenOutcome::Loaded) result.Format = format;
  return result;
}

TOpenResult ReadPly(TFileSource& source, const TTableSource& tables) {
  TPlyHeader header;
  {
    const std::size_t size =
        static_cast<std::size_t>(std::min<std::uint64_t>(source.Size(), ReadBufferSize));
    const std::unique_ptr<char[]> start(new char[size]);
    const std::size_t got = source.ReadAt(0, start.get(), size);
    if (source.Stopped()) return Stopped(source);
    const TPlyFault fault = ParsePlyHeader(std::string_view(start.get(), got), header);
    if (fault != TPlyFault::None) return InvalidPly(fault);
  }
  // The header's read is worth its bytes only: the two passes over the body are the rest, so the
  // bar does not reach its end a buffer before the read does.
  source.ExpectPassesFrom(2, header.BodyOffset);
  const TPlyCount count = CountPlyVertices(source, header);
  if (source.Stopped()) return Stopped(source);
  if (count.Fault != TPlyFault::None) return InvalidPly(count.Fault);
  if (count.Points == 0) return Refused(TOpenOutcome::NoPoint, 0);
  const std::optional<TPointTable> made = tables.For(count.Points, header.HasIntensity());
  if (!made) return NoMemory();
  const TPointTable table = *made;
  TPointCollector points(table, count.Points);
  const TPlyFault fault = StorePlyVertices(source, header, count, points);
  if (source.Stopped()) return Stopped(source);
  if (fault != TPlyFault::None) return InvalidPly(fault);
  TOpenResult result = Loaded(points, count.Points, table);
  if (result.Outcome == TOpenOutcome::Loaded) {
    result.Fields.Colours = header.HasColours();
    // Intensities the table had no room for are not kept: the points carry none.
    result.Fields.Intensity =
        header.HasIntensity() && table.Intensities.size() >= result.PointsStored;
    result.Format = PlyFormatOf(header.Encoding);
    result.Normals = header.HasNormals() ? TNormals::Present : TNormals::Absent;
  }
  return result;
}

bool FirstLineIsPly(TFileSource& source) {
  char start[5] = {};
  const std::size_t got = source.ReadAt(0, start, sizeof start);
  return StartsAsPly(std::string_view(start, got));
}

// A descriptor whose fstat gave `check`. Each format counts its points first and then takes its
// table: the caller's, cut to the point limit (its size is then the capacity every format samples
// to), or the one the control makes for the file.
TOpenResult ReadChecked(int fd, const TFileCheck& check, std::string_view displayName,
                        TPointTable given, const TOpenControl& control) {
  const TTableSource tables{given, control};
  if (check.Kind == TFileKind::Failed) return Refused(TOpenOutcome::CannotRead, check.Error);
  if (check.Kind != TFileKind::Regular) return Refused(TOpenOutcome::NotRegularFile, check.Error);
  TFileSource source(fd, check.Size, control);
  if (FirstLineIsPly(source)) return ReadPly(source, tables);
  if (source.Stopped()) return Stopped(source);
  switch (FormatOfExtension(displayName).value_or(TPointFormat::Txt)) {
    case TPointFormat::Ply: return InvalidPly(TPlyFault::NotPly);
    case TPointFormat::Pcd: return ReadPcdFile(source, tables);
    case TPointFormat::O3d: return ReadAs(TReadFormat::O3d, ReadO3d(source, tables));
    case TPointFormat::Obj:
      return ReadAs(TReadFormat::Obj, ReadLines<CountObjPoints, StoreObjPoints>(source, tables));
    case TPointFormat::Xyz: return ReadAs(TReadFormat::Xyz, ReadXyzLines(source, tables));
    case TPointFormat::Csv: return ReadAs(TReadFormat::Csv, ReadXyzLines(source, tables));
    case TPointFormat::Txt: break;
  }
  const TOpenResult asXyz = ReadXyzLines(source, tables);
  if (asXyz.Outcome != TOpenOutcome::NoPoint) return ReadAs(TReadFormat::Xyz, asXyz);
  source.ExpectPasses(3);
  return ReadAs(TReadFormat::O3d, ReadO3d(source, tables));
}

}  // namespace

TOpenResult ReadPointFileDescriptor(int fd, std::string_view displayName, TPointTable table,
                                    const TOpenControl& control) {
  return ReadChecked(fd, CheckDescriptor(fd), displayName, table, control);
}

TOpenResult ReadPointBytes(const TMemoryBytes& bytes, TPointTable table,
                           const TOpenControl& control) {
  // The readers read by offset through the control's calls: here they copy from memory.
  TOpenControl inMemory = control;
  inMemory.Calls.Read = [&bytes](int, char* out, std::size_t count, std::uint64_t offset) {
    return static_cast<ssize_t>(bytes.ReadAt(offset, out, count));
  };
  const TFileCheck check{TFileKind::Regular, bytes.Size(), 0};
  return ReadChecked(-1, check, "-.txt", table, inMemory);
}

TOpenResult ReadPointFile(const std::string& path, TPointTable table, const TOpenControl& control) {
  const TOpenedFile file(path, control.Calls.Open);
  const TFileCheck& check = file.Check();
  if (check.Kind == TFileKind::NotRegular)
    return Refused(TOpenOutcome::NotRegularFile, check.Error);
  if (file.Descriptor() < 0) return Refused(TOpenOutcome::CannotOpen, check.Error);
  return ReadChecked(file.Descriptor(), check, path, table, control);
}

}  // namespace lumivex
