// PLY files: every scalar type in each encoding, the skip of other properties, lists and elements,
// each fault of a broken header, and a body cut short.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "files/read_calls.h"
#include "tests/pointfiles/read_helpers.h"

namespace lumivex {
namespace {

using test_support::Coordinates;
using test_support::ReadAs;

enum class TOrder { Little, Big };

template <typename T>
std::string Bytes(T value, TOrder order) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  if ((order == TOrder::Big) == (std::endian::native == std::endian::little)) {
    std::reverse(bytes, bytes + sizeof(T));
  }
  return std::string(bytes, sizeof(T));
}

// `value` as the binary scalar of the PLY type `type`.
std::string Scalar(const std::string& type, double value, TOrder order) {
  if (type == "char" || type == "int8") return Bytes(static_cast<std::int8_t>(value), order);
  if (type == "uchar" || type == "uint8") return Bytes(static_cast<std::uint8_t>(value), order);
  if (type == "short" || type == "int16") return Bytes(static_cast<std::int16_t>(value), order);
  if (type == "ushort" || type == "uint16") return Bytes(static_cast<std::uint16_t>(value), order);
  if (type == "int" || type == "int32") return Bytes(static_cast<std::int32_t>(value), order);
  if (type == "uint" || type == "uint32") return Bytes(static_cast<std::uint32_t>(value), order);
  if (type == "float" || type == "float32") return Bytes(static_cast<float>(value), order);
  return Bytes(value, order);
}

const char* FormatName(TOrder order) {
  return order == TOrder::Little ? "binary_little_endian" : "binary_big_endian";
}

std::string Header(const std::string& format, const std::string& elements) {
  return "ply\nformat " + format + " 1.0\n" + elements + "end_header\n";
}

const std::vector<std::string> AllTypes = {
    "char", "uchar", "short", "ushort", "int",   "uint",   "float",   "double",
    "int8", "uint8", "int16", "uint16", "int32", "uint32", "float32", "float64"};

TEST(PlyRead, TakesCoordinatesOfEveryScalarTypeInEveryEncoding) {
  for (const std::string& type : AllTypes) {
    const bool isUnsigned = type.starts_with("u");
    const double y = isUnsigned ? 200 : -100;
    const std::string elements = "element vertex 2\nproperty " + type + " x\nproperty " + type +
                                 " y\nproperty " + type + " z\n";
    for (const TOrder order : {TOrder::Little, TOrder::Big}) {
      std::string body;
      for (const double v : {1.0, y, 7.0, 0.0, 1.0, 2.0}) body += Scalar(type, v, order);
      const test_support::TRead read = ReadAs("t.ply", Header(FormatName(order), elements) + body);
      ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded) << type << " " << FormatName(order);
      EXPECT_EQ(Coordinates(read.Points), (std::vector<TXYZ>{{1, y, 7}, {0, 1, 2}}))
          << type << " " << FormatName(order);
    }
    const std::string ascii = "1 " + std::to_string(static_cast<int>(y)) + " 7\n0 1 2\n";
    const test_support::TRead read = ReadAs("t.ply", Header("ascii", elements) + ascii);
    ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded) << type << " ascii";
    EXPECT_EQ(Coordinates(read.Points), (std::vector<TXYZ>{{1, y, 7}, {0, 1, 2}})) << type;
  }
}

// Other properties of every type around and between the coordinates, in any order, a list in the
// vertex, and elements with lists before and after it.
const std::string MixedElements =
    "comment made by hand\n"
    "obj_info nothing\n"
    "element camera 2\n"
    "property float view\n"
    "property list uchar int ids\n"
    "property double weight\n"
    "element vertex 2\n"
    "property uchar red\n"
    "property double z\n"
    "property list ushort float normals\n"
    "property int16 flags\n"
    "property float32 y\n"
    "property char x\n"
    "element face 1\n"
    "property list uchar uint vertex_indices\n";

