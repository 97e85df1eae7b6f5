// PLY files: every scalar type in each encoding, the skip of other properties, lists and elements,
// each fault of a broken header, and a body cut short; the colours and intensity of vertices.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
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

// ---------------------------------------------------------------------------------------------
// Colours and intensity

enum class TEncoding { Little, Big, Ascii };

const TEncoding AllEncodings[] = {TEncoding::Little, TEncoding::Big, TEncoding::Ascii};

const char* EncodingName(TEncoding encoding) {
  switch (encoding) {
    case TEncoding::Little: return FormatName(TOrder::Little);
    case TEncoding::Big: return FormatName(TOrder::Big);
    case TEncoding::Ascii: break;
  }
  return "ascii";
}

// A vertex property: a scalar type and its name, or a list (Type "list"), which every vertex
// leaves empty and so makes its records of no fixed size.
struct TProperty {
  std::string Type;
  std::string Name;
};

std::string AsciiValue(double value) {
  if (std::isnan(value)) return "nan";
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// A file of one vertex element whose vertices give `values`, one per scalar property in order.
std::string VertexFile(TEncoding encoding, const std::vector<TProperty>& properties,
                       const std::vector<std::vector<double>>& vertices) {
  std::string elements = "element vertex " + std::to_string(vertices.size()) + "\n";
  for (const TProperty& property : properties) {
    const std::string type = property.Type == "list" ? "list uchar int" : property.Type;
    elements += "property " + type + " " + property.Name + "\n";
  }
  std::string body;
  for (const std::vector<double>& vertex : vertices) {
    std::size_t value = 0;
    for (const TProperty& property : properties) {
      const bool list = property.Type == "list";
      if (encoding == TEncoding::Ascii) {
        body += (list ? std::string("0") : AsciiValue(vertex.at(value++))) + " ";
      } else {
        const TOrder order = encoding == TEncoding::Little ? TOrder::Little : TOrder::Big;
        body += list ? Scalar("uchar", 0, order) : Scalar(property.Type, vertex.at(value++), order);
      }
    }
    if (encoding == TEncoding::Ascii) body += "\n";
  }
  return Header(EncodingName(encoding), elements) + body;
}

// A read into a table with room for intensities, as the window's opening gives.
struct TColouredRead {
  TOpenResult Result;
  std::vector<TPoint3D> Points;  // the stored points only
  std::vector<float> Intensities;
};

TColouredRead ReadColoured(const std::string& bytes, std::size_t capacity = MaxPoints,
                           bool roomForIntensities = true) {
  const int fd = ::memfd_create("points", 0);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  TColouredRead read;
  read.Points.resize(capacity);
  read.Intensities.resize(roomForIntensities ? capacity : 0);
  read.Result =
      ReadPointFileDescriptor(fd, "c.ply", TPointTable(read.Points, read.Intensities), {});
  ::close(fd);
  read.Points.resize(read.Result.PointsStored);
  read.Intensities.resize(std::min<std::size_t>(read.Intensities.size(), read.Points.size()));
  return read;
}

using TRgbBytes = std::vector<std::uint8_t>;

// Red, green and blue of each stored point, one after the other.
TRgbBytes ColoursOf(const std::vector<TPoint3D>& points) {
  TRgbBytes bytes;
  for (const TPoint3D& p : points) bytes.insert(bytes.end(), {p.Red, p.Green, p.Blue});
  return bytes;
}

std::vector<TProperty> CoordinatesAnd(const std::vector<TProperty>& more) {
  std::vector<TProperty> properties = {{"float", "x"}, {"float", "y"}, {"float", "z"}};
  properties.insert(properties.end(), more.begin(), more.end());
  return properties;
}

// Two vertices whose red, green and blue are `values` (three each, in the type's own terms).
struct TTypeCase {
  std::string Type;
  std::vector<double> Values;
  TRgbBytes Bytes;
};

const TTypeCase TypeCases[] = {
    {"uchar", {0, 128, 255, 1, 2, 3}, {0, 128, 255, 1, 2, 3}},
    {"uint8", {7, 254, 9, 0, 0, 0}, {7, 254, 9, 0, 0, 0}},
    // Signed types map their whole range: the smallest is 0, the largest 255.
    {"char", {-128, 0, 127, -1, 1, -127}, {0, 128, 255, 127, 129, 1}},
    {"int8", {-128, 127, 0, 0, 0, 0}, {0, 255, 128, 128, 128, 128}},
    {"ushort", {0, 65535, 257, 128, 65534, 32768}, {0, 255, 1, 0, 255, 128}},
    {"uint16", {65535, 0, 0, 0, 0, 65535}, {255, 0, 0, 0, 0, 255}},
    {"short", {-32768, 32767, 128, -129, -32767, 0}, {0, 255, 128, 127, 0, 128}},
    {"int16", {-32768, 32767, 0, 0, 0, 0}, {0, 255, 128, 128, 128, 128}},
    {"uint", {0, 4294967295, 16843009, 2155905152, 4278124286, 1}, {0, 255, 1, 128, 254, 0}},
    {"uint32", {4294967295, 0, 0, 0, 0, 0}, {255, 0, 0, 0, 0, 0}},
    // 0 is 127.50000003 of 255 and -1 is 127.49999997: no half, however near.
    {"int",
     {-2147483648.0, 2147483647, 0, -1, -2130640639, 2130640638},
     {0, 255, 128, 127, 1, 254}},
    {"int32", {-2147483648.0, 2147483647, 0, 0, 0, 0}, {0, 255, 128, 128, 128, 128}},
    // Fractions times 255, rounded halves to even: 0.5 is 127.5, so 128; 0.25 is 63.75.
    {"float", {0, 0.5, 1, 0.2, 0.998, 0.002}, {0, 128, 255, 51, 254, 1}},
    {"float32", {1, 1, 1, 0, 0, 0}, {255, 255, 255, 0, 0, 0}},
    {"double", {0.25, 0.75, 0.5, 1, 0, 0.1}, {64, 191, 128, 255, 0, 26}},
    {"float64", {0, 0, 0, 1, 1, 1}, {0, 0, 0, 255, 255, 255}},
};

TEST(PlyColours, ReadEveryScalarTypeInEveryEncodingAndLayout) {
  for (const TTypeCase& c : TypeCases) {
    for (const bool withList : {false, true}) {
      std::vector<TProperty> properties = CoordinatesAnd(
          {{c.Type, "red"}, {c.Type, "green"}, {c.Type, "blue"}, {"uchar", "alpha"}});
      // A list among them: records of no fixed size, walked property by property.
      if (withList) properties.insert(properties.begin() + 4, {"list", "normals"});
      const std::vector<double>& v = c.Values;
      const std::vector<std::vector<double>> vertices = {{1, 2, 3, v[0], v[1], v[2], 9},
                                                         {4, 5, 6, v[3], v[4], v[5], 0}};
      for (const TEncoding encoding : AllEncodings) {
        SCOPED_TRACE(c.Type + " " + EncodingName(encoding) + (withList ? " with a list" : ""));
        const TColouredRead read = ReadColoured(VertexFile(encoding, properties, vertices));
        ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded);
        EXPECT_EQ(read.Result.Fields, (TPointFields{true, false}));
        EXPECT_EQ(Coordinates(read.Points), (std::vector<TXYZ>{{1, 2, 3}, {4, 5, 6}}));
        EXPECT_EQ(ColoursOf(read.Points), c.Bytes);
      }
    }
  }
}

