// PCD files: the committed files of each encoding, files made here of every layout (ASCII,
// binary, compressed by liblzf; float and double coordinates; rgb, rgba and intensity of every
// type; organised clouds with missing points), sampling, each fault of a broken header or body,
// the checks of a compressed body's sizes before anything is allocated, and the writer's bytes
// read back.
#include <gtest/gtest.h>
#include <lzf.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "files/read_calls.h"
#include "pointfiles/point_files.h"
#include "tests/pointfiles/read_helpers.h"

namespace lumivex {
namespace {

using test_support::Coordinates;

// Stands for a coordinate or intensity that was not measured. It stays a NaN when narrowed to
// float, and Number writes it as the word nan, so one table of points serves all three encodings.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// ---------------------------------------------------------------------------------------------
// Reading

struct TPcdRead {
  TOpenResult Result;
  std::vector<TPoint3D> Points;  // the stored points only
  // Runs parallel to Points: entry i belongs to the point i, since ReadFd cuts both to the same
  // length.
  std::vector<float> Intensities;
};

// Hands the reader two tables of `capacity` entries and then cuts them to what it stored. The
// capacity is therefore what decides whether a file gets sampled. The descriptor stays open: the
// caller closes it.
TPcdRead ReadFd(int fd, const std::string& name, std::size_t capacity,
                const TOpenControl& control) {
  std::vector<TPoint3D> points(capacity);
  // Filled with -1 beforehand, so that a point stored without its intensity would show up as -1
  // when the lists are compared.
  std::vector<float> intensities(capacity, -1.0f);
  TPcdRead read;
  read.Result = ReadPointFileDescriptor(fd, name, {points, intensities}, control);
  // Must follow the read, since PointsStored is known only then. After a refused header it is 0
  // and both lists end up empty.
  points.resize(read.Result.PointsStored);
  intensities.resize(read.Result.PointsStored);
  read.Points = std::move(points);
  read.Intensities = std::move(intensities);
  return read;
}

// Puts the bytes in an anonymous file in memory, so that no path has to be chosen or removed. The
// write leaves the file position at the end and nothing rewinds it: the reader's calls carry an
// offset of their own. The caller closes the descriptor.
int MemoryFile(const std::string& bytes) {
  const int fd = ::memfd_create("pcd", 0);
  EXPECT_GE(fd, 0);
  // One write has to take everything. A short one would make a sound file look cut short to the
  // reader and fail the test for the wrong reason.
  EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  return fd;
}

// No format is passed on, just a name ending in .pcd. The default capacity of MaxPoints is far
// above the size of the clouds made here, so a test gets sampling only by passing a small
// capacity.
TPcdRead ReadPcd(const std::string& bytes, std::size_t capacity = MaxPoints,
                 const TOpenControl& control = {}) {
  const int fd = MemoryFile(bytes);
  TPcdRead read = ReadFd(fd, "t.pcd", capacity, control);
  ::close(fd);
  return read;
}

// The defaulted comparison lets whole vectors of colours be compared in one expectation.
struct TRgbBytes {
  int Red, Green, Blue;
  bool operator==(const TRgbBytes&) const = default;
};

// Keeps the order of the points, so that entry i of the result can be held against entry i of an
// expected list.
std::vector<TRgbBytes> Colours(const std::vector<TPoint3D>& points) {
  std::vector<TRgbBytes> colours;
  for (const TPoint3D& p : points) colours.push_back({p.Red, p.Green, p.Blue});
  return colours;
}

// Splits a colour of the form 0xRRGGBB and drops the top byte: 0xAB123456 gives {0x12, 0x34,
// 0x56}, the same as 0x00123456 would.
TRgbBytes Unpacked(std::uint32_t bits) {
  return {static_cast<int>((bits >> 16) & 255), static_cast<int>((bits >> 8) & 255),
          static_cast<int>(bits & 255)};
}

// Intensities compared as bits, so that a NaN equals a NaN.
std::vector<std::uint32_t> Bits(const std::vector<float>& values) {
  // Every NaN is mapped to one pattern, whatever its sign or payload. All other values keep their
  // own bits, so 0.0 and -0.0 count as different here although == takes them as equal.
  std::vector<std::uint32_t> bits;
  for (const float v : values)
    bits.push_back(std::isnan(v) ? 0x7FC00000u : std::bit_cast<std::uint32_t>(v));
  return bits;
}

// ---------------------------------------------------------------------------------------------
// Making files

struct TField {
  // Also decides the contents: FieldBytes and FieldText know x, y, z, rgb, rgba and intensity, and
  // fill a field of any other name with padding.
  std::string Name;
  // Goes into the header as it stands. Of the bodies, only intensity obeys it: coordinates are
  // written as F and colours as 32 raw bits whatever is said here.
  char Type = 'F';
  int Size = 4;
  // Elements per point, so a padding field takes Size * Count bytes: SIZE 4 and COUNT 3 make 12.
  // With the defaults, {"x"} alone is a complete float field.
  int Count = 1;
};

// One point as the tests want it in a file, before it is narrowed to the type and size of the
// fields.
struct TMade {
  double X, Y, Z;
  // Red, green and blue in the low three bytes. The top byte is written to the file too, which
  // lets a test check that the reader ignores it.
  std::uint32_t Colour = 0;
  // A double whatever the field's type. Scalar converts it, so the value must lie within the range
  // of that type.
  double Intensity = 0;
};

// Chooses both the word after DATA, through BodyName, and the arrangement of the bytes, through
// Body. PcdFile passes the same value to both so that they agree.
enum class TBody { Ascii, Binary, Compressed };

const char* BodyName(TBody body) {
  switch (body) {
    case TBody::Ascii: return "ascii";
    case TBody::Binary: return "binary";
    case TBody::Compressed: return "binary_compressed";
  }
  // Not reached for the three enumerators, which the switch handles in full. It gives the function
  // a value on every path.
  return "";
}

// The width is points / height, so the height must divide the points: 20 points of height 4 give
// WIDTH 5, but 7 of height 2 would give 3 and a grid of 6 that contradicts POINTS. `data` is
// written as given after DATA.
std::string Header(const std::vector<TField>& fields, std::size_t points, const std::string& data,
                   std::size_t height = 1) {
  // Each list gathers its words with a space in front, such as " x y z", so it can follow its
  // keyword directly and the four lists stay in step.
  std::string names, sizes, types, counts;
  // Appended piece by piece: GCC 12 warns falsely about a literal + a temporary string.
  for (const TField& f : fields) {
    names.append(" ").append(f.Name);
    sizes.append(" ").append(std::to_string(f.Size));
    types.append(" ").push_back(f.Type);
    counts.append(" ").append(std::to_string(f.Count));
  }
  // The lines stand in the order the reader insists on; the cases of broken headers show that
  // moving one is a fault. A binary body starts right after the single line end behind DATA, so
  // one more byte there would shift every value.
  return "VERSION 0.7\nFIELDS" + names + "\nSIZE" + sizes + "\nTYPE" + types + "\nCOUNT" + counts +
         "\nWIDTH " + std::to_string(points / height) + "\nHEIGHT " + std::to_string(height) +
         "\nVIEWPOINT 0 0 0 1 0 0 0\nPOINTS " + std::to_string(points) + "\nDATA " + data + "\n";
}

// The length comes from the type of the argument, so a size field needs an explicit 32-bit value:
// Little(std::uint32_t{24}) gives the bytes 18 00 00 00, while a 64-bit argument would give eight.
template <typename T>
std::string Little(T value) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) std::reverse(bytes, bytes + sizeof(T));
  return std::string(bytes, sizeof(T));
}

// Writes `value` as one element of a field. The conversion to an integer is defined only for
// values in range, and a NaN never is: FourPoints holds a NaN intensity and is therefore written
// with intensities of type F only.
std::string Scalar(char type, int size, double value) {
  if (type == 'F') return size == 8 ? Little(value) : Little(static_cast<float>(value));
  if (type == 'I') {
    // Goes through 64 bits first and is then cut to the field's size: -128 with size 1 becomes the
    // single byte 0x80.
    const auto v = static_cast<std::int64_t>(value);
    switch (size) {
      case 1: return Little(static_cast<std::int8_t>(v));
      case 2: return Little(static_cast<std::int16_t>(v));
      case 4: return Little(static_cast<std::int32_t>(v));
      default: return Little(v);
    }
  }
  const auto v = static_cast<std::uint64_t>(value);
  switch (size) {
    case 1: return Little(static_cast<std::uint8_t>(v));
    case 2: return Little(static_cast<std::uint16_t>(v));
    case 4: return Little(static_cast<std::uint32_t>(v));
    default: return Little(v);
  }
}

