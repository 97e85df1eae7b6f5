// Arbitrary bytes as a PLY file (the table's capacity by the first byte): any header, any body,
// ASCII or binary, must give a fault or points, and the counting and storing passes must agree.
// The file is read a second time whole, with room for intensities: the points a sampled read
// stored are the whole read's at their indices, colours included, so that no colour depends on
// which points were stored (a float colour's scale is the whole file's).
#include <cstring>

#include "files/sampling.h"
#include "fuzz/point_fuzz.h"

using namespace lumivex;
using namespace lumivex::fuzz;

namespace {

struct TWholeTables {
  std::vector<TPoint3D> Points = std::vector<TPoint3D>(MaxPoints);
  std::vector<float> Intensities = std::vector<float>(MaxPoints);
};

TWholeTables& WholeTables() {
  static TWholeTables tables;  // allocated once, as in the program
  return tables;
}

// A file without colours leaves the bytes of the points' colours as they were.
bool SamePoint(const TPoint3D& a, const TPoint3D& b, bool colours) {
  const bool sameColour = a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue;
  return a.X == b.X && a.Y == b.Y && a.Z == b.Z && (sameColour || !colours);
}

// `table`: the first read's, of its capacity.
void CheckAgainstWholeRead(int fd, const TOpenResult& first, std::span<const TPoint3D> table) {
  TWholeTables& whole = WholeTables();
  const TOpenResult result =
      ReadPointFileDescriptor(fd, "f.ply", TPointTable(whole.Points, whole.Intensities));
  Check(result.Outcome == first.Outcome && result.PlyFault == first.PlyFault);
  if (result.Outcome != TOpenOutcome::Loaded) {
    Check(result.Fields == TPointFields{} && first.Fields == TPointFields{});
    return;
  }
  Check(result.PointsInFile == first.PointsInFile);
  // Colours need no room of their own; intensities do, and the first table had none.
  Check(result.Fields.Colours == first.Fields.Colours && !first.Fields.Intensity);
  if (result.Sampled) return;
  for (std::uint32_t k = 0; k < first.PointsStored; ++k) {
    const std::uint64_t index =
        SampleIndex(k, first.PointsInFile, static_cast<std::uint32_t>(table.size()));
    Check(SamePoint(table[k], whole.Points[index], first.Fields.Colours));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::span<TPoint3D> table = TableFor(data[0]);
  TMemoryFile file(data + 1, size - 1);
  const TOpenResult result = ReadAndCheck(file.Fd, "f.ply", table);
  CheckAgainstWholeRead(file.Fd, result, table);
  return 0;
}