// Float channels are fractions of full intensity, unless any float channel of any point of the
// file is above 1: then the file's float channels are all on the byte's own scale. Three
// vertices, of which a table of one stores only the first.
TEST(PlyColours, FloatChannelsAreOnTheByteScaleWhenAnyPointHasOneAboveOne) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct TCase {
    const char* What;
    std::string Type;  // of the three channels
    std::vector<std::vector<double>> Rgb;
    TRgbBytes Whole;  // the colours of all three points
  };
  const TCase cases[] = {
      {"all within 0-1",
       "float",
       {{0.5, 1, 0}, {0.2, 0.4, 0.6}, {1, 1, 1}},
       {128, 255, 0, 51, 102, 153, 255, 255, 255}},
      {"one channel above 1",
       "float",
       {{0.5, 1, 0}, {0.2, 0.4, 0.6}, {1, 1.5, 1}},
       {0, 1, 0, 0, 0, 1, 1, 2, 1}},
      {"one above 1, in a double",
       "double",
       {{2, 100.4, 0}, {0.5, 1, 0}, {127.5, 254.5, 2.5}},
       {2, 100, 0, 0, 1, 0, 128, 254, 2}},
      {"above 255 and below 0 clamp",
       "float",
       {{300, -4, 255}, {1e30f, -1e30f, 0}, {0, 0, 0}},
       {255, 0, 255, 255, 0, 0, 0, 0, 0}},
      {"below 0 on the fractions' scale",
       "double",
       {{-0.5, 0.5, -1e300}, {0, 0, 0}, {1, 1, 1}},
       {0, 128, 0, 0, 0, 0, 255, 255, 255}},
      // NaN is no value above 1, and counts as 0.
      {"a NaN channel",
       "float",
       {{nan, 0.5, 1}, {0, nan, 0}, {1, 1, nan}},
       {0, 128, 255, 0, 0, 0, 255, 255, 0}},
  };
  for (const TCase& c : cases) {
    const std::vector<TProperty> properties =
        CoordinatesAnd({{c.Type, "red"}, {c.Type, "green"}, {c.Type, "blue"}});
    std::vector<std::vector<double>> vertices;
    for (std::size_t i = 0; i < c.Rgb.size(); ++i) {
      vertices.push_back({static_cast<double>(i), 0, 0, c.Rgb[i][0], c.Rgb[i][1], c.Rgb[i][2]});
    }
    for (const TEncoding encoding : AllEncodings) {
      // ASCII writes no NaN: its "nan" is no number, which a channel also takes for 0.
      SCOPED_TRACE(std::string(c.What) + " " + EncodingName(encoding));
      const std::string file = VertexFile(encoding, properties, vertices);
      EXPECT_EQ(ColoursOf(ReadColoured(file).Points), c.Whole);
      // Sampled: the scale is the whole file's, also where the point above 1 is not stored.
      const TColouredRead sampled = ReadColoured(file, 1);
      EXPECT_TRUE(sampled.Result.Sampled);
      EXPECT_EQ(ColoursOf(sampled.Points), TRgbBytes(c.Whole.begin(), c.Whole.begin() + 3));
    }
  }
}