// The name is looked at first. A colour is always four bytes and a coordinate or intensity always
// one element, so the declared SIZE of rgb must be 4 and COUNT must be 1 for these fields, or the
// body would not match the header.
std::string FieldBytes(const TField& f, const TMade& p) {
  if (f.Name == "x") return Scalar('F', f.Size, p.X);
  if (f.Name == "y") return Scalar('F', f.Size, p.Y);
  if (f.Name == "z") return Scalar('F', f.Size, p.Z);
  if (f.Name == "rgb" || f.Name == "rgba") return Little(p.Colour);
  if (f.Name == "intensity") return Scalar(f.Type, f.Size, p.Intensity);
  // Filler for fields the reader should pass over. It is not zero, so a value taken from the wrong
  // place does not pass for an empty one.
  return std::string(static_cast<std::size_t>(f.Size * f.Count), '\x5A');
}

// Seventeen significant digits are enough for a double to come back from its text bit for bit, so
// the ASCII body can be held to the same expected values as the binary ones.
std::string Number(double value) {
  // Written by hand because the text that printf gives for a NaN may carry a sign or more.
  if (std::isnan(value)) return "nan";
  char text[32];
  // The longest result has 24 characters, such as -1.2345678901234567e+308, so 32 leave room for
  // it and the ending zero.
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// The ASCII counterpart of FieldBytes. A colour is written as a decimal integer even for a field
// of type F, since the reader takes a whole number as the colour's bits themselves.
std::string FieldText(const TField& f, const TMade& p) {
  if (f.Name == "x") return Number(p.X);
  if (f.Name == "y") return Number(p.Y);
  if (f.Name == "z") return Number(p.Z);
  if (f.Name == "rgb" || f.Name == "rgba") return std::to_string(p.Colour);
  if (f.Name == "intensity") return Number(p.Intensity);
  std::string text = "7";
  // Starts at 1 because the first 7 is there already: COUNT 3 gives "7 7 7". The number of words
  // must equal COUNT, or the columns after this field would be read as the wrong ones.
  for (int i = 1; i < f.Count; ++i) text += " 7";
  return text;
}

// lzf_compress returns 0 when the result does not fit, and data that do not compress grow a
// little, so the room is twice the input plus 64. It also returns 0 for empty input: this helper
// is for clouds with at least one point.
std::string LzfOf(const std::string& raw) {
  std::string packed(raw.size() * 2 + 64, '\0');
  const unsigned got = lzf_compress(raw.data(), static_cast<unsigned>(raw.size()), packed.data(),
                                    static_cast<unsigned>(packed.size()));
  EXPECT_GT(got, 0u);
  packed.resize(got);
  return packed;
}

// The body of binary_compressed for data `packed` that decompress to `rawSize` bytes.
std::string CompressedBody(const std::string& packed, std::uint32_t rawSize) {
  // The compressed size comes first and is always the true length of `packed`. The uncompressed
  // size is whatever the caller claims, which is how the tests state a false one.
  return Little(static_cast<std::uint32_t>(packed.size())) + Little(rawSize) + packed;
}

// ASCII and binary go point by point, compressed goes field by field. Two points with x, y and z
// are x0 y0 z0 x1 y1 z1 in a binary body and x0 x1 y0 y1 z0 z1 before compression.
std::string Body(const std::vector<TField>& fields, const std::vector<TMade>& points, TBody body) {
  std::string bytes;
  switch (body) {
    case TBody::Ascii:
      for (const TMade& p : points) {
        for (std::size_t f = 0; f < fields.size(); ++f) {
          // The space goes before every word but the first, so that a line neither starts nor ends
          // with a blank. Lines with stray blanks have a test of their own.
          bytes.append(f == 0 ? "" : " ").append(FieldText(fields[f], p));
        }
        bytes += "\n";
      }
      return bytes;
    case TBody::Binary:
      for (const TMade& p : points) {
        for (const TField& f : fields) bytes += FieldBytes(f, p);
      }
      return bytes;
    case TBody::Compressed:
      // The loops are the other way round from the binary case. The elements of a field with COUNT
      // above 1 still stay together for each point.
      for (const TField& f : fields) {
        for (const TMade& p : points) bytes += FieldBytes(f, p);
      }
      // Compressed as one block over all fields, not one for each. The size stated is that of the
      // bytes before compression.
      return CompressedBody(LzfOf(bytes), static_cast<std::uint32_t>(bytes.size()));
  }
  return bytes;
}

// Makes a sound file of one row. POINTS counts every entry of `points`, also those with a NaN
// coordinate, which the reader is then expected to leave out of its own count.
std::string PcdFile(const std::vector<TField>& fields, const std::vector<TMade>& points,
                    TBody body) {
  return Header(fields, points.size(), BodyName(body)) + Body(fields, points, body);
}

const TBody AllBodies[] = {TBody::Ascii, TBody::Binary, TBody::Compressed};

std::vector<TField> Xyz(int size) { return {{"x", 'F', size}, {"y", 'F', size}, {"z", 'F', size}}; }

// What a point's coordinates come back as from fields of `size` bytes.
TXYZ AsStored(const TMade& p, int size) {
  // Eight bytes keep the value exactly. Four round it to the nearest float, which is then widened
  // again: 0.1 would come back as 0.10000000149011612, so expected values must take the same way.
  if (size == 8) return {p.X, p.Y, p.Z};
  return {static_cast<float>(p.X), static_cast<float>(p.Y), static_cast<float>(p.Z)};
}

// A path that cannot be opened gives an empty string. An empty file is a BadVersion fault for the
// reader, so a missing data file fails the test at its outcome.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---------------------------------------------------------------------------------------------
// The committed files

TEST(PcdRead, CommittedFilesOfEachEncodingGiveTheirPoints) {
  struct TCase {
    const char* File;
    std::vector<TXYZ> Points;
    std::vector<TRgbBytes> Colours;  // empty: the file has none
    std::vector<float> Intensities;  // empty: the file has none
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A colour written with an exponent is read as a float whose bits are the colour. 4210800 is
  // 2^22 + 16496, which as a float has the bits 0x4A8080E0 and so the colour {128, 128, 224}.
  const TRgbBytes floatColour = Unpacked(std::bit_cast<std::uint32_t>(4.2108e+06f));
  std::vector<TXYZ> doubles;
  // Made by formula: k = 2 is the point {1, -0.5, 2000000}.
  for (int k = 0; k < 40; ++k) doubles.push_back({k * 0.5, -k * 0.25, k * 1e6});
  const TCase cases[] = {
      {"ascii-rgb.pcd",
       // Text is read as the number it writes, whatever the field's SIZE.
       {{0.93773, 0.33763, 0}, {0.90805, 0.35641, 0}, {-0.5, 2.5, 100}},
       {floatColour, floatColour, {255, 0, 0}},
       {}},
      {"ascii-organised.pcd", {{1, 2, 3}, {-1.25, 0, 7}}, {}, {0.5f, nan}},
      {"ascii-v06-rgba.pcd", {{10, 20, 30}, {-10, -20, -30}}, {{0, 0, 255}, {255, 255, 255}}, {}},
      {"binary-float-rgb.pcd",
       {{1.5, -2.25, 3}, {0.125, 0, -1}, {100, 200, 300}},
       {{255, 128, 0}, {0, 128, 255}, {0x12, 0x34, 0x56}},
       {}},
      {"binary-double-intensity.pcd", {{1, 2, 3}, {-4.5, 1e10, 0.1}}, {}, {100, 300}},
      {"binary-v06-rgba.pcd", {{1, 1, 1}, {2, 2, 2}}, {{0x10, 0x20, 0x30}, {255, 255, 255}}, {}},
      {"compressed-organised.pcd",
       {{0, 0, 0}, {1, 2, 3}, {-1, -2, -3}, {7.5, 8.5, 9.5}},
       {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {128, 128, 128}},
       {1, nan, 5, 6}},
      {"compressed-double.pcd", doubles, {}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    // Copied into memory and read through a descriptor, so that a committed file goes the same way
    // as the files made here. The name is passed along for its extension.
    const int fd = MemoryFile(ReadWholeFile(std::string(LUMIVEX_PCD_DATA) + "/" + c.File));
    const TPcdRead read = ReadFd(fd, c.File, MaxPoints, {});
    ::close(fd);
    // Ends the whole test on failure, as the comparisons below mean nothing without a loaded
    // cloud. The descriptor is closed before it, so it does not leak.
    ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded);
    EXPECT_EQ(read.Result.PointsInFile, c.Points.size());
    EXPECT_EQ(Coordinates(read.Points), c.Points);
    // An empty list of expected colours doubles as the statement that the file has none, and so
    // does an empty list of intensities below. A case with either must therefore list its values.
    EXPECT_EQ(read.Result.Fields.Colours, !c.Colours.empty());
    if (!c.Colours.empty()) {
      EXPECT_EQ(Colours(read.Points), c.Colours);
    }
    EXPECT_EQ(read.Result.Fields.Intensity, !c.Intensities.empty());
    if (!c.Intensities.empty()) {
      // Compared as bits because two of the files hold a NaN intensity, which would never equal
      // itself as a float.
      EXPECT_EQ(Bits(read.Intensities), Bits(c.Intensities));
    }
  }
}

// The path a user opens goes through the extension, whatever its case.
TEST(PcdRead, IsChosenByTheExtensionWhateverItsCase) {
  for (const char* name : {"a.pcd", "a.PCD", "scan.Pcd"}) {
    EXPECT_EQ(FormatOfExtension(name), TPointFormat::Pcd) << name;
  }
  // The extension of the name wins over the format passed beside it, here Ply.
  EXPECT_EQ(SaveFormatFor("scan.pcd", TPointFormat::Ply), TPointFormat::Pcd);
  // Larger than the three points of the file, so that PointsStored is the file's own count and not
  // the limit of the table.
  std::vector<TPoint3D> table(8);
  const TOpenResult result =
      ReadPointFile(std::string(LUMIVEX_PCD_DATA) + "/binary-float-rgb.pcd", table);
  EXPECT_EQ(result.Outcome, TOpenOutcome::Loaded);
  EXPECT_EQ(result.PointsStored, 3u);
}

// ---------------------------------------------------------------------------------------------
// Layouts

// Four points: one with a NaN coordinate (no point), one with a NaN intensity (a point).
const std::vector<TMade> FourPoints = {
    {1.5, -2.25, 3, 0x00FF8000, 10},
    {0.5, NaN, 1, 0x00FFFFFF, 20},
    {-100, 0.125, 1e3, 0x000080FF, NaN},
    {7, 8, 9, 0xAB123456, 40},
};
// Indices into FourPoints, to be kept in step with it. Point 1 is left out for its NaN y; point 2
// stays in, since a NaN intensity does not make a point missing.
const std::vector<std::size_t> FinitePoints = {0, 2, 3};

TEST(PcdRead, TakesEachEncodingWithFloatOrDoubleCoordinatesAndAnyExtras) {
  // The two flags say what the reader should report for the extras, apart from what the list of
  // fields contains.
  struct TLayout {
    const char* What;
    std::vector<TField> Extras;  // after x, y and z
    bool Colours;
    bool Intensity;
  };
  const TLayout layouts[] = {
      {"coordinates alone", {}, false, false},
      {"rgb as F", {{"rgb", 'F', 4}}, true, false},
      {"rgb as U", {{"rgb", 'U', 4}}, true, false},
      {"rgba as U", {{"rgba", 'U', 4}}, true, false},
      {"intensity as F", {{"intensity", 'F', 4}}, false, true},
      {"rgb, a field of COUNT 3, intensity",
       {{"rgb", 'F', 4}, {"normal", 'F', 4, 3}, {"intensity", 'F', 8}},
       true,
       true},
      {"other fields only", {{"curvature", 'F', 8}, {"label", 'U', 2, 5}}, false, false},
  };
  // Three encodings, two coordinate sizes and seven layouts make 42 files, each named by the trace
  // when something fails.
  for (const TBody body : AllBodies) {
    for (const int size : {4, 8}) {
      for (const TLayout& layout : layouts) {
        SCOPED_TRACE(std::string(BodyName(body)) + ", SIZE " + std::to_string(size) + ", " +
                     layout.What);
        std::vector<TField> fields = Xyz(size);
        fields.insert(fields.end(), layout.Extras.begin(), layout.Extras.end());
        const TPcdRead read = ReadPcd(PcdFile(fields, FourPoints, body));
        ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded);
        // Three although the header says POINTS 4: the count reported is of the points with finite
        // coordinates.
        EXPECT_EQ(read.Result.PointsInFile, 3u);
        EXPECT_EQ(read.Result.Fields.Colours, layout.Colours);
        EXPECT_EQ(read.Result.Fields.Intensity, layout.Intensity);
        std::vector<TXYZ> xyz;
        std::vector<TRgbBytes> colours;
        std::vector<float> intensities;
        for (const std::size_t i : FinitePoints) {
          xyz.push_back(AsStored(FourPoints[i], size));
          // The last point's colour is 0xAB123456, so this also checks that the top byte is
          // ignored by the reader, whichever of rgb or rgba names the field.
          colours.push_back(Unpacked(FourPoints[i].Colour));
          intensities.push_back(static_cast<float>(FourPoints[i].Intensity));
        }
        EXPECT_EQ(Coordinates(read.Points), xyz);
        // Checked only where the layout has the field. Without one the file says nothing about
        // colour, and the made points' colours were never written.
        if (layout.Colours) {
          EXPECT_EQ(Colours(read.Points), colours);
        }
        if (layout.Intensity) {
          EXPECT_EQ(Bits(read.Intensities), Bits(intensities));
        }
      }
    }
  }
}

// The fields may come in any order: the coordinates after others, and split by them.
TEST(PcdRead, FindsTheFieldsWhereverTheyLie) {
  // In a binary record these lie at the offsets 0, 1, 9, 12, 16, 20 and 28, 36 bytes in all. The
  // first z thus starts at an odd address, and x and y have different sizes, so nothing may rely
  // on alignment or on one common size.
  const std::vector<TField> fields = {{"intensity", 'U', 1}, {"z", 'F', 8},   {"pad", 'U', 1, 3},
                                      {"x", 'F', 4},         {"rgb", 'U', 4}, {"y", 'F', 8},
                                      {"x", 'F', 8}};
  for (const TBody body : AllBodies) {
    SCOPED_TRACE(BodyName(body));
    // The intensity of 200 fits one unsigned byte. Read as a signed one it would come out as -56.
    const std::vector<TMade> points = {{1.5, 2.5, 3.5, 0x00010203, 200}};
    const TPcdRead read = ReadPcd(PcdFile(fields, points, body));
    ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded);
    // The first field named x counts; the second is passed over as any other.
    EXPECT_EQ(Coordinates(read.Points), (std::vector<TXYZ>{{1.5, 2.5, 3.5}}));
    EXPECT_EQ(Colours(read.Points), (std::vector<TRgbBytes>{{1, 2, 3}}));
    EXPECT_EQ(read.Intensities, (std::vector<float>{200}));
  }
}

