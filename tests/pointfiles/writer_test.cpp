// Writing points in each format: the exact bytes, with and without the points' colours, reading
// them back, the format an extension chooses, and a sink that refuses.
#include "objfile/writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pointfiles/point_files.h"
#include "tests/pointfiles/read_helpers.h"

namespace lumivex {
namespace {

// Collects the writer's output in one string, so that a test can compare whole files byte by byte.
// Refuse is looked at first, so a refused write changes neither Bytes nor Writes.
class TStringSink : public TByteSink {
 public:
  bool Write(std::string_view bytes) override {
    if (Refuse) return false;
    Bytes.append(bytes);
    ++Writes;
    return true;
  }
  std::string Bytes;
  int Writes = 0;
  bool Refuse = false;
};

// The second X has seven decimals on purpose: text at six decimals must round it to 0.123457,
// while a binary format must give it back whole. The fourth values, 7 and 9, appear in no expected
// output.
const std::vector<TPoint3D> TwoPoints = {{1.0, -2.5, 0.0, 7}, {0.1234567, 1234567.0, -0.5, 9}};

// Passes neither a centre nor the colour flag, so it shows the writer's defaults. The check is an
// EXPECT because gtest's ASSERT macros need a function that returns void; after a failure the
// caller still gets the bytes written so far.
std::string Written(TPointFormat format, const std::vector<TPoint3D>& points = TwoPoints) {
  TStringSink sink;
  EXPECT_TRUE(WritePointFile(sink, points, format));
  return sink.Bytes;
}

TEST(WritePointFile, WritesEachTextFormatExactly) {
  EXPECT_EQ(Written(TPointFormat::Obj),
            "v 1.000000 -2.500000 0.000000\nv 0.123457 1234567.000000 -0.500000\n");
  EXPECT_EQ(Written(TPointFormat::Xyz),
            "1.000000 -2.500000 0.000000\n0.123457 1234567.000000 -0.500000\n");
  EXPECT_EQ(Written(TPointFormat::Txt), Written(TPointFormat::Xyz));
  EXPECT_EQ(Written(TPointFormat::Csv),
            "1.000000;-2.500000;0.000000\n0.123457;1234567.000000;-0.500000\n");
}

// A centred set goes back into its own coordinates; one never centred is written as it stands,
// a -0 included.
TEST(WritePointFile, AddsTheCentreTakenBackAndOnlyWhenThereIsOne) {
  // Each coordinate has the centre added before it is formatted: -5.0 + 651005.5 gives 651000.5,
  // and -0.0 + 12.0 gives 12.
  const std::vector<TPoint3D> centred = {{-5.0, -2.0, -0.0, 0}, {5.0, 2.0, 0.5, 1}};
  TStringSink sink;
  ASSERT_TRUE(WritePointFile(sink, centred, TPointFormat::Xyz, {651005.5, 6862002.25, 12.0}));
  EXPECT_EQ(sink.Bytes,
            "651000.500000 6862000.250000 12.000000\n651010.500000 6862004.250000 12.500000\n");
  // The minus sign of -0.000000 is the proof that nothing was added: -0.0 + 0.0 is +0.0, so adding
  // even a zero centre would lose it.
  EXPECT_EQ(Written(TPointFormat::Xyz, centred),
            "-5.000000 -2.000000 -0.000000\n5.000000 2.000000 0.500000\n");
}

TEST(WritePointFile, WritesO3dAsSauveData) {
  EXPECT_EQ(Written(TPointFormat::O3d),
            FormatVertexLine(TwoPoints[0]) + FormatVertexLine(TwoPoints[1]));
  // The literal pins the line ends as well: \r\n here, where Obj has a bare \n.
  EXPECT_EQ(Written(TPointFormat::O3d),
            "v 1.000000 -2.500000 0.000000\r\n"
            "v 0.123457 1234567.000000 -0.500000\r\n");
}

TEST(WritePointFile, WritesPlyHeaderThenLittleEndianDoubles) {
  const std::string header =
      "ply\nformat binary_little_endian 1.0\nelement vertex 2\nproperty double x\n"
      "property double y\nproperty double z\nend_header\n";
  const std::string bytes = Written(TPointFormat::Ply);
  // Each point takes three doubles of 8 bytes, 24 in all. This has to stop the test on failure,
  // since the copies below read up to the last of those bytes.
  ASSERT_EQ(bytes.size(), header.size() + 2 * 24);
  EXPECT_EQ(bytes.substr(0, header.size()), header);
  // -2.5 is 0xC004000000000000: its sign byte comes last.
  const std::string minusTwoAndHalf("\0\0\0\0\0\0\x04\xC0", 8);
  // Skipping 8 bytes passes over the first point's X and lands on its Y. The expected string needs
  // its explicit length of 8, or its leading zero byte would end it at once.
  EXPECT_EQ(bytes.substr(header.size() + 8, 8), minusTwoAndHalf);
  for (std::size_t i = 0; i < 2; ++i) {
    double xyz[3];
    // The header's length gives the doubles no particular alignment, so they are copied out rather
    // than read in place. The copy keeps the machine's own byte order, so the comparisons hold on
    // a little-endian machine.
    std::memcpy(xyz, bytes.data() + header.size() + 24 * i, 24);
    EXPECT_EQ(xyz[0], TwoPoints[i].X);
    EXPECT_EQ(xyz[1], TwoPoints[i].Y);
    EXPECT_EQ(xyz[2], TwoPoints[i].Z);
  }
}

TEST(WritePointFile, WritesNothingButAPlyHeaderForNoPoint) {
  EXPECT_EQ(Written(TPointFormat::Xyz, {}), "");
  EXPECT_EQ(Written(TPointFormat::Ply, {}).find("element vertex 0\n"), 36u);
}

TEST(WritePointFile, SpreadsAFullTableOverSeveralWritesInOrder) {
  std::vector<TPoint3D> points(MaxPoints);
  // X carries the index, so a lost, repeated or swapped piece at either end would show in the
  // numbers.
  for (std::size_t i = 0; i < points.size(); ++i) points[i].X = static_cast<double>(i);
  TStringSink sink;
  ASSERT_TRUE(WritePointFile(sink, points, TPointFormat::Obj));
  EXPECT_GT(sink.Writes, 1);
  // The first line is 29 characters long, so 32 characters also take in the start of the second.
  EXPECT_EQ(sink.Bytes.substr(0, 32), "v 0.000000 0.000000 0.000000\nv 1");
  EXPECT_TRUE(sink.Bytes.ends_with("v 119999.000000 0.000000 0.000000\n"));
}

TEST(WritePointFile, FailsWhenTheSinkRefuses) {
  TStringSink sink;
  sink.Refuse = true;
  EXPECT_FALSE(WritePointFile(sink, TwoPoints, TPointFormat::Csv));
  // A Ply file has a header even without points, so there is still a write for the sink to refuse.
  EXPECT_FALSE(WritePointFile(sink, {}, TPointFormat::Ply));
}

TEST(WritePointFile, ReadsBackInEveryFormat) {
  // At six decimals -1e-7 is written as -0.000000, which is why the expected list below ends in
  // -0.0.
  const std::vector<TPoint3D> points = {{1.0, -2.5, 0.0, 0}, {0.1234567, 1234567.0, -1e-7, 1}};
  const std::vector<TXYZ> sixDecimals = {{1, -2.5, 0}, {0.123457, 1234567, -0.0}};
  const std::pair<TPointFormat, const char*> formats[] = {
      {TPointFormat::O3d, "a.o3d"}, {TPointFormat::Obj, "a.obj"}, {TPointFormat::Xyz, "a.xyz"},
      {TPointFormat::Txt, "a.txt"}, {TPointFormat::Csv, "a.csv"}, {TPointFormat::Ply, "a.ply"}};
  for (const auto& [format, name] : formats) {
    const test_support::TRead read = test_support::ReadAs(name, Written(format, points));
    ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded) << name;
    // Ply stores the doubles themselves, so it is compared with the original points and not with
    // the rounded ones.
    if (format == TPointFormat::Ply) {
      EXPECT_EQ(test_support::Coordinates(read.Points), test_support::Coordinates(points));
    } else {
      EXPECT_EQ(test_support::Coordinates(read.Points), sixDecimals) << name;
    }
  }
}

TPoint3D Coloured(double x, double y, double z, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  TPoint3D p{x, y, z, 0};
  p.Red = r;
  p.Green = g;
  p.Blue = b;
  return p;
}

// The coordinates are those of TwoPoints, so only the colours differ from the plain output. 255
// and 128 do not fit a signed char and would come out negative if a channel were printed as one.
const std::vector<TPoint3D> TwoColoured = {Coloured(1.0, -2.5, 0.0, 255, 0, 7),
                                           Coloured(0.1234567, 1234567.0, -0.5, 1, 128, 64)};

std::string WrittenWithColours(TPointFormat format,
                               const std::vector<TPoint3D>& points = TwoColoured) {
  TStringSink sink;
  EXPECT_TRUE(WritePointFile(sink, points, format, {}, true));
  return sink.Bytes;
}

TEST(WritePointFile, WritesTheColoursAfterTheCoordinatesOfEachTextFormat) {
  EXPECT_EQ(WrittenWithColours(TPointFormat::Xyz),
            "1.000000 -2.500000 0.000000 255 0 7\n0.123457 1234567.000000 -0.500000 1 128 64\n");
  EXPECT_EQ(WrittenWithColours(TPointFormat::Txt), WrittenWithColours(TPointFormat::Xyz));
  // With colours Csv gains a line of column names, which it does not have without them.
  EXPECT_EQ(WrittenWithColours(TPointFormat::Csv),
            "x;y;z;r;g;b\n"
            "1.000000;-2.500000;0.000000;255;0;7\n0.123457;1234567.000000;-0.500000;1;128;64\n");
  // 7 / 255 = 0.0274509..., 128 / 255 = 0.5019607..., 64 / 255 = 0.2509803...
  EXPECT_EQ(WrittenWithColours(TPointFormat::Obj),
            "v 1.000000 -2.500000 0.000000 1.000000 0.000000 0.027451\n"
            "v 0.123457 1234567.000000 -0.500000 0.003922 0.501961 0.250980\n");
  // O3d has no place for colours: asking for them changes no byte.
  EXPECT_EQ(WrittenWithColours(TPointFormat::O3d), Written(TPointFormat::O3d, TwoColoured));
  // The names are written even when no point follows.
  EXPECT_EQ(WrittenWithColours(TPointFormat::Csv, {}), "x;y;z;r;g;b\n");
  // A centred set keeps its colours as it goes back into its own coordinates.
  TStringSink sink;
  // The centre moves X only, 0.1234567 + 10 giving 10.123457, and leaves the channels alone.
  ASSERT_TRUE(WritePointFile(sink, TwoColoured, TPointFormat::Xyz, {10.0, 0.0, 0.0}, true));
  EXPECT_EQ(sink.Bytes,
            "11.000000 -2.500000 0.000000 255 0 7\n10.123457 1234567.000000 -0.500000 1 128 64\n");
}

TEST(WritePointFile, WritesPlyColoursAsThreeBytesAfterTheDoubles) {
  const std::string header =
      "ply\nformat binary_little_endian 1.0\nelement vertex 2\nproperty double x\n"
      "property double y\nproperty double z\nproperty uchar red\nproperty uchar green\n"
      "property uchar blue\nend_header\n";
  const std::string bytes = WrittenWithColours(TPointFormat::Ply);
  ASSERT_EQ(bytes.size(), header.size() + 2 * 27);
  EXPECT_EQ(bytes.substr(0, header.size()), header);
  for (std::size_t i = 0; i < 2; ++i) {
    // With colours a point takes 24 + 3 = 27 bytes, so the second starts 27 bytes after the first,
    // and its colour bytes lie 24 further on.
    const std::size_t at = header.size() + 27 * i;
    double xyz[3];
    std::memcpy(xyz, bytes.data() + at, 24);
    EXPECT_EQ(xyz[0], TwoColoured[i].X);
    EXPECT_EQ(xyz[1], TwoColoured[i].Y);
    EXPECT_EQ(xyz[2], TwoColoured[i].Z);
    // The casts are needed because braces refuse to narrow a byte to a signed char.
    const std::string rgb{static_cast<char>(TwoColoured[i].Red),
                          static_cast<char>(TwoColoured[i].Green),
                          static_cast<char>(TwoColoured[i].Blue)};
    EXPECT_EQ(bytes.substr(at + 24, 3), rgb);
  }
}

// Every value of every channel, each channel in another order, and a set whose colours are all
// 0 or 1: written as integers, those must not come back as fractions.
TEST(WritePointFile, ColoursReadBackAsTheSameBytesInEveryTextFormat) {
  std::vector<TPoint3D> everyValue;
  everyValue.reserve(256);
  for (int k = 0; k < 256; ++k) {
    // Red counts up and green counts down. Blue steps by 7, which shares no factor with 256, so it
    // too takes each value once: k = 37 gives 259 % 256 = 3. Z is so small that six decimals lose
    // most of it: k = 4 gives 0.0000004, written as 0.000000.
    everyValue.push_back(Coloured(k * 0.1234567, -k, 1e-7 * k, static_cast<std::uint8_t>(k),
                                  static_cast<std::uint8_t>(255 - k),
                                  static_cast<std::uint8_t>(k * 7 % 256)));
  }
  std::vector<TPoint3D> dark = {Coloured(0, 0, 0, 1, 0, 1), Coloured(1, 1, 1, 0, 1, 0)};
  const std::pair<TPointFormat, const char*> formats[] = {{TPointFormat::Obj, "a.obj"},
                                                          {TPointFormat::Xyz, "a.xyz"},
                                                          {TPointFormat::Txt, "a.txt"},
                                                          {TPointFormat::Csv, "a.csv"}};
  for (const std::vector<TPoint3D>* points : {&everyValue, &dark}) {
    for (const auto& [format, name] : formats) {
      const test_support::TRead read =
          test_support::ReadAs(name, WrittenWithColours(format, *points));
      ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded) << name;
      // The reader must also report that it found colours; matching bytes alone would not show
      // that for a point whose channels are all 0.
      EXPECT_TRUE(read.Result.Fields.Colours) << name;
      // Both lists are indexed together below, so a differing length has to end the test here.
      ASSERT_EQ(read.Points.size(), points->size()) << name;
      for (std::size_t i = 0; i < points->size(); ++i) {
        const TPoint3D& in = (*points)[i];
        const TPoint3D& out = read.Points[i];
        EXPECT_EQ(out.Red, in.Red) << name << " " << i;
        EXPECT_EQ(out.Green, in.Green) << name << " " << i;
        EXPECT_EQ(out.Blue, in.Blue) << name << " " << i;
        // Six decimals: the coordinates as FormatFixed writes them.
        EXPECT_EQ(out.X, std::stod(FormatFixed(in.X, 6))) << name << " " << i;
        // The expected value takes the same way through text and back, which allows an exact
        // comparison without a tolerance.
        EXPECT_EQ(out.Y, std::stod(FormatFixed(in.Y, 6))) << name << " " << i;
        EXPECT_EQ(out.Z, std::stod(FormatFixed(in.Z, 6))) << name << " " << i;
      }
    }
  }
}