std::string MixedBinary(TOrder order) {
  std::string body;
  // Two cameras: 3 ids, then none.
  body += Scalar("float", 1.5, order) + Scalar("uchar", 3, order) + Scalar("int", 1, order) +
          Scalar("int", 2, order) + Scalar("int", 3, order) + Scalar("double", 9, order);
  body += Scalar("float", 2.5, order) + Scalar("uchar", 0, order) + Scalar("double", 8, order);
  // Vertices (red, z, normals, flags, y, x).
  body += Scalar("uchar", 255, order) + Scalar("double", 0.25, order) + Scalar("ushort", 2, order) +
          Scalar("float", 9, order) + Scalar("float", 9, order) + Scalar("int16", -1, order) +
          Scalar("float32", 2.5, order) + Scalar("char", -3, order);
  body += Scalar("uchar", 0, order) + Scalar("double", -1, order) + Scalar("ushort", 0, order) +
          Scalar("int16", 7, order) + Scalar("float32", 4, order) + Scalar("char", 5, order);
  // The face is cut short: nothing after the vertices is read.
  return body + Scalar("uchar", 3, order);
}

TEST(PlyRead, SkipsOtherPropertiesListsAndElements) {
  const std::vector<TXYZ> expected = {{-3, 2.5, 0.25}, {5, 4, -1}};
  for (const TOrder order : {TOrder::Little, TOrder::Big}) {
    const test_support::TRead read =
        ReadAs("t.ply", Header(FormatName(order), MixedElements) + MixedBinary(order));
    ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded) << FormatName(order);
    EXPECT_EQ(Coordinates(read.Points), expected) << FormatName(order);
  }
  const std::string ascii =
      "1.5 3 1 2 3 9\n2.5 0 8\n"
      "255 0.25 2 9 9 -1 2.5 -3\n0 -1 0 7\n4 5\n3 0 1";
  const test_support::TRead read = ReadAs("t.ply", Header("ascii", MixedElements) + ascii);
  ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded);
  EXPECT_EQ(Coordinates(read.Points), expected);
}

// Two elements of fixed-size records before the vertices, of other layouts than the vertex
// element's: every record of each is passed over, and the coordinates are placed by the vertex
// element's own properties.
const std::string FixedElements =
    "element camera 2\n"
    "property double a\n"
    "property uchar b\n"
    "element light 3\n"
    "property ushort s\n"
    "element vertex 2\n"
    "property uchar flag\n"
    "property float x\n"
    "property float y\n"
    "property float z\n";

std::string FixedBinary(TOrder order) {
  std::string body;
  for (const double a : {11.0, 12.0})
    body += Scalar("double", a, order) + Scalar("uchar", 99, order);
  for (const double s : {21.0, 22.0, 23.0}) body += Scalar("ushort", s, order);
  for (const std::vector<double>& v : {std::vector<double>{7, 1.5, -2, 3}, {8, 4, 5.25, -6}}) {
    body += Scalar("uchar", v[0], order);
    for (std::size_t i = 1; i < 4; ++i) body += Scalar("float", v[i], order);
  }
  return body;
}

TEST(PlyRead, PassesEveryRecordOfFixedSizeElementsBeforeTheVertices) {
  const std::vector<TXYZ> expected = {{1.5, -2, 3}, {4, 5.25, -6}};
  for (const TOrder order : {TOrder::Little, TOrder::Big}) {
    const test_support::TRead read =
        ReadAs("t.ply", Header(FormatName(order), FixedElements) + FixedBinary(order));
    ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded) << FormatName(order);
    EXPECT_EQ(Coordinates(read.Points), expected) << FormatName(order);
  }
  const std::string ascii = "11 99\n12 99\n21\n22\n23\n7 1.5 -2 3\n8 4 5.25 -6\n";
  const test_support::TRead read = ReadAs("t.ply", Header("ascii", FixedElements) + ascii);
  ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded);
  EXPECT_EQ(Coordinates(read.Points), expected);
}