TEST(PcdRead, TakesAnIntensityOfEveryTypeAndSize) {
  struct TCase {
    char Type;
    int Size;
    std::vector<double> Values;
  };
  // The integer rows hold the ends of each type's range as far as a double can state them. For I 8
  // that is 2^53 on either side, where doubles still hold every whole number; for U 8 it is 2^64 -
  // 2048, the largest double below 2^64.
  const TCase cases[] = {
      {'F', 4, {-0.5, 1e30, 3}},
      {'F', 8, {-0.5, 1e300, 3}},
      {'I', 1, {-128, 127, 0}},
      {'I', 2, {-32768, 32767, 1}},
      {'I', 4, {-2147483648.0, 2147483647.0, 2}},
      {'I', 8, {-9007199254740992.0, 9007199254740992.0, 3}},
      {'U', 1, {0, 255, 4}},
      {'U', 2, {0, 65535, 5}},
      {'U', 4, {0, 4294967295.0, 6}},
      {'U', 8, {0, 18446744073709549568.0, 7}},
  };
  for (const TBody body : AllBodies) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(BodyName(body)) + " " + c.Type + std::to_string(c.Size));
      std::vector<TMade> points;
      std::vector<float> expected;
      for (const double v : c.Values) {
        // The value is the x coordinate too, so each point differs from the others by more than
        // its intensity.
        points.push_back({v, 0, 0, 0, v});
        // A double beyond the float's range is kept as an infinity.
        expected.push_back(std::abs(v) > std::numeric_limits<float>::max()
                               ? std::copysign(std::numeric_limits<float>::infinity(), v)
                               : static_cast<float>(v));
      }
      // The coordinates must be doubles: x also holds 1e300, which four bytes cannot, and a point
      // with an infinite x would be dropped.
      std::vector<TField> fields = Xyz(8);
      fields.push_back({"intensity", c.Type, c.Size});
      const TPcdRead read = ReadPcd(PcdFile(fields, points, body));
      ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded);
      EXPECT_EQ(read.Intensities, expected);
    }
  }
}

