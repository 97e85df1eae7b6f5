// Arbitrary bytes as a PCD file (the table's capacity by the first byte): any header, any body,
// ASCII, binary or compressed, must give a fault or points, the counting and storing passes must
// agree, and the points read must survive a PCD save and reading back bit for bit, with their
// colours when the file gave some.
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

void CheckPcdRoundTrip(std::span<const TPoint3D> points, bool colours) {
  const std::vector<TPoint3D> saved(points.begin(), points.end());
  TMemoryFile file(nullptr, 0);
  TFileSink sink(file.Fd);
  Check(WritePointFile(sink, saved, TPointFormat::Pcd, {}, colours));
  std::vector<TPoint3D> back(saved.size());
  const TOpenResult result = ReadPointFileDescriptor(file.Fd, "saved.pcd", back);
  Check(result.Outcome == TOpenOutcome::Loaded && result.PointsStored == saved.size());
  Check(result.Fields.Colours == colours && !result.Fields.Intensity);
  for (std::size_t i = 0; i < saved.size(); ++i) {
    // Bit for bit, so that a negative zero must come back as one.
    Check(std::memcmp(&back[i].X, &saved[i].X, sizeof(double)) == 0);
    Check(std::memcmp(&back[i].Y, &saved[i].Y, sizeof(double)) == 0);
    Check(std::memcmp(&back[i].Z, &saved[i].Z, sizeof(double)) == 0);
    Check(back[i].Hue == saved[i].Hue);
    if (colours) {
      Check(back[i].Red == saved[i].Red && back[i].Green == saved[i].Green &&
            back[i].Blue == saved[i].Blue);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::span<TPoint3D> table = TableFor(data[0]);
  TMemoryFile file(data + 1, size - 1);
  const TOpenResult result = ReadAndCheck(file.Fd, "f.pcd", table);
  if (result.Outcome == TOpenOutcome::Loaded) {
    CheckPcdRoundTrip(table.first(result.PointsStored), result.Fields.Colours);
  }
  return 0;
}