// Only a float channel of a point has a say in the scale: an integer channel above 1, a float
// intensity above 1 and a vertex that is no point leave the float channels fractions.
TEST(PlyColours, OnlyFloatChannelsOfPointsDecideTheScale) {
  const double inf = std::numeric_limits<double>::infinity();
  struct TCase {
    const char* What;
    std::vector<TProperty> Properties;
    std::vector<std::vector<double>> Vertices;
    TRgbBytes Colours;
  };
  const TCase cases[] = {
      {"a uchar red of 200 beside float green and blue",
       CoordinatesAnd({{"uchar", "red"}, {"float", "green"}, {"float", "blue"}}),
       {{0, 0, 0, 200, 0.5, 1}},
       {200, 128, 255}},
      {"a float intensity of 50",
       CoordinatesAnd(
           {{"float", "red"}, {"float", "green"}, {"float", "blue"}, {"float", "intensity"}}),
       {{0, 0, 0, 0.5, 0.2, 1, 50}},
       {128, 51, 255}},
      {"an alpha of 2",
       CoordinatesAnd({{"float", "r"}, {"float", "g"}, {"float", "b"}, {"float", "alpha"}}),
       {{0, 0, 0, 1, 1, 1, 2}},
       {255, 255, 255}},
      {"a channel above 1 in a vertex whose x is not finite",
       CoordinatesAnd({{"double", "red"}, {"double", "green"}, {"double", "blue"}}),
       {{0, 0, 0, 1, 0.5, 0}, {inf, 0, 0, 200, 200, 200}},
       {255, 128, 0}},
  };
  for (const TCase& c : cases) {
    for (const TEncoding encoding : AllEncodings) {
      SCOPED_TRACE(std::string(c.What) + " " + EncodingName(encoding));
      const TColouredRead read = ReadColoured(VertexFile(encoding, c.Properties, c.Vertices));
      EXPECT_EQ(read.Result.PointsInFile, 1u);
      EXPECT_EQ(ColoursOf(read.Points), c.Colours);
    }
  }
}