// The binary formats keep their doubles: coordinates and colours come back bit for bit.
TEST(WritePointFile, PlyAndPcdWithColoursReadBackAsTheyWereWritten) {
  // Unlike in the text formats, 0.1234567 must come back with its seventh decimal.
  for (const auto& [format, name] :
       {std::pair{TPointFormat::Ply, "a.ply"}, std::pair{TPointFormat::Pcd, "a.pcd"}}) {
    const test_support::TRead read = test_support::ReadAs(name, WrittenWithColours(format));
    ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded) << name;
    EXPECT_TRUE(read.Result.Fields.Colours) << name;
    EXPECT_EQ(test_support::Coordinates(read.Points), test_support::Coordinates(TwoColoured))
        << name;
    ASSERT_EQ(read.Points.size(), TwoColoured.size()) << name;
    for (std::size_t i = 0; i < TwoColoured.size(); ++i) {
      EXPECT_EQ(read.Points[i].Red, TwoColoured[i].Red) << name << " " << i;
      EXPECT_EQ(read.Points[i].Green, TwoColoured[i].Green) << name << " " << i;
      EXPECT_EQ(read.Points[i].Blue, TwoColoured[i].Blue) << name << " " << i;
    }
  }
}

TEST(PointFormat, ComesFromTheExtensionWhateverItsCase) {
  struct TCase {
    const char* Path;
    std::optional<TPointFormat> Format;
  };
  // Only what follows the last dot of the file name counts, and it must match as a whole:
  // x.tar.ply is Ply, while the dot in dir.ply/x belongs to the directory and x.plyy is one letter
  // too long. A missing, empty or unknown extension gives nullopt.
  const TCase cases[] = {
      {"a.o3d", TPointFormat::O3d},
      {"/d/Maya.O3D", TPointFormat::O3d},
      {"x.OBJ", TPointFormat::Obj},
      {"x.xyz", TPointFormat::Xyz},
      {"x.Txt", TPointFormat::Txt},
      {"x.csv", TPointFormat::Csv},
      {"x.tar.ply", TPointFormat::Ply},
      {"x", std::nullopt},
      {"x.", std::nullopt},
      {"x.pts", std::nullopt},
      {"dir.ply/x", std::nullopt},
      {"x.plyy", std::nullopt},
  };
  for (const TCase& c : cases) EXPECT_EQ(FormatOfExtension(c.Path), c.Format) << c.Path;
  // A known extension wins over the format passed in. Without one, or with one that has no format
  // here, such as .las, the format passed in is the answer.
  EXPECT_EQ(SaveFormatFor("scan.CSV", TPointFormat::Ply), TPointFormat::Csv);
  EXPECT_EQ(SaveFormatFor("scan", TPointFormat::Ply), TPointFormat::Ply);
  EXPECT_EQ(SaveFormatFor("scan.las", TPointFormat::Obj), TPointFormat::Obj);
}

}  // namespace
}  // namespace lumivex