// An organised cloud keeps its grid with NaN points where nothing was seen: those are no points,
// and the count the opening reports is of the others.
TEST(PcdRead, SkipsThePointsOfAnOrganisedCloudThatHaveNoCoordinates) {
  std::vector<TMade> grid;
  std::vector<TXYZ> seen;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 5; ++column) {
      // Seven of the 20 cells are missing: columns 0 and 3 in rows 0 and 3, column 2 in row 1,
      // columns 1 and 4 in row 2. The other 13 go to `seen`.
      const bool missing = (row + column) % 3 == 0;
      const double inf = std::numeric_limits<double>::infinity();
      // A missing point has a NaN x in every row; row 1 adds an infinite y and row 2 a NaN z.
      const TMade p = {missing ? NaN : column, missing && row == 1 ? inf : row,
                       missing && row == 2 ? NaN : 1.0, 0, 0};
      grid.push_back(p);
      if (!missing) seen.push_back({p.X, p.Y, p.Z});
    }
  }
  for (const TBody body : AllBodies) {
    SCOPED_TRACE(BodyName(body));
    // Put together by hand because PcdFile always states one row. Here the header says WIDTH 5 and
    // HEIGHT 4.
    const std::string file =
        Header(Xyz(4), grid.size(), BodyName(body), 4) + Body(Xyz(4), grid, body);
    const TPcdRead read = ReadPcd(file);
    ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded);
    EXPECT_EQ(read.Result.PointsInFile, seen.size());
    EXPECT_EQ(Coordinates(read.Points), seen);
    // A body that is complete but has no finite point at all gives NoPoint, the same outcome as a
    // cloud of POINTS 0, and not a fault.
    std::vector<TMade> nothing(6, TMade{NaN, NaN, NaN});
    EXPECT_EQ(ReadPcd(PcdFile(Xyz(4), nothing, body)).Result.Outcome, TOpenOutcome::NoPoint);
  }
}

TEST(PcdRead, SamplesTheFinitePointsEvenly) {
  std::vector<TMade> points;
  std::vector<TXYZ> finite;
  for (int k = 0; k < 13; ++k) {
    // Points 1, 5 and 9 are missing, which leaves ten of the 13.
    const bool missing = k % 4 == 1;
    // The number k is in x, the colour and the intensity alike, so a sampled point that got a
    // neighbour's colour or intensity gives itself away.
    points.push_back({missing ? NaN : k, 2.0 * k, 0, static_cast<std::uint32_t>(k), k * 1.0});
    if (!missing) finite.push_back({static_cast<double>(k), 2.0 * k, 0});
  }
  // Guards the table itself: the indices expected below hold for exactly ten finite points.
  ASSERT_EQ(finite.size(), 10u);
  std::vector<TField> fields = Xyz(8);
  fields.push_back({"rgb", 'U', 4});
  fields.push_back({"intensity", 'F', 4});
  for (const TBody body : AllBodies) {
    SCOPED_TRACE(BodyName(body));
    const std::string file = PcdFile(fields, points, body);
    // Room for four of ten finite points, which forces the sampling.
    const TPcdRead sampled = ReadPcd(file, 4);
    ASSERT_EQ(sampled.Result.Outcome, TOpenOutcome::Loaded);
    EXPECT_TRUE(sampled.Result.Sampled);
    EXPECT_EQ(sampled.Result.PointsInFile, 10u);
    // floor(k * 10 / 4) for k = 0 .. 3: the finite points 0, 2, 5 and 7.
    EXPECT_EQ(Coordinates(sampled.Points),
              (std::vector<TXYZ>{finite[0], finite[2], finite[5], finite[7]}));
    std::vector<float> intensities;
    std::vector<TRgbBytes> colours;
    // Expected values are derived from the x that came back. The finite points 0, 2, 5 and 7 have
    // x = 0, 3, 7 and 10, and those are their intensities and blue bytes as well.
    for (const TXYZ& p : Coordinates(sampled.Points)) {
      intensities.push_back(static_cast<float>(p.X));
      colours.push_back(Unpacked(static_cast<std::uint32_t>(p.X)));
    }
    EXPECT_EQ(sampled.Intensities, intensities);
    EXPECT_EQ(Colours(sampled.Points), colours);
    // Hue holds the place in the stored table, 0 to 3, and not the place in the file.
    for (std::uint32_t k = 0; k < sampled.Points.size(); ++k) EXPECT_EQ(sampled.Points[k].Hue, k);
    // A table of exactly ten takes them all. The limit is compared with the finite points, not
    // with the 13 that the header states.
    const TPcdRead whole = ReadPcd(file, 10);
    EXPECT_FALSE(whole.Result.Sampled);
    EXPECT_EQ(Coordinates(whole.Points), finite);
  }
}

