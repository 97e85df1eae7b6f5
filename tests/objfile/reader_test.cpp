// Reading an object file into the table: which lines make points and with what values, line
// ends, lines longer than any read buffer, capacity, hues, and a device that fails part-way.
#include "objfile/reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "scene/geometry.h"
#include "tests/support/failing_reads.h"
#include "tests/support/memory_file.h"

namespace lumivex {
namespace {

using test_support::FailingReads;
using test_support::TMemoryFile;

// Reads a file of `text` into `scene` through `read`.
TLoadResult ReadText(TScene& scene, const std::string& text, const TFileReader& read = ReadFileAt) {
  const TMemoryFile file(text);
  return ReadObjectFile(scene, file.Descriptor(), read);
}

// Reads `text` into a fresh scene and returns the points it stored.
std::vector<TXYZ> ReadPoints(const std::string& text, std::uint64_t* vertexLines = nullptr) {
  auto scene = std::make_unique<TScene>();
  const TLoadResult result = ReadText(*scene, text);
  EXPECT_EQ(result.Outcome, TLoadOutcome::Loaded);
  if (vertexLines != nullptr) *vertexLines = result.VertexLines;
  std::vector<TXYZ> points;
  for (std::uint32_t i = 0; i < scene->PointCount; ++i) {
    points.push_back({scene->Points[i].X, scene->Points[i].Y, scene->Points[i].Z});
  }
  return points;
}

void ExpectPoints(const std::vector<TXYZ>& actual, const std::vector<TXYZ>& expected,
                  const std::string& context) {
  ASSERT_EQ(actual.size(), expected.size()) << context;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i].X, expected[i].X) << context << " point " << i;
    EXPECT_EQ(actual[i].Y, expected[i].Y) << context << " point " << i;
    EXPECT_EQ(actual[i].Z, expected[i].Z) << context << " point " << i;
  }
}

TEST(ReadObjectFile, EachLineGivesItsPointOrNone) {
  const struct {
    std::string Line;
    std::vector<TXYZ> Expected;  // empty: the line is no vertex
  } cases[] = {
      {"v 1.5 -2 3", {{1.5, -2, 3}}},
      {"v 1.5E3 2 3", {{1.5, 3, 2}}},
      {"vertex 1 2 3", {{0, 0, 1}}},
      {"v 1e-5 2 3", {{0, 2, 3}}},
      {"v -1-2-3", {{0, 0, 0}}},
      {"v +1 +2 +3", {{1, 2, 3}}},
      {"v 1,5 2,5 3,5", {{1, 5, 2}}},
      {"v 1 2", {{1, 2, 0}}},
      {"v", {{0, 0, 0}}},
      {"v 1 2 3 4", {{1, 2, 3}}},
      {"v . - -.", {{0, 0, 0}}},
      {"v 5. .5 -.5", {{5, 0.5, -0.5}}},
      {"vn 0 0 1", {{0, 0, 1}}},
      {"vt 0.5 0.5", {{0.5, 0.5, 0}}},
      {"v 1.2.3 --4 5-", {{0, 0, 0}}},
      {"v\t-7\t8.25\t.125", {{-7, 8.25, 0.125}}},
      {"v 1\xC3\xA9"
       "2\xFF"
       "3",
       {{1, 2, 3}}},
      {"v 1.000000 -2.500000 0.000000", {{1, -2.5, 0}}},
      {"v 0.123457 1234567.000000 -0.000001", {{0.123457, 1234567, -0.000001}}},
      {"V 1 2 3", {}},
      {" v 1 2 3", {}},
      {"\tv 1 2 3", {}},
      {"f 1 2 3", {}},
      {"# v 1 2 3", {}},
  };
  for (const auto& c : cases) {
    ExpectPoints(ReadPoints(c.Line + "\n"), c.Expected, '"' + c.Line + '"');
  }
}

TEST(ReadObjectFile, ReadsTheTooLongTokensOfALineFromTheirFirst255Characters) {
  // Built by appending: GCC 12 misreads literal + string here as an overlapping copy.
  const std::string threeHundredDigits = std::string("1").append(299, '0');
  const std::string threeHundredChars = std::string("-0.").append(253, '0').append(44, '9');
  ASSERT_EQ(threeHundredChars.size(), 300u);
  const std::vector<TXYZ> points =
      ReadPoints("v " + threeHundredDigits + " " + threeHundredChars + " 3\n");
  ExpectPoints(points, {{1e254, 0, 3}}, "long tokens");
  ASSERT_EQ(points.size(), 1u);
  EXPECT_TRUE(std::signbit(points[0].Y));
}

