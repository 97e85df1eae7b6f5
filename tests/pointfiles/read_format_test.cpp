// What an opening says it read: the format and its variant, and whether the points have
// normals where the file's header can tell.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pointfiles/point_files.h"
#include "read_helpers.h"

namespace lumivex {
namespace {

using test_support::ReadAs;

// Each double of `values` as 8 bytes in the machine's order (little-endian here) or reversed.
std::string Doubles(const std::vector<double>& values, bool bigEndian = false) {
  std::string bytes;
  for (double value : values) {
    // Copying the bytes into a char array gives the value's exact representation, so three values
    // make the 24 bytes that a point of three double coordinates takes in a binary body.
    char raw[sizeof value];
    std::memcpy(raw, &value, sizeof value);
    std::string one(raw, sizeof value);
    // Each value is reversed on its own, before it is appended. Reversing the whole string instead
    // would also swap the order of the coordinates.
    if (bigEndian) one.assign(one.rbegin(), one.rend());
    bytes += one;
  }
  return bytes;
}

// The header declares exactly one vertex. The lines of `extra` come after z and before end_header,
// so they are further properties of that vertex, and their values follow x, y and z in the body.
// Each must end with its own line break, or it would run into the next line.
std::string PlyHeader(const std::string& format, const std::string& extra = "") {
  return "ply\nformat " + format +
         " 1.0\nelement vertex 1\nproperty double x\nproperty double y\nproperty double z\n" +
         extra + "end_header\n";
}

TEST(ReadFormat, NamesTheFormatAndTheVariantReadAndTheNormalsAHeaderNames) {
  // The sizes of 8 and type F match the bytes made by Doubles, so the same header serves the text
  // body and the binary one.
  const std::string pcdFields = "FIELDS x y z\nSIZE 8 8 8\nTYPE F F F\nCOUNT 1 1 1\n";
  const std::string pcdCount = "WIDTH 1\nHEIGHT 1\nPOINTS 1\n";
  const std::string pcdNormals =
      "FIELDS x y z normal_x normal_y normal_z\nSIZE 8 8 8 4 4 4\nTYPE F F F F F F\n"
      "COUNT 1 1 1 1 1 1\n";
  struct TCase {
    const char* Name;
    std::string File;
    std::string Bytes;
    TReadFormat Format;
    TNormals Normals;
  };
  // The content can outweigh the extension: a PLY first line is followed even under ".xyz", and a
  // ".txt" is read as XYZ or O3D according to its lines. Normals are Present only when the header
  // names all three components. Formats without such a header stay Unknown, even the OBJ whose
  // body has a "vn" line.
  const TCase cases[] = {
      {"PLY text", "a.ply", PlyHeader("ascii") + "1 2 3\n", TReadFormat::PlyAscii,
       TNormals::Absent},
      {"PLY little-endian", "a.ply", PlyHeader("binary_little_endian") + Doubles({1, 2, 3}),
       TReadFormat::PlyBinaryLittleEndian, TNormals::Absent},
      {"PLY big-endian", "a.ply", PlyHeader("binary_big_endian") + Doubles({1, 2, 3}, true),
       TReadFormat::PlyBinaryBigEndian, TNormals::Absent},
      {"PLY whatever its extension", "a.xyz", PlyHeader("ascii") + "1 2 3\n", TReadFormat::PlyAscii,
       TNormals::Absent},
      {"PLY with normals", "a.ply",
       PlyHeader("ascii", "property float nx\nproperty float ny\nproperty float nz\n") +
           "1 2 3 0 0 1\n",
       TReadFormat::PlyAscii, TNormals::Present},
      {"PLY with two of the three normals has none", "a.ply",
       PlyHeader("ascii", "property float nx\nproperty float ny\n") + "1 2 3 0 1\n",
       TReadFormat::PlyAscii, TNormals::Absent},
      {"PCD text", "a.pcd", "VERSION 0.7\n" + pcdFields + pcdCount + "DATA ascii\n1 2 3\n",
       TReadFormat::PcdAscii, TNormals::Absent},
      {"PCD binary", "a.pcd",
       "VERSION 0.7\n" + pcdFields + pcdCount + "DATA binary\n" + Doubles({1, 2, 3}),
       TReadFormat::PcdBinary, TNormals::Absent},
      {"PCD with normals", "a.pcd",
       "VERSION 0.7\n" + pcdNormals + pcdCount + "DATA ascii\n1 2 3 0 0 1\n", TReadFormat::PcdAscii,
       TNormals::Present},
      {"XYZ", "a.xyz", "1 2 3\n", TReadFormat::Xyz, TNormals::Unknown},
      {"XYZ under another name", "a.dat", "1 2 3\n", TReadFormat::Xyz, TNormals::Unknown},
      {"TXT of columns", "a.txt", "1 2 3\n", TReadFormat::Xyz, TNormals::Unknown},
      {"TXT of vertex lines", "a.txt", "v 1 2 3\n", TReadFormat::O3d, TNormals::Unknown},
      {"CSV", "a.csv", "1;2;3\n", TReadFormat::Csv, TNormals::Unknown},
      {"OBJ", "a.obj", "v 1 2 3\nvn 0 0 1\n", TReadFormat::Obj, TNormals::Unknown},
      {"O3D", "a.O3D", "v 1 2 3\r\n", TReadFormat::O3d, TNormals::Unknown},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TOpenResult result = ReadAs(c.File, c.Bytes).Result;
    // A case that does not load ends the whole test here, since its format and normals would mean
    // nothing; the later cases are then not run. The two checks below let the loop go on.
    ASSERT_EQ(result.Outcome, TOpenOutcome::Loaded);
    EXPECT_EQ(result.Format, c.Format);
    EXPECT_EQ(result.Normals, c.Normals);
  }
}

TEST(ReadFormat, NamesACompressedPcdBody) {
  // The table is given its full size beforehand, because the reading fills the room it is handed.
  // The body comes from a stored file, as the helpers above build only text and uncompressed
  // bytes.
  std::vector<TPoint3D> table(MaxPoints);
  const TOpenResult result =
      ReadPointFile(std::string(LUMIVEX_PCD_DATA) + "/compressed-double.pcd", table);
  ASSERT_EQ(result.Outcome, TOpenOutcome::Loaded);
  EXPECT_EQ(result.Format, TReadFormat::PcdBinaryCompressed);
  EXPECT_EQ(result.Normals, TNormals::Absent);
}

// Each file fails at a different place: a PLY header without its end, a PCD header with only its
// version, and texts with no point. The first has already named "ascii" when it stops, yet the
// format must be None: a format half recognised is not reported.
TEST(ReadFormat, IsNoneUnlessLoaded) {
  const std::pair<std::string, std::string> files[] = {
      {"a.ply", "ply\nformat ascii 1.0\n"},  // no end of header
      {"a.pcd", "VERSION 0.7\n"},
      {"a.xyz", "no point here\n"},
      {"a.txt", "nor here\n"},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    const TOpenResult result = ReadAs(name, bytes).Result;
    EXPECT_NE(result.Outcome, TOpenOutcome::Loaded);
    EXPECT_EQ(result.Format, TReadFormat::None);
    // Unknown and not Absent, since a reading that failed says nothing about the normals.
    EXPECT_EQ(result.Normals, TNormals::Unknown);
  }
}

}  // namespace
}  // namespace lumivex