// Records longer than the read buffer are read by the fields taken, the rest passed over.
TEST(PcdRead, ReadsRecordsLongerThanTheBuffer) {
  // As the elements of pad are four bytes each, this field alone exceeds the buffer by about 400
  // bytes. It lies between y and z, so the fields of one point cannot all be in the buffer at
  // once.
  const int padding = static_cast<int>(ReadBufferSize / 4 + 100);
  const std::vector<TField> fields = {{"x", 'F', 4}, {"y", 'F', 8},   {"pad", 'F', 4, padding},
                                      {"z", 'F', 4}, {"rgb", 'U', 4}, {"tail", 'U', 1, padding}};
  // The second record has no point in it, but its whole length must still be passed over for the
  // third to be found.
  const std::vector<TMade> points = {
      {1, 2, 3, 0x00102030}, {NaN, 0, 0, 0}, {4, 5, 6, 0x00405060}, {7, 8, 9, 0x00708090}};
  // Only these two have records of bytes with a fixed length; an ASCII body is read by lines.
  for (const TBody body : {TBody::Binary, TBody::Compressed}) {
    SCOPED_TRACE(BodyName(body));
    const std::string file = PcdFile(fields, points, body);
    const TPcdRead read = ReadPcd(file);
    ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded);
    EXPECT_EQ(Coordinates(read.Points), (std::vector<TXYZ>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
    EXPECT_EQ(Colours(read.Points),
              (std::vector<TRgbBytes>{{0x10, 0x20, 0x30}, {0x40, 0x50, 0x60}, {0x70, 0x80, 0x90}}));
    // floor(k * 3 / 2) for k = 0 and 1 gives the finite points 0 and 1.
    EXPECT_EQ(Coordinates(ReadPcd(file, 2).Points), (std::vector<TXYZ>{{1, 2, 3}, {4, 5, 6}}));
  }
  // The byte taken away belongs to the last point's tail, which holds nothing the reader needs.
  // The body still counts as cut short, because it is shorter than the header says.
  const std::string cut = PcdFile(fields, points, TBody::Binary);
  EXPECT_EQ(ReadPcd(cut.substr(0, cut.size() - 1)).Result.PcdFault, TPcdFault::TruncatedBody);
}

// ---------------------------------------------------------------------------------------------
// ASCII values

TEST(PcdRead, ReadsAnAsciiColourAsAnIntegerOrAsTheBitsOfAFloat) {
  struct TCase {
    const char* Word;
    TRgbBytes Colour;
  };
  // A whole number counts as 32 bits, signed or unsigned: -1 is 0xFFFFFFFF and so white, -16777216
  // is 0xFF000000 and so black. A point or an exponent makes the word a float whose bits are
  // taken: "255." is 0x437F0000, so {127, 0, 0} and not blue. A word that is neither gives black,
  // and the point stays.
  const TCase cases[] = {
      {"16711680", {255, 0, 0}},
      {"+255", {0, 0, 255}},
      {"0", {0, 0, 0}},
      {"4294967295", {255, 255, 255}},
      {"-1", {255, 255, 255}},
      {"-16777216", {0, 0, 0}},
      {"-2147483648", {0, 0, 0}},
      {"4294967296", {0, 0, 0}},  // beyond 32 bits: no colour
      {"-2147483649", {0, 0, 0}},
      {"4.2108e+06", Unpacked(std::bit_cast<std::uint32_t>(4.2108e+06f))},
      {"1e0", Unpacked(std::bit_cast<std::uint32_t>(1.0f))},
      {"255.", Unpacked(std::bit_cast<std::uint32_t>(255.0f))},
      {"-2.5E-3", Unpacked(std::bit_cast<std::uint32_t>(-2.5e-3f))},
      {"nan", {0, 0, 0}},
      {"0x10", {0, 0, 0}},
      {"red", {0, 0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Word);
    const TPcdRead read =
        ReadPcd(Header({{"x"}, {"y"}, {"z"}, {"rgb"}}, 1, "ascii") + "1 2 3 " + c.Word + "\n");
    ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded);
    EXPECT_EQ(Colours(read.Points), (std::vector<TRgbBytes>{c.Colour}));
  }
}

TEST(PcdRead, TakesAnAsciiPointOnlyWhenItsCoordinatesAreFiniteNumbers) {
  struct TCase {
    const char* Line;
    bool Point;
  };
  // What matters is the value of the first three words. 3e-400 is too small for a double but still
  // finite, so it stays a point; 1e999 is too large and does not. A bad intensity or further words
  // behind the last field do not cost the point.
  const TCase cases[] = {
      {"1 2 3 0.5", true},      {"+1 .5 5. 0.5", true},       {"1 2 3e-400 0.5", true},
      {"nan 2 3 0.5", false},   {"1 NaN 3 0.5", false},       {"1 2 -nan 0.5", false},
      {"inf 2 3 0.5", false},   {"1 2 1e999 0.5", false},     {"1 2 x 0.5", false},
      {"1,5 2 3 0.5", false},   {"--1 2 3 0.5", false},       {"1 2 3 nan", true},
      {"1 2 3 nonsense", true}, {"1 2 3 0.5 and more", true},
  };
  const std::vector<TField> fields = {{"x"}, {"y"}, {"z"}, {"intensity"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    // The line between two points, so that a wrong count shows in the sampling as well.
    const std::string file = Header(fields, 3, "ascii") + "9 9 9 1\n" + c.Line + "\n" + "8 8 8 2\n";
    // The header says three points, and a line without a point uses up one of them. The reader
    // must go on to the last line and not report a body cut short.
    const TPcdRead read = ReadPcd(file);
    ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded);
    EXPECT_EQ(read.Result.PointsInFile, c.Point ? 3u : 2u);
    EXPECT_EQ(read.Points.back().X, 8);
  }
  // An intensity that is no number is stored as a NaN, not as 0 and not as the -1 that ReadFd put
  // there.
  const TPcdRead read = ReadPcd(Header(fields, 1, "ascii") + "1 2 3 nonsense\n");
  EXPECT_TRUE(std::isnan(read.Intensities.at(0)));
}

// Empty lines and lines of blanks hold no point; lines after the last point are not read.
TEST(PcdRead, PassesOverEmptyAsciiLinesAndStopsAtTheLastPoint) {
  const std::string header = Header(Xyz(4), 2, "ascii");
  // They cover blank lines before, between and after the points, Windows line ends, tabs and a
  // last line without a line end. In the last body the lines behind the second point must have no
  // effect, though one of them would be a good point.
  const std::string bodies[] = {
      "1 2 3\n4 5 6\n",
      "\n\n1 2 3\n  \t \n4 5 6\n\n",
      "1 2 3\r\n4 5 6\r\n",
      "  1\t2  3  \n4 5 6",
      "1 2 3\n4 5 6\nnot a point at all\n7 8 9\n",
  };
  for (const std::string& body : bodies) {
    SCOPED_TRACE(body);
    const TPcdRead read = ReadPcd(header + body);
    ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded);
    EXPECT_EQ(Coordinates(read.Points), (std::vector<TXYZ>{{1, 2, 3}, {4, 5, 6}}));
  }
}

// ---------------------------------------------------------------------------------------------
// Headers

TEST(PcdRead, AcceptsEveryHeaderTheFormatAllows) {
  const std::string fields = "FIELDS x y z\nSIZE 4 4 4\nTYPE F F F\nCOUNT 1 1 1\n";
  const std::string size = "WIDTH 2\nHEIGHT 1\n";
  // WIDTH and HEIGHT may be left out for version 0.6, alone or both, but not for 0.7. POINTS may
  // be left out when they are there: WIDTH 1 and HEIGHT 2 give two points. VIEWPOINT is optional
  // and its numbers may be missing.
  const std::string cases[] = {
      "VERSION 0.7\n" + fields + size + "VIEWPOINT 0 0 0 1 0 0 0\nPOINTS 2\nDATA ascii\n",
      "VERSION .7\n" + fields + size + "POINTS 2\nDATA ascii\n",
      "VERSION 0.6\n" + fields + size + "POINTS 2\nDATA ascii\n",
      "VERSION .6\n" + fields + "POINTS 2\nDATA ascii\n",
      "VERSION .6\n" + fields + "WIDTH 2\nPOINTS 2\nDATA ascii\n",
      "VERSION .6\n" + fields + "HEIGHT 1\nPOINTS 2\nDATA ascii\n",
      "VERSION 0.7\n" + fields + "WIDTH 1\nHEIGHT 2\nDATA ascii\n",
      "# .PCD v0.7 - Point Cloud Data file format\n#another\nVERSION 0.7\n# between\n" + fields +
          "  # indented\n" + size + "POINTS 2\n#last\nDATA ascii\n",
      "\nVERSION 0.7\n\n" + fields + "\n" + size + "POINTS 2\n\nDATA ascii\n",
      "VERSION 0.7\r\nFIELDS x y z\r\nSIZE 4 4 4\r\nTYPE F F F\r\nCOUNT 1 1 1\r\nWIDTH 2\r\n"
      "HEIGHT 1\r\nPOINTS 2\r\nDATA ascii\r\n",
      "VERSION\t0.7\nFIELDS  x\ty   z \nSIZE 4 4 4\nTYPE F F F\nCOUNT 1 1 1\nWIDTH 2 \n"
      "HEIGHT\t1\nVIEWPOINT\nPOINTS 2\nDATA   ascii  \n",
  };
  for (const std::string& header : cases) {
    SCOPED_TRACE(header);
    // The same two lines follow every header, so a body taken to start too early or too late shows
    // in the points.
    const TPcdRead read = ReadPcd(header + "1 2 3\n4 5 6\n");
    ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded);
    EXPECT_EQ(Coordinates(read.Points), (std::vector<TXYZ>{{1, 2, 3}, {4, 5, 6}}));
  }
}