// An ASCII body is a run of words: a record may span lines, and a line may hold several records
// or end inside one. Read whole, and sampled (the points not kept are only counted off).
TEST(PlyRead, ReadsAsciiRecordsWhateverLinesTheyLieOn) {
  const std::string elements =
      "element pad 2\nproperty int p\nproperty int q\n"
      "element vertex 4\nproperty float x\nproperty float y\nproperty float z\n";
  struct TCase {
    const char* What;
    std::string Body;
  };
  const TCase cases[] = {
      {"one record a line", "0 0\n0 0\n1 2 3\n4 5 6\n7 8 9\n10 11 12\n"},
      {"records spread over lines", "0\n0 0\n0\n1 2\n3\n4\n5\n6 7\n8 9 10\n11\n12\n"},
      {"several records a line", "0 0 0 0 1 2 3 4 5 6\n7 8 9 10 11 12\n"},
      {"everything on one line, blanks and tabs", "0 0 0 0\t1 2 3  4 5 6 7 8\t9 10 11 12"},
      {"lines ending inside records, CR LF", "0 0 0\r\n0 1 2 3 4\r\n5 6 7 8 9 10 11\r\n12\r\n"},
      {"a point not kept starts a line of two", "0 0 0 0 1 2 3\n4 5 6 7 8 9\n10 11 12\n"},
  };
  for (const TCase& c : cases) {
    const std::string file = Header("ascii", elements) + c.Body;
    const test_support::TRead whole = ReadAs("t.ply", file);
    EXPECT_EQ(whole.Result.Outcome, TOpenOutcome::Loaded) << c.What;
    EXPECT_EQ(Coordinates(whole.Points),
              (std::vector<TXYZ>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}))
        << c.What;
    const test_support::TRead sampled = ReadAs("t.ply", file, 2);
    EXPECT_EQ(sampled.Result.Outcome, TOpenOutcome::Loaded) << c.What;
    EXPECT_EQ(sampled.Result.PointsInFile, 4u) << c.What;
    EXPECT_EQ(Coordinates(sampled.Points), (std::vector<TXYZ>{{1, 2, 3}, {7, 8, 9}})) << c.What;
  }
}

TEST(PlyRead, IsKnownByItsFirstLineWithCrLfHeadersWhateverTheExtension) {
  const std::string file =
      "ply\r\nformat ascii 1.0\r\ncomment x\r\nelement vertex 1\r\nproperty float x\r\n"
      "property float y\r\nproperty float z\r\nend_header\r\n1 2 3\r\n";
  for (const char* name : {"a.ply", "a.xyz", "a.obj", "a.o3d", "a"}) {
    const test_support::TRead read = ReadAs(name, file);
    ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded) << name;
    EXPECT_EQ(Coordinates(read.Points), (std::vector<TXYZ>{{1, 2, 3}})) << name;
  }
  // The binary body starts right after the LF of "end_header".
  const std::string binary =
      "ply\r\nformat binary_little_endian 1.0\r\nelement vertex 1\r\nproperty uchar x\r\n"
      "property uchar y\r\nproperty uchar z\r\nend_header\r\n\n\r\x05";
  EXPECT_EQ(Coordinates(ReadAs("a.ply", binary).Points), (std::vector<TXYZ>{{10, 13, 5}}));
  const test_support::TRead notPly = ReadAs("a.ply", "1 2 3\n");
  EXPECT_EQ(notPly.Result.Outcome, TOpenOutcome::InvalidPly);
  EXPECT_EQ(notPly.Result.PlyFault, TPlyFault::NotPly);
}

TEST(PlyRead, SkipsVerticesThatAreNotFinite) {
  const std::string elements =
      "element vertex 4\nproperty float x\nproperty float y\nproperty float z\n";
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  std::string body;
  for (const float v : {1.0f, 2.0f, 3.0f, nan, 0.0f, 0.0f, 0.0f, -inf, 0.0f, 4.0f, 5.0f, 6.0f}) {
    body += Bytes(v, TOrder::Little);
  }
  const test_support::TRead binary =
      ReadAs("a.ply", Header(FormatName(TOrder::Little), elements) + body);
  EXPECT_EQ(binary.Result.PointsInFile, 2u);
  EXPECT_EQ(Coordinates(binary.Points), (std::vector<TXYZ>{{1, 2, 3}, {4, 5, 6}}));
  const test_support::TRead ascii =
      ReadAs("a.ply", Header("ascii", elements) + "1 2 3\nnan 0 0\n0 1e999 0\n4 5 6\n");
  EXPECT_EQ(Coordinates(ascii.Points), (std::vector<TXYZ>{{1, 2, 3}, {4, 5, 6}}));
  EXPECT_EQ(ReadAs("a.ply", Header("ascii", elements) + "nan 0 0\nnan 0 0\nnan 0 0\nnan 0 0\n")
                .Result.Outcome,
            TOpenOutcome::NoPoint);
}