TEST(ReadObjectFile, SplitsLinesAtLfCrAndCrLfAlike) {
  const std::vector<TXYZ> expected = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  const char* ends[] = {"\n", "\r", "\r\n"};
  for (const char* end : ends) {
    const std::string e = end;
    const std::string body =
        "# model" + e + "v 1 2 3" + e + e + "f 1 2 3" + e + "v 4 5 6" + e + "v 7 8 9";
    std::uint64_t lines = 0;
    ExpectPoints(ReadPoints(body + e, &lines), expected, "ended");
    EXPECT_EQ(lines, 3u);
    ExpectPoints(ReadPoints(body), expected, "last line without an end");
  }
  ExpectPoints(ReadPoints("v 1 2 3\r\nv 4 5 6\nv 7 8 9\r"), expected, "mixed ends");
}

TEST(ReadObjectFile, SkipsEmptyLinesAndLoadsNothingFromAnEmptyFile) {
  std::uint64_t lines = 1;
  EXPECT_TRUE(ReadPoints("", &lines).empty());
  EXPECT_EQ(lines, 0u);
  ExpectPoints(ReadPoints("\n\n\r\n\rv 1 2 3\n\n\n", &lines), {{1, 2, 3}}, "empty lines");
  EXPECT_EQ(lines, 1u);
}

TEST(ReadObjectFile, LosesAFirstLineThatStartsWithAByteOrderMark) {
  ExpectPoints(ReadPoints("\xEF\xBB\xBFv 1 2 3\r\nv 4 5 6\r\n"), {{4, 5, 6}}, "BOM");
}

