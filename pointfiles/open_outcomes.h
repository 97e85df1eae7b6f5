// The results every format's reader ends with: a pass the source stopped, a file refused, no
// table for its points, and the counts of a loaded file.
#pragma once

#include <cerrno>
#include <cstdint>
#include <optional>

#include "files/file_source.h"
#include "files/sampling.h"
#include "files/table_request.h"
#include "pointfiles/point_files.h"
#include "pointfiles/text_passes.h"

namespace lumivex {

// The outcome of a pass the source stopped.
inline TOpenResult Stopped(const TFileSource& source) {
  TOpenResult result;
  result.Outcome = source.Cancelled() ? TOpenOutcome::Cancelled : TOpenOutcome::CannotRead;
  result.Error = source.Error();
  return result;
}

inline TOpenResult Refused(TOpenOutcome outcome, int error) {
  TOpenResult result;
  result.Outcome = outcome;
  result.Error = error;
  return result;
}

// A table for the points could not be had: nothing was stored.
inline TOpenResult NoMemory() { return Refused(TOpenOutcome::NoMemory, ENOMEM); }

// The counts of a storing pass that met the points the counting pass found; a file that changed
// in between is no longer the file counted.
inline TOpenResult Loaded(bool complete, std::uint32_t stored, std::uint64_t pointsInFile,
                          TPointTable table) {
  TOpenResult result;
  if (!complete) {
    result.Outcome = TOpenOutcome::CannotRead;
    return result;
  }
  result.Outcome = TOpenOutcome::Loaded;
  result.PointsInFile = pointsInFile;
  result.PointsStored = stored;
  result.Sampled = pointsInFile > table.Points.size();
  return result;
}

inline TOpenResult Loaded(const TPointCollector& points, std::uint64_t pointsInFile,
                          TPointTable table) {
  return Loaded(points.Complete(), points.PointsStored(), pointsInFile, table);
}

// The storing pass of a text file counted with points, by store(source, count, collector), into
// the table it takes for them. The intensities count as carried only when the table had room for
// every one stored.
template <typename TStore>
TOpenResult StoreCountedLines(TFileSource& source, const TTableSource& tables, TTextCount& count,
                              TStore store) {
  const std::optional<TPointTable> made = tables.For(count.Points, count.Fields.Intensity);
  if (!made) return NoMemory();
  const TPointTable table = *made;
  TPointCollector points(table, count.Points);
  store(source, count, points);
  if (source.Stopped()) return Stopped(source);
  TOpenResult result = Loaded(points, count.Points, table);
  if (result.Outcome != TOpenOutcome::Loaded) return result;
  result.Fields = count.Fields;
  result.Fields.Intensity =
      count.Fields.Intensity && table.Intensities.size() >= result.PointsStored;
  return result;
}

}  // namespace lumivex