TEST(PlyRead, NamesTheFaultOfABrokenHeader) {
  const std::string xyz = "property float x\nproperty float y\nproperty float z\n";
  struct TCase {
    std::string File;
    TPlyFault Fault;
  };
  const TCase cases[] = {
      {"ply\nformat ascii 1.0\nelement vertex 1\n" + xyz, TPlyFault::IncompleteHeader},
      {"ply\nformat ascii 1.0\nelement vertex 1\n" + xyz + "end_head", TPlyFault::IncompleteHeader},
      {"ply\n", TPlyFault::IncompleteHeader},
      {"ply\nelement vertex 1\n" + xyz + "end_header\n", TPlyFault::BadFormat},
      {"ply\nformat ascii 2.0\nelement vertex 1\n" + xyz + "end_header\n", TPlyFault::BadFormat},
      {"ply\nformat binary 1.0\nelement vertex 1\n" + xyz + "end_header\n", TPlyFault::BadFormat},
      {"ply\nformat ascii 1.0\nformat ascii 1.0\nelement vertex 1\n" + xyz + "end_header\n",
       TPlyFault::BadFormat},
      {"ply\nend_header\n", TPlyFault::BadFormat},
      {"ply\nformat ascii 1.0\nelement vertex\n" + xyz + "end_header\n", TPlyFault::BadElement},
      {"ply\nformat ascii 1.0\nelement vertex -1\n" + xyz + "end_header\n", TPlyFault::BadElement},
      {"ply\nformat ascii 1.0\nelement vertex 1x\n" + xyz + "end_header\n", TPlyFault::BadElement},
      {"ply\nformat ascii 1.0\nelement vertex 99999999999999999999\n" + xyz + "end_header\n",
       TPlyFault::BadElement},
      {"ply\nformat ascii 1.0\nproperty float x\nelement vertex 1\n" + xyz + "end_header\n",
       TPlyFault::BadProperty},
      {"ply\nformat ascii 1.0\nelement vertex 1\nproperty real x\nend_header\n",
       TPlyFault::BadProperty},
      {"ply\nformat ascii 1.0\nelement vertex 1\nproperty float\nend_header\n",
       TPlyFault::BadProperty},
      {"ply\nformat ascii 1.0\nelement vertex 1\nproperty list float int x\nend_header\n",
       TPlyFault::BadProperty},
      {"ply\nformat ascii 1.0\nelement vertex 1\nproperty list uchar int\nend_header\n",
       TPlyFault::BadProperty},
      {"ply\nformat ascii 1.0\nelement vertex 1\n" + xyz + "colour red\nend_header\n",
       TPlyFault::UnknownHeaderLine},
      {"ply\nformat ascii 1.0\nelement face 1\nproperty float x\nend_header\n",
       TPlyFault::NoVertexElement},
      {"ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\nend_header\n",
       TPlyFault::MissingCoordinate},
      {"ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\n"
       "property list uchar float z\nend_header\n",
       TPlyFault::MissingCoordinate},
      {"ply\nformat ascii 1.0\nelement other 1\nproperty float z\nelement vertex 1\n"
       "property float x\nproperty float y\nend_header\n",
       TPlyFault::MissingCoordinate},
  };
  for (const TCase& c : cases) {
    const test_support::TRead read = ReadAs("a.ply", c.File);
    EXPECT_EQ(read.Result.Outcome, TOpenOutcome::InvalidPly) << c.File;
    EXPECT_EQ(read.Result.PlyFault, c.Fault) << c.File;
  }
}

TEST(PlyRead, RefusesMoreElementsOrPropertiesThanItKeeps) {
  std::string many = "ply\nformat ascii 1.0\nelement vertex 1\n";
  for (std::size_t i = 0; i <= MaxPlyProperties; ++i) many += "property float p\n";
  const test_support::TRead read = ReadAs("a.ply", many + "end_header\n");
  EXPECT_EQ(read.Result.PlyFault, TPlyFault::TooManyProperties);
  std::string elements = "ply\nformat ascii 1.0\n";
  for (std::size_t i = 0; i <= MaxPlyElements; ++i) elements += "element e 0\n";
  EXPECT_EQ(ReadAs("a.ply", elements + "end_header\n").Result.PlyFault,
            TPlyFault::TooManyProperties);
}