TEST(ReadObjectFile, ReadsLinesLongerThanAnyReadBufferWhole) {
  // Long runs of blanks and comments move the next line across several read blocks; the tokens
  // at the far ends of the vertex line must still come together.
  const std::string wide(1'000'003, ' ');
  const std::string longComment = std::string("#").append(700'001, 'v');
  const std::string text = longComment + "\nv 1" + wide + "2" + wide + "-3.5" + wide + "4\n" +
                           longComment + "\r\nv 5 6 7\r\n" + std::string(300'000, '\n') + "v" +
                           wide + "8";
  std::uint64_t lines = 0;
  ExpectPoints(ReadPoints(text, &lines), {{1, 2, -3.5}, {5, 6, 7}, {8, 0, 0}}, "long lines");
  EXPECT_EQ(lines, 3u);
}

TEST(ReadObjectFile, ReadsEveryLineAroundEveryBlockBoundary) {
  // Short vertex lines of changing length put a line end, a CR LF pair and a token on each
  // side of the read blocks' edges somewhere along the file.
  std::string text;
  std::vector<TXYZ> expected;
  for (int i = 0; text.size() < 3 * 256 * 1024; ++i) {
    text += "v " + std::to_string(i) + " " + std::string(i % 7, ' ') + "-" +
            std::to_string(i % 1000) + " 0." + std::to_string(i % 10) +
            (i % 2 == 0 ? "\r\n" : "\n");
    expected.push_back({double(i), -double(i % 1000), (i % 10) / 10.0});
  }
  ExpectPoints(ReadPoints(text), expected, "many short lines");
}

TEST(ReadObjectFile, StoresTheFirstMaxPointsVertexLinesAndCountsTheRest) {
  for (const std::uint64_t vertexLines :
       {std::uint64_t{MaxPoints}, std::uint64_t{MaxPoints} + 1, std::uint64_t{MaxPoints} + 30000}) {
    std::string text;
    for (std::uint64_t i = 1; i <= vertexLines; ++i) text += "v " + std::to_string(i) + "\nf\n";
    auto scene = std::make_unique<TScene>();
    EXPECT_EQ(ReadText(*scene, text).VertexLines, vertexLines);
    ASSERT_EQ(scene->PointCount, MaxPoints);
    EXPECT_EQ(scene->Points[MaxPoints - 1].X, double(MaxPoints));
  }
}

TEST(ReadObjectFile, CountsHuesFrom0To360AndStartsAgain) {
  std::string text;
  for (int i = 0; i < 800; ++i) text += "v 0 0 0\n";
  auto scene = std::make_unique<TScene>();
  (void)ReadText(*scene, text);
  ASSERT_EQ(scene->PointCount, 800u);
  EXPECT_EQ(scene->Points[0].Hue, 0);
  EXPECT_EQ(scene->Points[359].Hue, 359);
  EXPECT_EQ(scene->Points[360].Hue, 360);  // the 361st point
  EXPECT_EQ(scene->Points[361].Hue, 0);    // the 362nd
  EXPECT_EQ(scene->Points[722].Hue, 0);
  EXPECT_EQ(scene->Points[799].Hue, 799 - 722);
}

TEST(ReadObjectFile, ReplacesTheTableAndLeavesTheViewAlone) {
  auto scene = std::make_unique<TScene>();
  scene->PointCount = 5000;
  scene->Points[4999].X = 42;
  scene->Zoom = 30;
  scene->ShapeKind = skCubes;
  EXPECT_EQ(ReadText(*scene, "v 1 2 3\nv 4 5 6\n").VertexLines, 2u);
  EXPECT_EQ(scene->PointCount, 2u);
  EXPECT_EQ(scene->Points[0].Hue, 0);
  EXPECT_EQ(scene->Points[1].Hue, 1);
  EXPECT_EQ(scene->Zoom, 30);
  EXPECT_EQ(scene->ShapeKind, skCubes);
}

TEST(ReadObjectFile, ReadsToTheEndWhenTheDeviceHandsOverShortPieces) {
  // Short reads are no end of the file: the last piece, a line without an end, still counts.
  auto scene = std::make_unique<TScene>();
  const TLoadResult result = ReadText(*scene, "v 1 2 3\nv 4 5 6", FailingReads(1000, 3));
  EXPECT_EQ(result.Outcome, TLoadOutcome::Loaded);
  EXPECT_EQ(result.VertexLines, 2u);
  EXPECT_EQ(scene->Points[1].Z, 6.0);
}

TEST(ReadObjectFile, EndsAtADeviceFailureWithEveryWholeLineBeforeIt) {
  // The failure falls at a line end, inside a line (which is dropped), right after a lone CR,
  // and inside a line that runs past several read blocks; the device hands over pieces of
  // several sizes.
  const std::string lines = [] {
    std::string text;
    for (int i = 0; i < 10000; ++i) text += "v " + std::to_string(i % 10) + " 2 3\n";
    return text;
  }();
  ASSERT_EQ(lines.size(), 80000u);
  const struct {
    std::string Content;
    std::size_t FailAt;
    std::uint64_t Expected;
  } cases[] = {
      {lines + "v 9 9 9\n", 80000, 10000},
      {lines + "v 9 9 9\n", 80004, 10000},
      {lines + "v 9 9 9\rv 8", 80008, 10001},
      {lines + "v 9" + std::string(700000, ' ') + "9\n", 700000, 10000},
      {"v 1 2 3\n", 7, 0},
  };
  for (const auto& c : cases) {
    for (const std::size_t piece : {std::size_t{1000}, std::size_t{4096}, std::size_t{1} << 20}) {
      const std::string context =
          "failure at " + std::to_string(c.FailAt) + ", pieces of " + std::to_string(piece);
      auto scene = std::make_unique<TScene>();
      const TLoadResult result = ReadText(*scene, c.Content, FailingReads(c.FailAt, piece));
      EXPECT_EQ(result.Outcome, TLoadOutcome::CutShort) << context;
      EXPECT_EQ(result.Error, EIO) << context;
      EXPECT_EQ(result.VertexLines, c.Expected) << context;
      ASSERT_EQ(scene->PointCount, c.Expected) << context;
      for (std::uint32_t i = 0; i < std::min<std::uint32_t>(scene->PointCount, 10000); ++i) {
        ASSERT_EQ(scene->Points[i].X, double(i % 10)) << context << " point " << i;
        ASSERT_EQ(scene->Points[i].Z, 3.0) << context << " point " << i;
      }
      if (c.Expected == 10001) {
        EXPECT_EQ(scene->Points[10000].X, 9.0) << context;
      }
    }
  }
}

TEST(ReadObjectFile, CountsPastTheTableUpToTheFailure) {
  std::string text;
  for (std::uint32_t i = 0; i < MaxPoints + 500; ++i) text += "v 1 2 3\n";
  auto scene = std::make_unique<TScene>();
  const TLoadResult result = ReadText(*scene, text + "v 1 2 3\n", FailingReads(text.size()));
  EXPECT_EQ(result.Outcome, TLoadOutcome::CutShort);
  EXPECT_EQ(result.VertexLines, MaxPoints + 500);
  EXPECT_EQ(scene->PointCount, MaxPoints);
}

TEST(ReadObjectFile, PassesAnAllocationFailureOn) {
  auto scene = std::make_unique<TScene>();
  EXPECT_THROW((void)ReadText(*scene, "v 1 2 3\nv 4 5 6\n",
                              FailingReads(8, 4096, [] { throw std::bad_alloc(); })),
               std::bad_alloc);
}

}  // namespace
}  // namespace lumivex
