// The size a save is measured against: exact for a small table and for the binary formats,
// close for the text formats of a big one, whatever its centre and colours.
#include "save_size.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "files/byte_sink.h"

namespace {

using lumivex::TPoint3D;
using lumivex::TPointFormat;

class TCounted : public lumivex::TByteSink {
 public:
  bool Write(std::string_view bytes) override {
    Bytes += bytes.size();
    return true;
  }
  std::uint64_t Bytes = 0;
};

std::uint64_t RealSize(std::span<const TPoint3D> points, TPointFormat format,
                       const lumivex::TCentreTaken& centre, bool colours) {
  TCounted sink;
  EXPECT_TRUE(lumivex::WritePointFile(sink, points, format, centre, colours));
  return sink.Bytes;
}

// Coordinates whose widths vary from point to point (signs, one to five integer digits), the way
// a scan's do, and colours.
std::vector<TPoint3D> Table(std::size_t count) {
  std::mt19937 random(20240611);
  std::uniform_real_distribution<double> exponent(-1.0, 4.7);
  std::uniform_int_distribution<int> sign(0, 1), byte(0, 255);
  std::vector<TPoint3D> points(count);
  for (TPoint3D& p : points) {
    for (double* c : {&p.X, &p.Y, &p.Z})
      *c = (sign(random) != 0 ? -1.0 : 1.0) * std::pow(10.0, exponent(random));
    p.Red = static_cast<std::uint8_t>(byte(random));
    p.Green = static_cast<std::uint8_t>(byte(random));
  }
  return points;
}

constexpr TPointFormat Formats[] = {TPointFormat::O3d, TPointFormat::Obj, TPointFormat::Xyz,
                                    TPointFormat::Txt, TPointFormat::Csv, TPointFormat::Ply,
                                    TPointFormat::Pcd};

bool IsBinary(TPointFormat format) {
  return format == TPointFormat::Ply || format == TPointFormat::Pcd;
}

TEST(EstimatedSaveSize, ExactForASmallTableCloseForABigOne) {
  const std::vector<TPoint3D> big = Table(200000);
  const std::span<const TPoint3D> small(big.data(), SaveSizeSample);
  const lumivex::TCentreTaken centres[] = {{}, {651000.5, 6862000.25, 10.0}};
  for (const TPointFormat format : Formats) {
    for (const lumivex::TCentreTaken& centre : centres) {
      for (const bool colours : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "format " << static_cast<int>(format) << ", centre "
                                          << centre.X << ", colours " << colours);
        EXPECT_EQ(EstimatedSaveSize(small, format, centre, colours),
                  RealSize(small, format, centre, colours));
        EXPECT_EQ(EstimatedSaveSize({}, format, centre, colours),
                  RealSize({}, format, centre, colours));
        const double real = static_cast<double>(RealSize(big, format, centre, colours));
        const double estimated =
            static_cast<double>(EstimatedSaveSize(big, format, centre, colours));
        // A binary record has one size: only the counts' digits in the runs' headers differ.
        EXPECT_NEAR(estimated, real, real * (IsBinary(format) ? 0.0005 : 0.01));
      }
    }
  }
}

}  // namespace
