// What the point-file fuzz targets share: the input as a file, and the properties every reading
// must have whatever the bytes.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pointfiles/point_files.h"

namespace lumivex::fuzz {

inline void Check(bool condition) {
  if (!condition) std::abort();
}

// The bytes as a file of its own (in memory), so that the readers see a real descriptor.
class TMemoryFile {
 public:
  TMemoryFile(const std::uint8_t* data, std::size_t size) : Fd(::memfd_create("points", 0)) {
    Check(Fd >= 0);
    std::size_t done = 0;
    while (done < size) {
      const ssize_t written = ::write(Fd, data + done, size - done);
      Check(written > 0);
      done += static_cast<std::size_t>(written);
    }
  }
  ~TMemoryFile() { ::close(Fd); }
  TMemoryFile(const TMemoryFile&) = delete;
  TMemoryFile& operator=(const TMemoryFile&) = delete;
  int Fd;
};

inline std::vector<TPoint3D>& FullTable() {
  static std::vector<TPoint3D> table(MaxPoints);  // allocated once, as in the program
  return table;
}

// A small capacity makes most inputs sampled; the full one stores them whole.
inline std::span<TPoint3D> TableFor(std::uint8_t selector) {
  const std::size_t capacity = (selector & 0x80) != 0 ? MaxPoints : 1 + selector % 16;
  return std::span<TPoint3D>(FullTable()).first(capacity);
}

inline std::vector<TPoint3D>& MadeTable() {
  static std::vector<TPoint3D> table(MaxPoints);  // what a table request hands out, at most
  return table;
}

// The same file read again through a table request with the capacity as its point limit: asked
// once at most, for min(N, capacity) points and only once they are counted, it must give the
// very outcome and points of the read into the caller's table.
inline void CheckReadThroughARequest(int fd, const char* name, std::span<const TPoint3D> table,
                                     const TOpenResult& given) {
  int calls = 0;
  std::uint32_t asked = 0;
  TOpenControl control;
  control.PointLimit = static_cast<std::uint32_t>(table.size());
  control.MakeTable = [&](std::uint32_t points, bool) -> std::optional<TPointTable> {
    ++calls;
    asked = points;
    Check(points >= 1 && points <= table.size());
    return TPointTable(std::span<TPoint3D>(MadeTable()).first(points));
  };
  const TOpenResult result =
      ReadPointFileDescriptor(fd, name, TPointTable(std::span<TPoint3D>()), control);
  Check(result.Outcome == given.Outcome && result.PointsStored == given.PointsStored);
  Check(result.PointsInFile == given.PointsInFile && result.Sampled == given.Sampled);
  Check(calls <= 1);
  if (result.Outcome != TOpenOutcome::Loaded) return;
  Check(calls == 1 && asked == result.PointsStored);
  for (std::uint32_t i = 0; i < result.PointsStored; ++i) {
    const TPoint3D& a = MadeTable()[i];
    const TPoint3D& b = table[i];
    Check(std::memcmp(&a.X, &b.X, sizeof(double)) == 0 &&
          std::memcmp(&a.Y, &b.Y, sizeof(double)) == 0 &&
          std::memcmp(&a.Z, &b.Z, sizeof(double)) == 0 && a.Hue == b.Hue);
  }
}

// Reads the file and checks what any reading of it must give: a file that does not change
// between the counting and the storing pass is never a read error; the stored points are
// min(N, capacity), finite, with the model loader's hues; a table asked for once the points are
// counted gives the same.
inline TOpenResult ReadAndCheck(int fd, const char* name, std::span<TPoint3D> table) {
  const TOpenResult result = ReadPointFileDescriptor(fd, name, table);
  CheckReadThroughARequest(fd, name, table, result);
  Check(result.Outcome != TOpenOutcome::CannotRead && result.Outcome != TOpenOutcome::Cancelled);
  Check((result.Outcome == TOpenOutcome::InvalidPly) == (result.PlyFault != TPlyFault::None));
  Check((result.Outcome == TOpenOutcome::InvalidPcd) == (result.PcdFault != TPcdFault::None));
  if (result.Outcome != TOpenOutcome::Loaded) {
    Check(result.PointsStored == 0);
    return result;
  }
  Check(result.PointsInFile > 0);
  Check(result.PointsStored == std::min<std::uint64_t>(result.PointsInFile, table.size()));
  Check(result.Sampled == (result.PointsInFile > table.size()));
  for (std::uint32_t i = 0; i < result.PointsStored; ++i) {
    const TPoint3D& p = table[i];
    Check(std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z));
    Check(p.Hue == static_cast<std::int32_t>(i % lumivex::HueCycle));
  }
  return result;
}

}  // namespace lumivex::fuzz