TEST(PcdRead, NamesTheFaultOfABrokenHeader) {
  const std::string v = "VERSION 0.7\n";
  const std::string xyz = "FIELDS x y z\nSIZE 4 4 4\nTYPE F F F\nCOUNT 1 1 1\n";
  const std::string counts = "WIDTH 1\nHEIGHT 1\nPOINTS 1\n";
  const std::string data = "DATA ascii\n";
  // Puts the given field lines into a header that is otherwise sound, so the fault found must come
  // from those lines.
  const auto fields = [&](const std::string& lines) { return v + lines + counts + data; };
  struct TCase {
    std::string Header;
    TPcdFault Fault;
  };
  // A line out of its order gets the fault of its own kind: HEIGHT before WIDTH is a
  // BadPointCount, VIEWPOINT after POINTS a BadData. Two cases aim at overflow: a COUNT of 2^40
  // with SIZE 8 would make a record of 2^43 bytes, and 4294967296 squared is 2^64, which wraps to
  // 0 in 64 bits and must not pass for an empty cloud.
  const TCase cases[] = {
      {"", TPcdFault::BadVersion},
      {"# only a comment\n", TPcdFault::BadVersion},
      {xyz + counts + data, TPcdFault::BadVersion},
      {"VERSION 0.5\n" + xyz + counts + data, TPcdFault::BadVersion},
      {"VERSION 1.0\n" + xyz + counts + data, TPcdFault::BadVersion},
      {"VERSION 0.70\n" + xyz + counts + data, TPcdFault::BadVersion},
      {"VERSION\n" + xyz + counts + data, TPcdFault::BadVersion},
      {"VERSION 0.7 0.6\n" + xyz + counts + data, TPcdFault::BadVersion},
      {"version 0.7\n" + xyz + counts + data, TPcdFault::BadVersion},
      {"VERSION_0.7\n" + xyz + counts + data, TPcdFault::BadVersion},
      {v + xyz + v + counts + data, TPcdFault::BadVersion},
      {fields("FIELDS x y z\nSIZE 4 4\nTYPE F F F\nCOUNT 1 1 1\n"), TPcdFault::InconsistentFields},
      {fields("FIELDS x y z\nSIZE 4 4 4\nTYPE F F F F\nCOUNT 1 1 1\n"),
       TPcdFault::InconsistentFields},
      {fields("FIELDS x y z\nSIZE 4 4 4\nTYPE F F F\nCOUNT 1 1\n"), TPcdFault::InconsistentFields},
      {fields("FIELDS x y\nSIZE 4 4 4\nTYPE F F F\nCOUNT 1 1 1\n"), TPcdFault::InconsistentFields},
      {fields("FIELDS\nSIZE\nTYPE\nCOUNT\n"), TPcdFault::InconsistentFields},
      {fields("FIELDS x y z\nSIZE 4 4 4\nTYPE F F F\n"), TPcdFault::InconsistentFields},
      {fields("FIELDS x y z\nTYPE F F F\nCOUNT 1 1 1\n"), TPcdFault::InconsistentFields},
      {fields("SIZE 4 4 4\nFIELDS x y z\nTYPE F F F\nCOUNT 1 1 1\n"),
       TPcdFault::InconsistentFields},
      {fields("FIELDS x y z\nSIZE 4 4 4\nCOUNT 1 1 1\nTYPE F F F\n"),
       TPcdFault::InconsistentFields},
      {v + counts + xyz + data, TPcdFault::InconsistentFields},
      {fields("FIELDS x y z a\nSIZE 4 4 4 2\nTYPE F F F F\nCOUNT 1 1 1 1\n"),
       TPcdFault::InconsistentFields},
      {fields("FIELDS x y z a\nSIZE 4 4 4 3\nTYPE F F F U\nCOUNT 1 1 1 1\n"),
       TPcdFault::InconsistentFields},
      {fields("FIELDS x y z a\nSIZE 4 4 4 16\nTYPE F F F U\nCOUNT 1 1 1 1\n"),
       TPcdFault::InconsistentFields},
      {fields("FIELDS x y z a\nSIZE 4 4 4 4\nTYPE F F F D\nCOUNT 1 1 1 1\n"),
       TPcdFault::InconsistentFields},
      {fields("FIELDS x y z a\nSIZE 4 4 4 4\nTYPE F F F f\nCOUNT 1 1 1 1\n"),
       TPcdFault::InconsistentFields},
      {fields("FIELDS x y z a\nSIZE 4 4 4 4\nTYPE F F F U\nCOUNT 1 1 1 0\n"),
       TPcdFault::InconsistentFields},
      {fields("FIELDS x y z a\nSIZE 4 4 4 4\nTYPE F F F U\nCOUNT 1 1 1 -1\n"),
       TPcdFault::InconsistentFields},
      {fields("FIELDS x y z a\nSIZE 4 4 4 4\nTYPE F F F U\nCOUNT 1 1 1 two\n"),
       TPcdFault::InconsistentFields},
      {fields("FIELDS x y z a\nSIZE 4 4 4 8\nTYPE F F F U\nCOUNT 1 1 1 1099511627776\n"),
       TPcdFault::InconsistentFields},
      {fields("FIELDS x y z\nSIZE 4 4 4\nTYPE F F U\nCOUNT 1 1 1\n"),
       TPcdFault::InconsistentFields},
      {fields("FIELDS x y z\nSIZE 4 4 4\nTYPE F F F\nCOUNT 1 1 2\n"),
       TPcdFault::InconsistentFields},
      {fields("FIELDS x y z rgb\nSIZE 4 4 4 8\nTYPE F F F F\nCOUNT 1 1 1 1\n"),
       TPcdFault::InconsistentFields},
      {fields("FIELDS x y z rgba\nSIZE 4 4 4 1\nTYPE F F F U\nCOUNT 1 1 1 4\n"),
       TPcdFault::InconsistentFields},
      {fields("FIELDS x y z intensity\nSIZE 4 4 4 4\nTYPE F F F F\nCOUNT 1 1 1 2\n"),
       TPcdFault::InconsistentFields},
      {fields("FIELDS x y a\nSIZE 4 4 4\nTYPE F F F\nCOUNT 1 1 1\n"), TPcdFault::MissingCoordinate},
      {fields("FIELDS X Y Z\nSIZE 4 4 4\nTYPE F F F\nCOUNT 1 1 1\n"), TPcdFault::MissingCoordinate},
      {v + xyz + counts, TPcdFault::BadData},
      {v + xyz + counts + "DATA", TPcdFault::BadData},
      {v + xyz + counts + "DATA binary_lzf\n", TPcdFault::BadData},
      {v + xyz + counts + "DATA Ascii\n", TPcdFault::BadData},
      {v + xyz + counts + "DATA ascii binary\n", TPcdFault::BadData},
      {v + xyz + "COLOUR red\n" + counts + data, TPcdFault::BadData},
      {v + xyz + counts + "VIEWPOINT 0 0 0 1 0 0 0\n" + data, TPcdFault::BadData},
      {v + xyz + data + data, TPcdFault::BadPointCount},
      {v + xyz + "WIDTH 2\nHEIGHT 1\nPOINTS 1\n" + data, TPcdFault::BadPointCount},
      {v + xyz + "WIDTH 1\nPOINTS 1\n" + data, TPcdFault::BadPointCount},
      {v + xyz + "HEIGHT 1\nPOINTS 1\n" + data, TPcdFault::BadPointCount},
      {"VERSION .6\n" + xyz + data, TPcdFault::BadPointCount},
      {"VERSION .6\n" + xyz + "HEIGHT 2\nPOINTS 1\n" + data, TPcdFault::BadPointCount},
      {v + xyz + "WIDTH one\nHEIGHT 1\nPOINTS 1\n" + data, TPcdFault::BadPointCount},
      {v + xyz + "WIDTH 1\nHEIGHT 1\nPOINTS -1\n" + data, TPcdFault::BadPointCount},
      {v + xyz + "WIDTH 1\nHEIGHT 1\nPOINTS 1 1\n" + data, TPcdFault::BadPointCount},
      {v + xyz + "WIDTH 1\nHEIGHT 1\nPOINTS 99999999999999999999\n" + data,
       TPcdFault::BadPointCount},
      {v + xyz + "WIDTH 4294967296\nHEIGHT 4294967296\n" + data, TPcdFault::BadPointCount},
      {v + xyz + "HEIGHT 1\nWIDTH 1\nPOINTS 1\n" + data, TPcdFault::BadPointCount},
      {v + xyz + "WIDTH 1\nHEIGHT 1\nPOINTS 1\nWIDTH 1\n" + data, TPcdFault::BadPointCount},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Header);
    // A line that is a good point follows each header, so that a reader which overlooked the fault
    // would load it and fail the outcome below.
    const TPcdRead read = ReadPcd(c.Header + "1 2 3\n");
    EXPECT_EQ(read.Result.Outcome, TOpenOutcome::InvalidPcd);
    EXPECT_EQ(read.Result.PcdFault, c.Fault);
    EXPECT_EQ(read.Result.PointsStored, 0u);
  }
}

// A header the read buffer cannot hold is refused whole: the reader never holds more than it.
TEST(PcdRead, RefusesAHeaderLongerThanTheBuffer) {
  std::string comments;
  while (comments.size() <= ReadBufferSize) comments += "# a long history of this scan\n";
  // Sound in itself, so the length of the comments before it is all that can be at fault.
  const std::string rest =
      "FIELDS x y z\nSIZE 4 4 4\nTYPE F F F\nCOUNT 1 1 1\nWIDTH 1\n"
      "HEIGHT 1\nPOINTS 1\nDATA ascii\n1 2 3\n";
  // The fault depends on what was found before the buffer ended. With VERSION in front the header
  // is good so far but never gets to DATA; with the comments in front not even VERSION is seen.
  EXPECT_EQ(ReadPcd("VERSION 0.7\n" + comments + rest).Result.PcdFault, TPcdFault::BadData);
  EXPECT_EQ(ReadPcd(comments + "VERSION 0.7\n" + rest).Result.PcdFault, TPcdFault::BadVersion);
}

