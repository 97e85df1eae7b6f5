#include "save_size.h"

#include <string_view>

namespace {

class TCountingSink : public lumivex::TByteSink {
 public:
  bool Write(std::string_view bytes) override {
    Bytes += bytes.size();
    return true;
  }
  std::uint64_t Bytes = 0;
};

std::uint64_t SizeOf(std::span<const lumivex::TPoint3D> points, lumivex::TPointFormat format,
                     const lumivex::TCentreTaken& centre, bool colours) {
  TCountingSink sink;
  static_cast<void>(lumivex::WritePointFile(sink, points, format, centre, colours));
  return sink.Bytes;
}

}  // namespace

std::uint64_t EstimatedSaveSize(std::span<const lumivex::TPoint3D> points,
                                lumivex::TPointFormat format, const lumivex::TCentreTaken& centre,
                                bool colours) {
  if (points.size() <= SaveSizeSample) return SizeOf(points, format, centre, colours);
  // Each run is written as a file of its own: its header is taken off again.
  const std::uint64_t header = SizeOf({}, format, centre, colours);
  const std::uint64_t spread = points.size() - SaveSizeRunLength;
  std::uint64_t sampleBytes = 0;
  for (std::uint64_t run = 0; run < SaveSizeRuns; ++run) {
    const std::uint64_t first = run * spread / (SaveSizeRuns - 1);
    sampleBytes +=
        SizeOf(points.subspan(first, SaveSizeRunLength), format, centre, colours) - header;
  }
  // The sample's bytes per point times the table's points, without overflow for any table.
  const std::uint64_t perSample = points.size() / SaveSizeSample;
  const std::uint64_t rest = points.size() % SaveSizeSample;
  return header + sampleBytes * perSample + sampleBytes * rest / SaveSizeSample;
}