TEST(PlyRead, NamesABodyCutShort) {
  const std::string xyz = "property float x\nproperty float y\nproperty float z\n";
  const std::string le = FormatName(TOrder::Little);
  std::string twoVertices;
  for (int i = 0; i < 6; ++i) twoVertices += Bytes(1.0f, TOrder::Little);
  struct TCase {
    std::string File;
    TPlyFault Fault;
  };
  const TCase cases[] = {
      {Header(le, "element vertex 2\n" + xyz) + twoVertices.substr(0, 23),
       TPlyFault::TruncatedBody},
      {Header(le, "element vertex 3\n" + xyz) + twoVertices, TPlyFault::TruncatedBody},
      // An element before the vertices longer than the file, fixed and with a list.
      {Header(le, "element pad 1000\nproperty double p\nelement vertex 2\n" + xyz) + twoVertices,
       TPlyFault::TruncatedBody},
      {Header(le, "element pad 1\nproperty list uchar double p\nelement vertex 2\n" + xyz) +
           "\xFF" + twoVertices,
       TPlyFault::TruncatedBody},
      {Header(le, "element pad 1\nproperty list int double p\nelement vertex 2\n" + xyz) +
           Bytes(-1, TOrder::Little) + twoVertices,
       TPlyFault::BadBodyValue},
      {Header(le, "element pad 18446744073709551615\nproperty double p\nelement vertex 2\n" + xyz) +
           twoVertices,
       TPlyFault::TruncatedBody},
      {Header("ascii", "element vertex 2\n" + xyz) + "1 2 3\n4 5", TPlyFault::TruncatedBody},
      {Header("ascii", "element vertex 2\n" + xyz) + "1 2 3\n", TPlyFault::TruncatedBody},
      {Header("ascii", "element vertex 2\n" + xyz) + "1 2 3\n\n", TPlyFault::TruncatedBody},
      {Header("ascii", "element pad 1\nproperty list uchar int p\nelement vertex 1\n" + xyz) +
           "-1 0\n1 2 3\n",
       TPlyFault::BadBodyValue},
      {Header("ascii", "element pad 1\nproperty list uchar int p\nelement vertex 1\n" + xyz) +
           "2 0 0 1 2\n",
       TPlyFault::TruncatedBody},
  };
  for (const TCase& c : cases) {
    const test_support::TRead read = ReadAs("a.ply", c.File);
    EXPECT_EQ(read.Result.Outcome, TOpenOutcome::InvalidPly) << c.File;
    EXPECT_EQ(read.Result.PlyFault, c.Fault) << c.File;
  }
}

// A binary file of records that each carry a long list: `elements` before "end_header", then a
// body of `bodySize` bytes with the `records` at every `stride` bytes, the lists' items left as
// holes of an in-memory file so that they cost no memory. What the reader asked the system for, and
// its last progress report, are kept.
struct TSparseRead {
  test_support::TRead Read;
  std::uint64_t FileSize = 0;
  std::uint64_t BytesRead = 0;
  std::uint64_t LastDone = 0;
  std::uint64_t LastTotal = 0;
};

TSparseRead ReadSparse(const std::string& elements, const std::vector<std::string>& records,
                       std::uint64_t stride, std::uint64_t bodySize) {
  const std::string header = Header(FormatName(TOrder::Little), elements);
  TSparseRead sparse;
  sparse.FileSize = header.size() + bodySize;
  const int fd = ::memfd_create("sparse", 0);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(sparse.FileSize)), 0);
  EXPECT_EQ(::pwrite(fd, header.data(), header.size(), 0), static_cast<ssize_t>(header.size()));
  for (std::size_t r = 0; r < records.size(); ++r) {
    const off_t at = static_cast<off_t>(header.size() + r * stride);
    EXPECT_EQ(::pwrite(fd, records[r].data(), records[r].size(), at),
              static_cast<ssize_t>(records[r].size()));
  }
  TOpenControl control;
  control.Calls.Read = [&sparse](int file, char* out, std::size_t count, std::uint64_t offset) {
    const ssize_t got = ReadFileAt(file, out, count, offset);
    if (got > 0) sparse.BytesRead += static_cast<std::uint64_t>(got);
    return got;
  };
  control.Progress = [&sparse](std::uint64_t done, std::uint64_t total) {
    sparse.LastDone = done;
    sparse.LastTotal = total;
  };
  std::vector<TPoint3D> table(MaxPoints);
  sparse.Read.Result = ReadPointFileDescriptor(fd, "sparse.ply", table, control);
  ::close(fd);
  table.resize(sparse.Read.Result.PointsStored);
  sparse.Read.Points = std::move(table);
  return sparse;
}