// Each channel by any of its names, the first property of a channel's names counting; a colour
// only with all three channels as scalars of the vertex element. Other properties (alpha among
// them) are passed over.
TEST(PlyColours, TakeEachChannelByAnyOfItsNames) {
  struct TCase {
    const char* What;
    std::vector<TProperty> More;  // after x, y and z; a vertex gives them 10, 20, 30, ...
    bool Colours;
    TRgbBytes Colour;
  };
  const TCase cases[] = {
      {"red green blue",
       {{"uchar", "red"}, {"uchar", "green"}, {"uchar", "blue"}},
       true,
       {10, 20, 30}},
      {"diffuse_",
       {{"uchar", "diffuse_red"}, {"uchar", "diffuse_green"}, {"uchar", "diffuse_blue"}},
       true,
       {10, 20, 30}},
      {"r g b", {{"uchar", "r"}, {"uchar", "g"}, {"uchar", "b"}}, true, {10, 20, 30}},
      {"mixed names, out of order",
       {{"uchar", "b"}, {"uchar", "diffuse_green"}, {"uchar", "alpha"}, {"uchar", "red"}},
       true,
       {40, 20, 10}},
      {"the first of a channel's names counts",
       {{"uchar", "r"},
        {"uchar", "green"},
        {"uchar", "red"},
        {"uchar", "blue"},
        {"uchar", "diffuse_red"}},
       true,
       {10, 20, 40}},
      {"alpha first and last",
       {{"uchar", "alpha"},
        {"uchar", "red"},
        {"uchar", "green"},
        {"uchar", "blue"},
        {"uchar", "alpha"}},
       true,
       {20, 30, 40}},
      {"two channels",
       {{"uchar", "red"}, {"uchar", "green"}, {"uchar", "alpha"}},
       false,
       {0, 0, 0}},
      {"a channel as a list",
       {{"uchar", "red"}, {"uchar", "green"}, {"list", "blue"}},
       false,
       {0, 0, 0}},
      {"names of no channel",
       {{"uchar", "Red"}, {"uchar", "green "}, {"uchar", "blue_"}, {"uchar", "colour"}},
       false,
       {0, 0, 0}},
  };
  for (const TCase& c : cases) {
    std::vector<double> values = {1, 2, 3};
    std::size_t scalars = 0;
    for (const TProperty& property : c.More) scalars += property.Type != "list";
    for (std::size_t i = 0; i < scalars; ++i) values.push_back(10.0 * static_cast<double>(i + 1));
    for (const TEncoding encoding : AllEncodings) {
      SCOPED_TRACE(std::string(c.What) + " " + EncodingName(encoding));
      const TColouredRead read =
          ReadColoured(VertexFile(encoding, CoordinatesAnd(c.More), {values}));
      ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded);
      EXPECT_EQ(read.Result.Fields.Colours, c.Colours);
      EXPECT_EQ(Coordinates(read.Points), (std::vector<TXYZ>{{1, 2, 3}}));
      EXPECT_EQ(ColoursOf(read.Points), c.Colour);
    }
  }
}

