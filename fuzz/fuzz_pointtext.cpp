// Arbitrary bytes as a text point file (O3D, OBJ, XYZ, CSV, TXT or an unknown extension, by the
// first byte; the table's capacity by the second): the counting and storing passes must agree,
// the points read must survive a PLY save and reading back bit for bit, and their colours, when
// the file has some, a save in each text format that writes colours and reading back.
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

// The points saved in `format` with or without their colours, and read back as `name`.
TOpenResult SaveAndReadBack(const std::vector<TPoint3D>& saved, TPointFormat format,
                            const char* name, bool colours, std::vector<TPoint3D>& back) {
  TMemoryFile file(nullptr, 0);
  TFileSink sink(file.Fd);
  Check(WritePointFile(sink, saved, format, {}, colours));
  back.assign(saved.size(), TPoint3D{});
  const TOpenResult result = ReadPointFileDescriptor(file.Fd, name, back);
  Check(result.Outcome == TOpenOutcome::Loaded && result.PointsStored == saved.size());
  return result;
}

void CheckPlyRoundTrip(const std::vector<TPoint3D>& saved, bool colours) {
  std::vector<TPoint3D> back;
  static_cast<void>(SaveAndReadBack(saved, TPointFormat::Ply, "saved.ply", colours, back));
  for (std::size_t i = 0; i < saved.size(); ++i) {
    // Bit for bit, so that a negative zero must come back as one.
    Check(std::memcmp(&back[i].X, &saved[i].X, sizeof(double)) == 0);
    Check(std::memcmp(&back[i].Y, &saved[i].Y, sizeof(double)) == 0);
    Check(std::memcmp(&back[i].Z, &saved[i].Z, sizeof(double)) == 0);
    Check(back[i].Hue == saved[i].Hue);
  }
}

void CheckColourRoundTrips(const std::vector<TPoint3D>& saved) {
  static const std::pair<TPointFormat, const char*> Formats[] = {{TPointFormat::Xyz, "saved.xyz"},
                                                                 {TPointFormat::Csv, "saved.csv"},
                                                                 {TPointFormat::Obj, "saved.obj"}};
  std::vector<TPoint3D> back;
  for (const auto& [format, name] : Formats) {
    Check(SaveAndReadBack(saved, format, name, true, back).Fields.Colours);
    for (std::size_t i = 0; i < saved.size(); ++i) {
      Check(back[i].Red == saved[i].Red && back[i].Green == saved[i].Green &&
            back[i].Blue == saved[i].Blue);
    }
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
  if (result.Outcome != TOpenOutcome::Loaded) return 0;
  // The table has no room for intensities: none are said to be carried.
  Check(!result.Fields.Intensity);
  const std::span<const TPoint3D> stored = table.first(result.PointsStored);
  const std::vector<TPoint3D> saved(stored.begin(), stored.end());
  CheckPlyRoundTrip(saved, result.Fields.Colours);
  if (result.Fields.Colours) CheckColourRoundTrips(saved);
  return 0;
}