// The items of a list that no coordinate needs are passed over by their offset, not read: a
// file whose lists are most of its bytes is read in a small part of them (a refill after each
// list used to read a whole buffer, of which the next list skipped nearly all; the reads covered
// the file twice over). The bytes passed count as work done, so the bar ends at its total.
TEST(PlyRead, PassesLongListsWithoutReadingTheirItems) {
  constexpr std::uint32_t Records = 400;
  constexpr std::uint32_t ListLength =
      256 * 1024;  // shorter than a buffer, much longer than a page
  const std::string xyz = "property float x\nproperty float y\nproperty float z\n";
  std::vector<std::string> vertices;
  std::vector<TXYZ> expected;
  for (std::uint32_t r = 0; r < Records; ++r) {
    const float x = static_cast<float>(r);
    vertices.push_back(Bytes(x, TOrder::Little) + Bytes(-x, TOrder::Little) +
                       Bytes(x / 4, TOrder::Little) + Bytes(ListLength, TOrder::Little));
    expected.push_back({x, -x, x / 4});
  }
  std::vector<std::string> faces(Records, Bytes(ListLength, TOrder::Little));
  faces.push_back(Bytes(1.5f, TOrder::Little) + Bytes(2.0f, TOrder::Little) +
                  Bytes(-3.0f, TOrder::Little));

  struct TCase {
    const char* What;
    TSparseRead Sparse;
    std::vector<TXYZ> Expected;
  };
  const TCase cases[] = {
      {"a list in every vertex",
       ReadSparse("element vertex " + std::to_string(Records) + "\n" + xyz +
                      "property list uint uchar flags\n",
                  vertices, 16 + ListLength, Records * (16 + ListLength)),
       expected},
      // The last record is the one vertex, after the faces and without a list.
      {"an element of lists before the vertices",
       ReadSparse("element face " + std::to_string(Records) +
                      "\nproperty list uint uchar items\nelement vertex 1\n" + xyz,
                  faces, 4 + ListLength, Records * (4 + ListLength) + 12),
       {{1.5, 2, -3}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    ASSERT_EQ(c.Sparse.Read.Result.Outcome, TOpenOutcome::Loaded);
    EXPECT_EQ(Coordinates(c.Sparse.Read.Points), c.Expected);
    // The header's buffer and, in each of the two passes, a page or so per record.
    EXPECT_LT(c.Sparse.BytesRead, c.Sparse.FileSize / 8);
    EXPECT_GT(c.Sparse.LastTotal, c.Sparse.FileSize);
    EXPECT_EQ(c.Sparse.LastDone, c.Sparse.LastTotal);
  }
}

TEST(PlyRead, PassesHugeElementsWithoutPropertiesAtOnce) {
  const std::string elements =
      "element nothing 1000000000000000000\nelement vertex 1\n"
      "property uchar x\nproperty uchar y\nproperty uchar z\n";
  const test_support::TRead ascii = ReadAs("a.ply", Header("ascii", elements) + "1 2 3\n");
  EXPECT_EQ(Coordinates(ascii.Points), (std::vector<TXYZ>{{1, 2, 3}}));
  const test_support::TRead binary =
      ReadAs("a.ply", Header(FormatName(TOrder::Big), elements) + "\x01\x02\x03");
  EXPECT_EQ(Coordinates(binary.Points), (std::vector<TXYZ>{{1, 2, 3}}));
}

TEST(PlyRead, EmptyVertexElementHasNoPoint) {
  const std::string file = Header("binary_big_endian",
                                  "element vertex 0\nproperty float x\nproperty float y\n"
                                  "property float z\n");
  EXPECT_EQ(ReadAs("a.ply", file).Result.Outcome, TOpenOutcome::NoPoint);
}

}  // namespace
}  // namespace lumivex
