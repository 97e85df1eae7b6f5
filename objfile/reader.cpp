/*
 * Loads go through one pipeline: a file check, an emptied table, then vertex lines streamed from a
 * file source straight into the scene's points. Both entry points meet in ReadIntoTable, which
 * does the filling. They differ in how they report something that is not a regular file, and in
 * that only the path-based one sets Zoom and turns a failed allocation into an outcome.
 */
#include "objfile/reader.h"

#include <cerrno>
#include <new>
#include <span>

#include "files/file_source.h"
#include "objfile/vertex_reader.h"

namespace lumivex {

namespace {

TLoadResult Outcome(TLoadOutcome outcome, int error) {
  TLoadResult result;
  result.Outcome = outcome;
  result.Error = error;
  return result;
}

// Reads a checked regular file of `size` bytes into the table.
TLoadResult ReadIntoTable(TScene& scene, int fd, std::uint64_t size, const TFileReader& read) {
  // The count stays 0 until the read has returned, so an exception on the way leaves an empty
  // table.
  scene.PointCount = 0;
  ResetTableFacts(scene);
  // An opened file's table, of another size, goes; the model's are of MaxPoints entries.
  if (!UseShapeTables(scene)) throw std::bad_alloc();
  TOpenControl control;
  control.Calls.Read = read;
  TFileSource source(fd, size, control);
  const TVertexRead lines =
      ReadVertexLines(source,
                      std::span<TPoint3D>(scene.Points)
                          .first(std::min<std::size_t>(scene.Points.size(), MaxPoints)),
                      TKeepRule::FirstPoints);
  scene.PointCount = lines.Stored;
  TLoadResult result;
  // Outcome() builds a fresh result, so VertexLines must be filled in after this.
  if (source.Failed()) result = Outcome(TLoadOutcome::CutShort, source.Error());
  result.VertexLines = lines.VertexLines;
  return result;
}

// The load of an opened path, once it is known to be there; may throw std::bad_alloc.
TLoadResult LoadOpened(TScene& scene, const TOpenedFile& file, double modelZoom,
                       const TFileReader& read) {
  if (file.Check().Kind != TFileKind::Regular) {
    return Outcome(TLoadOutcome::NotOpened, file.Check().Error);
  }
  TLoadResult result = ReadIntoTable(scene, file.Descriptor(), file.Check().Size, read);
  // A cut-short read gets here too; only an exception skips it.
  scene.Zoom = modelZoom;
  return result;
}

bool IsMissing(TFileKind kind) {
  return kind == TFileKind::NoFile || kind == TFileKind::NotRegular;
}

}  // namespace

TLoadResult ReadObjectFile(TScene& scene, int fd, const TFileReader& read) {
  const TFileCheck check = CheckDescriptor(fd);
  if (check.Kind != TFileKind::Regular) {
    scene.PointCount = 0;
    return Outcome(TLoadOutcome::CutShort, check.Error);
  }
  return ReadIntoTable(scene, fd, check.Size, read);
}

TLoadResult LoadObjectFile(TScene& scene, const std::string& path, double modelZoom,
                           const TFileOpener& open, const TFileReader& read) {
  try {
    const TOpenedFile file(path, open);
    // Must come before the resets below, so that a missing path leaves the scene as it was.
    if (IsMissing(file.Check().Kind)) return Outcome(TLoadOutcome::Missing, file.Check().Error);
    scene.PointCount = 0;
    scene.Zoom = 1.0;
    ResetTableFacts(scene);
    return LoadOpened(scene, file, modelZoom, read);
  } catch (const std::bad_alloc&) {
    // The allocation may have failed before the resets above ran, or after points were written, so
    // all three are done again.
    scene.PointCount = 0;
    scene.Zoom = 1.0;
    ResetTableFacts(scene);
    return Outcome(TLoadOutcome::NotOpened, ENOMEM);
  }
}

}  // namespace lumivex
