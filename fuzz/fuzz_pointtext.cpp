// Arbitrary bytes as a text point file (O3D, OBJ, XYZ, CSV, TXT or an unknown extension, by the
// first byte; the table's capacity by the second): the counting and storing passes must agree,
// and the points read must survive a PLY save and reading back bit for bit.
#include <cstring>

#include "fuzz/point_fuzz.h"

namespace {

using namespace lumivex;
using namespace lumivex::fuzz;

class TFileSink : public TByteSink {
 public:
  explicit TFileSink(int fd) : Fd(fd) {}
  bool Write(std::string_view bytes) override {
    return ::write(Fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  int Fd;
};

void CheckPlyRoundTrip(std::span<const TPoint3D> points) {
  const std::vector<TPoint3D> saved(points.begin(), points.end());
  TMemoryFile file(nullptr, 0);
  TFileSink sink(file.Fd);
  Check(WritePointFile(sink, saved, TPointFormat::Ply));
  std::vector<TPoint3D> back(saved.size());
  const TOpenResult result = ReadPointFileDescriptor(file.Fd, "saved.ply", back);
  Check(result.Outcome == TOpenOutcome::Loaded && result.PointsStored == saved.size());
  for (std::size_t i = 0; i < saved.size(); ++i) {
    // Bit for bit, so that a negative zero must come back as one.
    Check(std::memcmp(&back[i].X, &saved[i].X, sizeof(double)) == 0);
    Check(std::memcmp(&back[i].Y, &saved[i].Y, sizeof(double)) == 0);
    Check(std::memcmp(&back[i].Z, &saved[i].Z, sizeof(double)) == 0);
    Check(back[i].Hue == saved[i].Hue);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static const char* const Names[] = {"f.o3d", "f.obj", "f.xyz", "f.csv", "f.txt", "f.pts"};
  const char* const name = Names[data[0] % (sizeof Names / sizeof Names[0])];
  const std::span<TPoint3D> table = TableFor(data[1]);
  TMemoryFile file(data + 2, size - 2);
  const TOpenResult result = ReadAndCheck(file.Fd, name, table);
  if (result.Outcome == TOpenOutcome::Loaded) CheckPlyRoundTrip(table.first(result.PointsStored));
  return 0;
}