// The DATA line may be the file's last, without a line end, when there is no point.
TEST(PcdRead, HasNoPointForAnEmptyCloudInAnyEncoding) {
  for (const TBody body : AllBodies) {
    SCOPED_TRACE(BodyName(body));
    const std::string header = Header(Xyz(4), 0, BodyName(body));
    // Nothing follows the header, not even the two sizes of a compressed body, and that is no
    // fault when POINTS is 0.
    EXPECT_EQ(ReadPcd(header).Result.Outcome, TOpenOutcome::NoPoint);
    EXPECT_EQ(ReadPcd(header.substr(0, header.size() - 1)).Result.Outcome, TOpenOutcome::NoPoint);
  }
}

// ---------------------------------------------------------------------------------------------
// Bodies cut short or broken

TEST(PcdRead, NamesABodyCutShort) {
  const std::vector<TMade> two = {{1, 2, 3}, {4, 5, 6}};
  const std::string ascii = Header(Xyz(4), 2, "ascii");
  const std::string binary = PcdFile(Xyz(4), two, TBody::Binary);
  const std::string compressed = PcdFile(Xyz(4), two, TBody::Compressed);
  const std::string compressedHeader = Header(Xyz(4), 2, "binary_compressed");
  // Two points take 24 bytes in binary. The case with POINTS 3 has those 24 of the 36 it needs, so
  // whole points are missing instead of part of one. The compressed cases end before the eight
  // bytes of the two sizes are complete, or one byte before the end of the data.
  const std::string cases[] = {
      ascii + "1 2 3\n",
      ascii + "1 2 3\n\n\n",
      ascii + "1 2 3\n4 5\n",
      ascii,
      binary.substr(0, binary.size() - 1),
      Header(Xyz(4), 3, "binary") + binary.substr(binary.size() - 24),
      compressedHeader,
      compressedHeader + "\x10\0\0\0",
      compressedHeader + std::string("\x10\0\0\0\x18\0\0", 7),
      compressed.substr(0, compressed.size() - 1),
  };
  for (const std::string& file : cases) {
    SCOPED_TRACE(file);
    const TPcdRead read = ReadPcd(file);
    EXPECT_EQ(read.Result.Outcome, TOpenOutcome::InvalidPcd);
    EXPECT_EQ(read.Result.PcdFault, TPcdFault::TruncatedBody);
  }
}

// Literal runs of LZF: a control byte n - 1, then n bytes as they are.
std::string LiteralLzf(const std::string& raw) {
  std::string packed;
  // A literal run holds 32 bytes at most, as control bytes from 32 upwards mean back references.
  // The 24 bytes of two points become the control byte 0x17 and the bytes themselves, 25 in all.
  for (std::size_t i = 0; i < raw.size(); i += 32) {
    const std::string run = raw.substr(i, 32);
    packed += static_cast<char>(run.size() - 1);
    packed += run;
  }
  return packed;
}

TEST(PcdRead, RefusesCompressedDataThatDoNotGiveThePoints) {
  // Built by hand rather than by LzfOf, so that the exact bytes are known and can be cut at a
  // chosen place.
  std::string raw;  // by field: x x y y z z
  for (const double v : {1.0, 4.0, 2.0, 5.0, 3.0, 6.0}) raw += Little(static_cast<float>(v));
  const std::string header = Header(Xyz(4), 2, "binary_compressed");
  // Two points of three floats: the one uncompressed size that fits this header.
  const std::uint32_t size = 24;
  // The literal runs read back as the points, so that each case below differs by its fault only.
  ASSERT_EQ(Coordinates(ReadPcd(header + CompressedBody(LiteralLzf(raw), size)).Points),
            (std::vector<TXYZ>{{1, 2, 3}, {4, 5, 6}}));
  // Ten points of 12 bytes from one compressed byte: more than 88 bytes from it.
  const std::string tenPoints = Header(Xyz(4), 10, "binary_compressed");
  struct TCase {
    const char* What;
    std::string File;
  };
  // LZF's longest back reference takes 3 bytes and gives 264, hence the limit of 88 from each
  // byte. The reference E0 05 00 asks for 7 + 5 + 2 = 14 bytes from one byte back, where no output
  // exists yet. The cut run promises 24 bytes and has 19. One compressed byte cannot give 120,
  // even though the file goes on behind it.
  const TCase cases[] = {
      {"an uncompressed size other than the points'", header + CompressedBody(LiteralLzf(raw), 28)},
      {"an uncompressed size of one point",
       header + CompressedBody(LiteralLzf(raw.substr(0, 12)), 12)},
      {"data that give fewer bytes", header + CompressedBody(LiteralLzf(raw.substr(0, 20)), size)},
      {"data that give more bytes", header + CompressedBody(LiteralLzf(raw + "abcd"), size)},
      {"a back reference before the start",
       header + CompressedBody(std::string("\xE0\x05\x00", 3), size)},
      {"a literal run past the data's end",
       header + CompressedBody(LiteralLzf(raw).substr(0, 20), size)},
      {"no compressed byte", header + CompressedBody("", size)},
      {"more than 88 bytes from each compressed byte",
       tenPoints + CompressedBody(std::string(1, '\0'), 120) + std::string(120, '\0')},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const TPcdRead read = ReadPcd(c.File);
    EXPECT_EQ(read.Result.Outcome, TOpenOutcome::InvalidPcd);
    EXPECT_EQ(read.Result.PcdFault, TPcdFault::BadCompressed);
  }
}