// Channels of another element are not the vertices' colour.
TEST(PlyColours, ComeOnlyFromTheVertexElement) {
  const std::string elements =
      "element material 1\nproperty uchar red\nproperty uchar green\nproperty uchar blue\n"
      "element vertex 1\nproperty float x\nproperty float y\nproperty float z\n"
      "element face 1\nproperty uchar r\nproperty uchar g\nproperty uchar b\n";
  const TColouredRead read = ReadColoured(Header("ascii", elements) + "9 9 9\n1 2 3\n8 8 8\n");
  ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded);
  EXPECT_EQ(read.Result.Fields, TPointFields{});
  EXPECT_EQ(ColoursOf(read.Points), (TRgbBytes{0, 0, 0}));
}

// An ASCII body may write a value its type cannot hold: it clamps to the type's range, then scales;
// one with a fraction rounds halves to even; a word that is no number is 0.
TEST(PlyColours, AsciiValuesOutsideTheirTypeClampToIt) {
  struct TCase {
    std::string Type;
    std::string Words;  // red, green and blue
    TRgbBytes Colour;
  };
  const TCase cases[] = {
      {"uchar", "300 -5 12.5", {255, 0, 12}},  {"uchar", "13.5 1e999 -1e999", {14, 255, 0}},
      {"uchar", "abc 7x 0x10", {0, 0, 0}},     {"ushort", "70000 -1 65535.4", {255, 0, 255}},
      {"char", "-200 200 0.5", {0, 255, 128}}, {"int", "1e20 -1e20 nan", {255, 0, 0}},
      {"float", "1e999 0.5 x", {255, 0, 0}},
  };
  const std::string rest = "property float x\nproperty float y\nproperty float z\n";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Type + " " + c.Words);
    const std::string elements = "element vertex 1\n" + rest + "property " + c.Type +
                                 " red\nproperty " + c.Type + " green\nproperty " + c.Type +
                                 " blue\n";
    const TColouredRead read = ReadColoured(Header("ascii", elements) + "1 2 3 " + c.Words + "\n");
    ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded);
    EXPECT_EQ(ColoursOf(read.Points), c.Colour);
  }
}

// An intensity of any type is kept as its value, unscaled, beside a colour or without one.
TEST(PlyIntensity, IsKeptAsItsValueWhateverItsType) {
  struct TCase {
    std::string Type;
    std::string Name;
    double Value;
  };
  const TCase cases[] = {
      {"uchar", "intensity", 255},           {"char", "intensity", -128},
      {"ushort", "scalar_intensity", 65535}, {"short", "intensity", -32768},
      {"uint", "intensity", 4294967295.0},   {"int", "scalar_intensity", -2147483648.0},
      {"float", "intensity", 0.1f},          {"double", "intensity", 1234.5678},
      {"double", "intensity", 1e300},  // beyond a float: its infinity
  };
  for (const TCase& c : cases) {
    for (const bool withColours : {false, true}) {
      std::vector<TProperty> more = {{"uchar", "alpha"}, {c.Type, c.Name}};
      if (withColours) more.insert(more.end(), {{"uchar", "red"}, {"uchar", "g"}, {"uchar", "b"}});
      const std::vector<std::vector<double>> vertices = {{1, 2, 3, 7, c.Value, 10, 20, 30},
                                                         {4, 5, 6, 7, 0, 40, 50, 60}};
      for (const TEncoding encoding : AllEncodings) {
        SCOPED_TRACE(c.Type + " " + c.Name + " " + EncodingName(encoding) +
                     (withColours ? " with colours" : ""));
        const TColouredRead read =
            ReadColoured(VertexFile(encoding, CoordinatesAnd(more), vertices));
        ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded);
        EXPECT_EQ(read.Result.Fields, (TPointFields{withColours, true}));
        EXPECT_EQ(read.Intensities, (std::vector<float>{static_cast<float>(c.Value), 0.0f}));
        EXPECT_EQ(ColoursOf(read.Points),
                  (withColours ? TRgbBytes{10, 20, 30, 40, 50, 60} : TRgbBytes(6, 0)));
      }
    }
  }
}