// The process's address space, in bytes (the first field of /proc/self/statm, in pages).
std::uint64_t AddressSpace() {
  // If it cannot be read, `pages` stays 0 and the limit built on it is simply tighter.
  std::ifstream statm("/proc/self/statm");
  std::uint64_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

// Reads `file` in a child whose address space may grow by 256 MiB only: a reader that asked for
// the gigabytes the header claims would fail there (or be stopped by the sanitizer). The child's
// exit status says whether the read gave `fault`.
bool GivesFaultWithinLittleMemory(const std::string& file, TPcdFault fault) {
  // Made before the fork, so that the child inherits the open descriptor.
  const int fd = MemoryFile(file);
  const pid_t child = ::fork();
  // The child leaves by _exit on every path written here, so it neither runs the remaining tests
  // nor flushes output buffers copied from the parent.
  if (child == 0) {
    // Measured in the child, on top of what it has mapped already; the address space inherited
    // from the parent must not count against the 256 MiB.
    const rlimit limit{AddressSpace() + (256u << 20), RLIM_INFINITY};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(2);
    std::vector<TPoint3D> table(16);
    const TOpenResult result = ReadPointFileDescriptor(fd, "huge.pcd", table);
    ::_exit(result.Outcome == TOpenOutcome::InvalidPcd && result.PcdFault == fault ? 0 : 1);
  }
  ::close(fd);
  int status = 0;
  // False as well when the fork failed, when the wait failed, or when the child was ended by a
  // signal. An exit status of 2 means that the limit could not be set, and fails the test too.
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// Sizes a hostile header claims are checked against the file before any memory is asked for
// them: no more than the file's bytes for the compressed data, no more than 88 times them for
// the points.
TEST(PcdRead, ChecksTheCompressedSizesBeforeAllocatingThem) {
  // 357913941 points of 12 bytes: 4294967292 bytes, the largest size the format can state.
  const std::string header = Header(Xyz(4), 357913941, "binary_compressed");
  const std::string packed(16, '\x1F');
  // The stated 16 compressed bytes are really there, but they can give 16 * 88 = 1408 bytes at
  // most, far below the 4294967292 claimed. The uncompressed size agrees with POINTS, so that
  // check alone would not stop it.
  const std::string hugePoints =
      header + Little(std::uint32_t{16}) + Little(std::uint32_t{4294967292u}) + packed;
  // The other way round: the uncompressed size is right for two points, but the compressed data
  // are said to be nearly 4 GiB while 16 bytes follow.
  const std::string hugeData = Header(Xyz(4), 2, "binary_compressed") +
                               Little(std::uint32_t{0xFFFFFFF0u}) + Little(std::uint32_t{24}) +
                               packed;
  // Read in this process first, where a wrong fault is printed by name. The child can only say yes
  // or no.
  EXPECT_EQ(ReadPcd(hugePoints).Result.PcdFault, TPcdFault::BadCompressed);
  EXPECT_EQ(ReadPcd(hugeData).Result.PcdFault, TPcdFault::TruncatedBody);
  EXPECT_TRUE(GivesFaultWithinLittleMemory(hugePoints, TPcdFault::BadCompressed));
  EXPECT_TRUE(GivesFaultWithinLittleMemory(hugeData, TPcdFault::TruncatedBody));
}

// ---------------------------------------------------------------------------------------------
// Progress and cancel

TEST(PcdRead, ReportsProgressToItsEndAndStopsWhenCancelled) {
  std::vector<TMade> points;
  for (int k = 0; k < 1000; ++k) points.push_back({k * 1.0, 0, 0});
  for (const TBody body : AllBodies) {
    SCOPED_TRACE(BodyName(body));
    const std::string file = PcdFile(Xyz(8), points, body);
    // Zero at the start, so that a reader which never reports progress fails the check on the
    // total.
    std::uint64_t done = 0, total = 0;
    TOpenControl control;
    // Keeps just the latest report, so the comparison below is about the last one: it must have
    // reached the total.
    control.Progress = [&](std::uint64_t d, std::uint64_t t) {
      done = d;
      total = t;
    };
    EXPECT_EQ(ReadPcd(file, MaxPoints, control).Result.Outcome, TOpenOutcome::Loaded);
    EXPECT_GT(total, 0u);
    EXPECT_EQ(done, total);
    // Set before the reading starts, so the outcome does not depend on timing. The control holds a
    // pointer to it, so it must outlive the read.
    const std::atomic<bool> cancel{true};
    TOpenControl cancelled;
    cancelled.Cancel = &cancel;
    EXPECT_EQ(ReadPcd(file, MaxPoints, cancelled).Result.Outcome, TOpenOutcome::Cancelled);
  }
}

TEST(PcdRead, AReadErrorIsAReadErrorInEveryEncoding) {
  std::vector<TMade> points;
  for (int k = 0; k < 1000; ++k) points.push_back({k * 1.0, 0, 0});
  for (const TBody body : AllBodies) {
    SCOPED_TRACE(BodyName(body));
    const std::string file = PcdFile(Xyz(8), points, body);
    TOpenControl control;
    // Stands in for the reader's read call. It fails for any request that reaches beyond the
    // middle of the file and passes the others on, so the error comes whether the reader asks for
    // much or little at a time.
    control.Calls.Read = [&](int fd, char* out, std::size_t count, std::uint64_t offset) {
      if (offset + count > file.size() / 2) {
        // Set before the return, as a real read call does: the reader is expected to pass this
        // number on as the result's Error.
        errno = EIO;
        // The cast gives both returns of the lambda the same type, which its deduced return type
        // requires.
        return static_cast<ssize_t>(-1);
      }
      return ReadFileAt(fd, out, count, offset);
    };
    const TPcdRead read = ReadPcd(file, MaxPoints, control);
    EXPECT_EQ(read.Result.Outcome, TOpenOutcome::CannotRead);
    EXPECT_EQ(read.Result.Error, EIO);
  }
}

// ---------------------------------------------------------------------------------------------
// Writing

class TStringSink : public TByteSink {
 public:
  // Gathers the writer's pieces in order, so Bytes is the whole file however the writer divides
  // it. When refusing, it takes nothing and says so.
  bool Write(std::string_view bytes) override {
    if (Refuse) return false;
    Bytes.append(bytes);
    return true;
  }
  std::string Bytes;
  bool Refuse = false;
};

// Gives the file the writer makes of `points`. The centre left at its default adds nothing to the
// coordinates.
std::string Written(const std::vector<TPoint3D>& points, bool colours,
                    const TCentreTaken& centre = {}) {
  TStringSink sink;
  EXPECT_TRUE(WritePointFile(sink, points, TPointFormat::Pcd, centre, colours));
  return sink.Bytes;
}

TPoint3D Coloured(double x, double y, double z, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  TPoint3D p{x, y, z, 0};
  p.Red = r;
  p.Green = g;
  p.Blue = b;
  return p;
}

TEST(PcdWrite, WritesTheHeaderThenDoublesAndTheColourOfEachPoint) {
  // Values a detour through float or text could spoil: 0.1 is no exact float, 1e300 is beyond the
  // float's range, and -0.0 can lose its sign.
  const std::vector<TPoint3D> points = {Coloured(1.0, -2.5, 0.1, 0x12, 0x34, 0x56),
                                        Coloured(-0.0, 1e300, 3, 255, 0, 128)};
  const std::string plain =
      "VERSION 0.7\nFIELDS x y z\nSIZE 8 8 8\nTYPE F F F\nCOUNT 1 1 1\nWIDTH 2\nHEIGHT 1\n"
      "VIEWPOINT 0 0 0 1 0 0 0\nPOINTS 2\nDATA binary\n" +
      Little(1.0) + Little(-2.5) + Little(0.1) + Little(-0.0) + Little(1e300) + Little(3.0);
  // The points do have colours; the flag alone decides whether the file gets the rgb field.
  EXPECT_EQ(Written(points, false), plain);
  // A colour is written as 0x00RRGGBB with the low byte first, so {0x12, 0x34, 0x56} becomes 56 34
  // 12 00. The length is given to the string because the bytes contain zeros.
  const std::string coloured =
      "VERSION 0.7\nFIELDS x y z rgb\nSIZE 8 8 8 4\nTYPE F F F F\nCOUNT 1 1 1 1\nWIDTH 2\n"
      "HEIGHT 1\nVIEWPOINT 0 0 0 1 0 0 0\nPOINTS 2\nDATA binary\n" +
      Little(1.0) + Little(-2.5) + Little(0.1) + std::string("\x56\x34\x12\x00", 4) + Little(-0.0) +
      Little(1e300) + Little(3.0) + std::string("\x80\x00\xFF\x00", 4);
  EXPECT_EQ(Written(points, true), coloured);
  // A cloud without points still gets its full header, with WIDTH 0 and POINTS 0.
  EXPECT_EQ(Written({}, false),
            "VERSION 0.7\nFIELDS x y z\nSIZE 8 8 8\nTYPE F F F\nCOUNT 1 1 1\nWIDTH 0\nHEIGHT 1\n"
            "VIEWPOINT 0 0 0 1 0 0 0\nPOINTS 0\nDATA binary\n");
}

TEST(PcdWrite, AddsTheCentreBackAndReadsBackBitForBit) {
  const std::vector<TPoint3D> points = {Coloured(1.0, -2.5, -0.0, 1, 2, 3),
                                        Coloured(0.1234567, 1234567.0, -1e-7, 250, 128, 0)};
  for (const bool colours : {false, true}) {
    SCOPED_TRACE(colours);
    const TPcdRead read = ReadPcd(Written(points, colours));
    ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded);
    EXPECT_EQ(read.Result.Fields.Colours, colours);
    ASSERT_EQ(read.Points.size(), 2u);
    // Compared as bits because the first point's z is -0.0, which == would take as equal to 0.0.
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(read.Points[i].X),
                std::bit_cast<std::uint64_t>(points[i].X));
      EXPECT_EQ(std::bit_cast<std::uint64_t>(read.Points[i].Y),
                std::bit_cast<std::uint64_t>(points[i].Y));
      EXPECT_EQ(std::bit_cast<std::uint64_t>(read.Points[i].Z),
                std::bit_cast<std::uint64_t>(points[i].Z));
    }
    if (colours) {
      EXPECT_EQ(Colours(read.Points), Colours(points));
    }
  }
  // The writer adds this to each point: 1.0 + 651005.5 gives 651006.5 and -2.5 + 6862002.25 gives
  // 6861999.75. The second point's expected values are left as sums, so that they are rounded
  // exactly as the writer's additions are.
  const TCentreTaken centre{651005.5, 6862002.25, 12.0};
  const TPcdRead shifted = ReadPcd(Written(points, false, centre));
  EXPECT_EQ(Coordinates(shifted.Points),
            (std::vector<TXYZ>{{651006.5, 6861999.75, 12.0},
                               {0.1234567 + 651005.5, 1234567.0 + 6862002.25, -1e-7 + 12.0}}));
}

TEST(PcdWrite, FailsWhenTheSinkRefuses) {
  TStringSink sink;
  sink.Refuse = true;
  // There is no point to write here, so it is the header's refusal that must be reported. The next
  // call does the same with points and colours.
  EXPECT_FALSE(WritePointFile(sink, {}, TPointFormat::Pcd));
  EXPECT_FALSE(WritePointFile(sink, std::vector<TPoint3D>(3), TPointFormat::Pcd, {}, true));
}

}  // namespace
}  // namespace lumivex