TEST(PlyIntensity, IsNotKeptWithoutRoomForIt) {
  const std::vector<TProperty> properties = CoordinatesAnd({{"float", "intensity"}});
  const std::string file = VertexFile(TEncoding::Little, properties, {{1, 2, 3, 0.5}});
  EXPECT_TRUE(ReadColoured(file).Result.Fields.Intensity);
  const TColouredRead without = ReadColoured(file, MaxPoints, false);
  ASSERT_EQ(without.Result.Outcome, TOpenOutcome::Loaded);
  EXPECT_EQ(without.Result.Fields, TPointFields{});
  EXPECT_EQ(Coordinates(without.Points), (std::vector<TXYZ>{{1, 2, 3}}));
}

// Sampled, each stored point has its own vertex's colour and intensity, and the hue of its place
// in the table; vertices that are no points take no place.
TEST(PlyColours, LandOnTheirPointsInASampledFile) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const bool withList : {false, true}) {
    std::vector<TProperty> properties = CoordinatesAnd(
        {{"ushort", "red"}, {"uchar", "green"}, {"float", "blue"}, {"int", "intensity"}});
    if (withList) properties.push_back({"list", "normals"});
    std::vector<std::vector<double>> vertices;
    for (int i = 0; i < 10; ++i) {
      const double d = i;
      vertices.push_back({d, -d, 2 * d, d * 257, d + 100, d / 10, d * 1000});
      if (i == 4) vertices.push_back({nan, 0, 0, 65535, 255, 1, -1});
    }
    for (const TEncoding encoding : AllEncodings) {
      SCOPED_TRACE(std::string(EncodingName(encoding)) + (withList ? " with a list" : ""));
      const TColouredRead read = ReadColoured(VertexFile(encoding, properties, vertices), 4);
      ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded);
      EXPECT_EQ(read.Result.PointsInFile, 10u);
      // Points 0, 2, 5 and 7 of ten: floor(k * 10 / 4).
      EXPECT_EQ(Coordinates(read.Points),
                (std::vector<TXYZ>{{0, 0, 0}, {2, -2, 4}, {5, -5, 10}, {7, -7, 14}}));
      EXPECT_EQ(ColoursOf(read.Points),
                (TRgbBytes{0, 100, 0, 2, 102, 51, 5, 105, 128, 7, 107, 178}));
      EXPECT_EQ(read.Intensities, (std::vector<float>{0, 2000, 5000, 7000}));
      for (std::uint32_t k = 0; k < read.Points.size(); ++k) EXPECT_EQ(read.Points[k].Hue, k);
    }
  }
}

// Without a colour or an intensity the points carry none, and nothing of theirs besides their
// coordinates and hues is written.
TEST(PlyColours, AFileWithoutThemLeavesThePointsOtherBytesAlone) {
  const std::string file =
      VertexFile(TEncoding::Little, CoordinatesAnd({{"uchar", "alpha"}}), {{1, 2, 3, 4}});
  const int fd = ::memfd_create("points", 0);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, file.data(), file.size()), static_cast<ssize_t>(file.size()));
  TPoint3D marked;
  marked.Red = 1;
  marked.Green = 2;
  marked.Blue = 3;
  marked.Shade = 4;
  std::vector<TPoint3D> table(2, marked);
  std::vector<float> intensities(2, -1.0f);
  const TOpenResult result = ReadPointFileDescriptor(fd, "c.ply", TPointTable(table, intensities));
  ::close(fd);
  ASSERT_EQ(result.Outcome, TOpenOutcome::Loaded);
  EXPECT_EQ(result.Fields, TPointFields{});
  EXPECT_EQ(ColoursOf(table), (TRgbBytes{1, 2, 3, 1, 2, 3}));
  EXPECT_EQ(intensities, (std::vector<float>{-1.0f, -1.0f}));
}

}  // namespace
}  // namespace lumivex
