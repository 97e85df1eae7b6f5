// The line rules of the text formats: which lines are points and what they hold, per format,
// and the choice of format by extension; the columns of XYZ, CSV and TXT files (by count, by
// name), their colours and intensities, and the colours of OBJ vertices.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cfloat>
#include <optional>
#include <string>
#include <vector>

#include "tests/pointfiles/read_helpers.h"

namespace lumivex {
namespace {

using test_support::Coordinates;
using test_support::ReadAs;

// One line and the point it must give. An empty Point means the line holds no point, so a file
// made of that line alone must end as NoPoint.
struct TLineCase {
  std::string Line;
  std::optional<TXYZ> Point;
};

// Each line alone as a file of that name, with and without a line end.
void ExpectLines(const std::string& name, const std::vector<TLineCase>& cases) {
  // A failed ASSERT below returns from this function and skips the remaining cases of the table,
  // while a failed EXPECT lets the loop go on. ASSERT also requires a function that returns void.
  for (const TLineCase& c : cases) {
    // The empty ending makes the line end at the end of the file, and "\r\n" shows that the
    // carriage return does not stick to the last field: "1 2 3\r\n" must still give 3 and not a
    // field "3\r", which is no number.
    for (const char* ending : {"", "\n", "\r\n"}) {
      const test_support::TRead read = ReadAs(name, c.Line + ending);
      if (c.Point) {
        ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded) << "[" << c.Line << "]";
        // The whole list is compared, so a line that gave two points would fail too, as would a
        // coordinate rounded to a neighbouring double.
        EXPECT_EQ(Coordinates(read.Points), std::vector<TXYZ>{*c.Point}) << "[" << c.Line << "]";
      } else {
        EXPECT_EQ(read.Result.Outcome, TOpenOutcome::NoPoint) << "[" << c.Line << "]";
      }
    }
  }
}

// The threshold above which a decimal rounds to infinity, 2^1024 - 2^970, and the digits just
// below it.
const std::string Threshold =
    "17976931348623158079372897140530341507993413271003782693617377898044496829276475094664901797"
    "75872070963302864166928879109465555478519404026306574886715058206819089020007083836762738548"
    "45817711531764475730270069855571366959622842914819860834936475292719074168444365510704342711"
    "559699508093042880177904174497792";
// Threshold lies halfway between DBL_MAX, 2^1024 - 2^971, and 2^1024. Rounding a tie to even takes
// it up to infinity, while the integer one below it, ending in 1 instead of 2, still rounds to
// DBL_MAX. A reader that drops the late digits cannot tell the two apart. This string is built
// from Threshold, so it must stay defined after it in the same file.
const std::string BelowThreshold = Threshold.substr(0, Threshold.size() - 1) + "1";

// A ";" anywhere decides how the line is split. Without one, blanks and commas both separate and a
// run of them counts once, so "1,5 2 3" is 1, 5, 2. With one, only ";" separates and a comma is
// the decimal point, so "1,5;2,25;-3" starts with 1.5. That is also why "1 2 3 4;5" is no point:
// its first field is "1 2 3 4".
TEST(XyzLines, FollowTheFieldAndNumberRules) {
  // A number must fill its field, so "3x" and "1e" refuse the line. Range is judged on the
  // finished value, not on the exponent: 0.0001e312 is 1e308 and fits, 0.0001e313 is 1e309 and
  // refuses the line. Values too small are kept, as zero (1e-400) or as a subnormal (4e-320).
  ExpectLines("scan.xyz", {
                              {"1 2 3", TXYZ{1, 2, 3}},
                              {"1,2,3", TXYZ{1, 2, 3}},
                              {"\t1\t 2 ,, 3  ", TXYZ{1, 2, 3}},
                              {"1 2 3 4 255 255 255", TXYZ{1, 2, 3}},
                              {"1 2 3 later fields are ignored", TXYZ{1, 2, 3}},
                              {"1.5e-3 -1E0 +2", TXYZ{0.0015, -1, 2}},
                              {"5. .5 -.5", TXYZ{5, 0.5, -0.5}},
                              {"-0.000001 123456.123456 1e2", TXYZ{-0.000001, 123456.123456, 100}},
                              {"0.1 0.2 0.3", TXYZ{0.1, 0.2, 0.3}},
                              {"1234567890123456789 0 0", TXYZ{1234567890123456789.0, 0, 0}},
                              {"1e-400 -1e-400 4e-320", TXYZ{0, -0.0, 4e-320}},
                              {"1.7976931348623157e308 0 0", TXYZ{DBL_MAX, 0, 0}},
                              {BelowThreshold + " 0 0", TXYZ{DBL_MAX, 0, 0}},
                              {"1,5;2,25;-3", TXYZ{1.5, 2.25, -3}},
                              {" 1 ; 2 ;\t3 ", TXYZ{1, 2, 3}},
                              {"1.5;2;3;x;y", TXYZ{1.5, 2, 3}},
                              {"1,5e1;0;0", TXYZ{15, 0, 0}},
                              {"1,5 2 3", TXYZ{1, 5, 2}},
                              {"x,y,z", std::nullopt},
                              {"X Y Z", std::nullopt},
                              {"# 1 2 3", std::nullopt},
                              {"// 1 2 3", std::nullopt},
                              {"", std::nullopt},
                              {"1 2", std::nullopt},
                              {"1 2 x", std::nullopt},
                              {"1 2 3x", std::nullopt},
                              {"1x 2 3", std::nullopt},
                              {"inf 0 0", std::nullopt},
                              {"nan 0 0", std::nullopt},
                              {"0x1p3 0 0", std::nullopt},
                              {"1e 0 0", std::nullopt},
                              {"1e+ 0 0", std::nullopt},
                              {"--1 2 3", std::nullopt},
                              {"- 1 2 3", std::nullopt},
                              {". 1 2", std::nullopt},
                              {"1..2 3 4", std::nullopt},
                              {"1.2.3 4 5", std::nullopt},
                              {"1-2 3 4", std::nullopt},
                              {"1e999 0 0", std::nullopt},
                              {"0 -1e400 0", std::nullopt},
                              {"0.0001e313 0 0", std::nullopt},
                              {"0.0001e312 0 0", TXYZ{1e308, 0, 0}},
                              {Threshold + " 0 0", std::nullopt},
                              {"1 2 3;", std::nullopt},  // a ";" line whose first field is "1 2 3"
                              {"1;2", std::nullopt},
                              {"1;;3", std::nullopt},
                              {"1;2;3e999", std::nullopt},
                              {"1,5,0;2;3", std::nullopt},
                              {"1 2 3 4;5", std::nullopt},
                          });
}

// Extensions without rules of their own, and names with no extension, follow the same line rules
// as CSV and TXT.
TEST(XyzLines, CsvAndTxtAndUnknownExtensionsReadTheSame) {
  // The separator is chosen line by line: the second line is split at ";" with a decimal comma,
  // the third at blanks, and both give points in one file. The first line names the columns and is
  // no point.
  const std::string text = "x;y;z\n1,5;2;3\n4 5 6\n";
  for (const char* name : {"a.csv", "a.TXT", "a.pts", "noextension"}) {
    const test_support::TRead read = ReadAs(name, text);
    ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded) << name;
    EXPECT_EQ(Coordinates(read.Points), (std::vector<TXYZ>{{1.5, 2, 3}, {4, 5, 6}})) << name;
  }
}

// Read as XYZ, these lines have "v", "vn" or "#" where a number must stand, so no point is found
// and the file is read a second time by the O3D rules.
TEST(XyzLines, TxtWithoutAPointLineIsReadAsO3d) {
  const std::string objectLines = "v 1 2 3\r\nvn 0 0 1\r\n# nothing\r\n";
  for (const char* name : {"a.txt", "a.dat"}) {
    const test_support::TRead read = ReadAs(name, objectLines);
    ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded) << name;
    // The second point comes from the "vn" line. The O3D rules take it as a vertex and the OBJ
    // rules do not, so this shows which of the two the second reading uses.
    EXPECT_EQ(Coordinates(read.Points), (std::vector<TXYZ>{{1, 2, 3}, {0, 0, 1}})) << name;
  }
  // XYZ and CSV files get no second reading, so the same bytes end as NoPoint.
  EXPECT_EQ(ReadAs("a.xyz", objectLines).Result.Outcome, TOpenOutcome::NoPoint);
  EXPECT_EQ(ReadAs("a.csv", objectLines).Result.Outcome, TOpenOutcome::NoPoint);
  // The second reading can come up empty as well, and the outcome is then still NoPoint.
  EXPECT_EQ(ReadAs("a.txt", "# only words\n").Result.Outcome, TOpenOutcome::NoPoint);
}

// The first field must be exactly a lower-case "v", with blanks allowed before it. Only blanks
// separate here: in "v 1 2 3," the last field is "3,", which is no number, so the line is refused.
// Numeric fields after the third leave the coordinates as they are.
TEST(ObjLines, TakeVerticesOnly) {
  ExpectLines("mesh.obj", {
                              {"v 1 2 3", TXYZ{1, 2, 3}},
                              {"  v\t1\t2\t3", TXYZ{1, 2, 3}},
                              {"v 1 2 3 1.0", TXYZ{1, 2, 3}},
                              {"v 1 2 3 0.5 0.25 0.125", TXYZ{1, 2, 3}},
                              {"v 1.5e3 -2E-1 +3", TXYZ{1500, -0.2, 3}},
                              {"v  1   2   3  ", TXYZ{1, 2, 3}},
                              {"vn 0 0 1", std::nullopt},
                              {"vt 0.5 0.5", std::nullopt},
                              {"vp 1 2 3", std::nullopt},
                              {"f 1 2 3", std::nullopt},
                              {"g group", std::nullopt},
                              {"usemtl m", std::nullopt},
                              {"# v 1 2 3", std::nullopt},
                              {"V 1 2 3", std::nullopt},
                              {"v1 2 3", std::nullopt},
                              {"v", std::nullopt},
                              {"v 1 2", std::nullopt},
                              {"v 1 2 x", std::nullopt},
                              {"v 1,2,3", std::nullopt},
                              {"v 1 2 3,", std::nullopt},
                              {"v 1e999 0 0", std::nullopt},
                              {"v nan 0 0", std::nullopt},
                          });
}

// Far looser than OBJ: a line counts when its very first character is a lower-case "v", so "vn"
// and "vertex" lines are points and " v 1 2 3" is not. Coordinates that are not there become 0. An
// upper-case E ends a number, so "1.5E3 2 3" gives 1.5, 3, 2, and 1e-5 reads as 0. These results
// look odd but are the expected ones; the stricter number rules of the other formats must not be
// applied here.
TEST(O3dLines, FollowTheObjectFileRules) {
  ExpectLines("model.o3d", {
                               {"v 1.5 -2 3", TXYZ{1.5, -2, 3}},
                               {"v 1.5E3 2 3", TXYZ{1.5, 3, 2}},
                               {"v 1e-5 2 3", TXYZ{0, 2, 3}},
                               {"v +1 +2 +3", TXYZ{1, 2, 3}},
                               {"v 1 2", TXYZ{1, 2, 0}},
                               {"v", TXYZ{0, 0, 0}},
                               {"vn 0 0 1", TXYZ{0, 0, 1}},
                               {"vertex 1 2 3", TXYZ{0, 0, 1}},
                               {"V 1 2 3", std::nullopt},
                               {" v 1 2 3", std::nullopt},
                               {"f 1 2 3", std::nullopt},
                           });
}

// The hue is the point's index modulo 361, as both 0 and 360 are used: point 360 has hue 360,
// point 361 starts again at 0, and point 399 has 399 - 361 = 38.
TEST(PointFileLines, GiveHuesThatCountAlongTheStoredPoints) {
  std::string text;
  for (int i = 0; i < 400; ++i) text += std::to_string(i) + " 0 0\n";
  const test_support::TRead read = ReadAs("a.xyz", text);
  ASSERT_EQ(read.Points.size(), 400u);
  EXPECT_EQ(read.Points[360].Hue, 360);
  EXPECT_EQ(read.Points[361].Hue, 0);
  EXPECT_EQ(read.Points[399].Hue, 38);
  EXPECT_EQ(read.Points[399].X, 399);
}

// ---- Colours and intensities ----------------------------------------------------------------

using TColour3 = std::array<int, 3>;

// What a read gives beside the coordinates, into a table with room for intensities.
struct TExtrasRead {
  TOpenResult Result;
  std::vector<TXYZ> Points;
  std::vector<TColour3> Colours;
  std::vector<float> Intensities;
};

// Puts the bytes in a file that lives in memory and reads it through its descriptor. The name
// serves to choose the format. Only EXPECT is used for the steps here, since ASSERT cannot return
// from a function that has a result.
TExtrasRead ReadWithExtras(const std::string& name, const std::string& bytes,
                           std::size_t capacity = MaxPoints) {
  const int fd = ::memfd_create("points", 0);
  EXPECT_GE(fd, 0);
  // The write leaves the descriptor's offset at the end of the data and nothing here moves it
  // back, so the read has to begin at the file's start by itself.
  EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  std::vector<TPoint3D> points(capacity);
  // Filled with -1, a value no case expects, so that an intensity of 0 for a line without one is
  // known to have been written by the read and not left over.
  std::vector<float> intensities(capacity, -1.0f);
  TExtrasRead read;
  // The second span is what gives the read room for intensities. The table only views the two
  // vectors, so they must outlive the read and keep their size.
  read.Result = ReadPointFileDescriptor(fd, name, TPointTable(points, intensities));
  ::close(fd);
  // Entries from PointsStored on were not filled, and the table is usually much larger than the
  // file, so they are left out.
  for (std::uint32_t i = 0; i < read.Result.PointsStored; ++i) {
    const TPoint3D& p = points[i];
    read.Points.push_back({p.X, p.Y, p.Z});
    read.Colours.push_back({p.Red, p.Green, p.Blue});
    read.Intensities.push_back(intensities[i]);
  }
  return read;
}

// A text, the extras the read must report for it, and the stored values to compare. Fields left
// out keep their defaults, which is why the trailing ones have initializers.
struct TExtrasCase {
  const char* What;
  std::string Text;
  // Compared in both directions: an extra reported but not expected fails just like one that is
  // missing.
  TPointFields Fields;
  std::vector<TColour3> Colours = {};   // of each stored point, checked with Fields.Colours
  std::vector<float> Intensities = {};  // checked with Fields.Intensity
  std::vector<TXYZ> Points = {};        // checked when given
  // Set to 2 to force sampling: of ten lines, 0 and 5 are stored.
  std::size_t Capacity = MaxPoints;
};

void ExpectExtras(const std::string& name, const std::vector<TExtrasCase>& cases) {
  for (const TExtrasCase& c : cases) {
    const TExtrasRead read = ReadWithExtras(name, c.Text, c.Capacity);
    ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded) << c.What;
    EXPECT_EQ(read.Result.Fields.Colours, c.Fields.Colours) << c.What;
    EXPECT_EQ(read.Result.Fields.Intensity, c.Fields.Intensity) << c.What;
    // Colours and intensities are compared only when the case expects them. Without the flag the
    // entries' contents carry no promise, so a list given beside NoExtras would go unused.
    if (c.Fields.Colours) {
      EXPECT_EQ(read.Colours, c.Colours) << c.What;
    }
    if (c.Fields.Intensity) {
      EXPECT_EQ(read.Intensities, c.Intensities) << c.What;
    }
    // An empty list means "not compared". It cannot be mistaken for an expected result, as a
    // Loaded file has at least one point.
    if (!c.Points.empty()) {
      EXPECT_EQ(read.Points, c.Points) << c.What;
    }
  }
}

// `count` lines "k 0 0 k k k" (colours 0 .. count - 2), then `last`: under a table of two, the
// stored points are lines 0 and count / 2, and the last line is never stored.
std::string LinesEndingIn(int count, const std::string& last) {
  std::string text;
  for (int k = 0; k + 1 < count; ++k) {
    const std::string v = std::to_string(k);
    text += v + " 0 0 " + v + " " + v + " " + v + "\n";
  }
  return text + last + "\n";
}

// Filled by position, Colours first and Intensity second. Both are bool, so swapping the members
// of TPointFields would still compile and exchange the meaning of these constants.
constexpr TPointFields NoExtras{false, false};
constexpr TPointFields ColoursOnly{true, false};
constexpr TPointFields IntensityOnly{false, true};
constexpr TPointFields Both{true, true};

// Without names, four fields mean an intensity, six a colour, and seven an intensity followed by a
// colour; three, five or eight give coordinates alone. The first line that is a point settles this
// for the whole file, so a later line of seven under a first line of six still has its colour in
// fields four to six.
TEST(XyzColumns, TheFirstPointLineDecidesByItsCountOfFields) {
  // A field that is absent and a field that is not a number differ. A line too short gets black or
  // intensity 0 and the file keeps its column, but one word in a column takes that extra from the
  // whole file. Intensity and colour are dropped separately. An intensity too large for a float is
  // clamped to FLT_MAX with its sign instead of being dropped.
  ExpectExtras("scan.xyz",
               {
                   {"3: x y z", "1 2 3\n4 5 6\n", NoExtras, {}, {}, {{1, 2, 3}, {4, 5, 6}}},
                   {"4: x y z i", "1 2 3 0.5\n4 5 6 -7e2\n", IntensityOnly, {}, {0.5f, -700.0f}},
                   {"6: x y z r g b",
                    "1 2 3 255 128 0\n4 5 6 0 1 2\n",
                    ColoursOnly,
                    {{255, 128, 0}, {0, 1, 2}},
                    {},
                    {{1, 2, 3}, {4, 5, 6}}},
                   {"7: x y z i r g b", "1 2 3 10 0.5 0.25 1\n", Both, {{128, 64, 255}}, {10.0f}},
                   {"5: x y z only", "1 2 3 4 5\n", NoExtras},
                   {"8: x y z only", "1 2 3 4 5 6 7 8\n", NoExtras},
                   // Comments and words before the first point take no part.
                   {"after a comment",
                    "# scan of 2024\nexport by hand\n1 2 3 9 8 7\n",
                    ColoursOnly,
                    {{9, 8, 7}}},
                   {"commas", "1,2,3,10,20,30\n", ColoursOnly, {{10, 20, 30}}},
                   {"a later line of other width",
                    "1 2 3 10 20 30\n4 5 6\n7 8 9 1 2 3 4\n",
                    ColoursOnly,
                    {{10, 20, 30}, {0, 0, 0}, {1, 2, 3}}},
                   {"a later line of four under six",
                    "1 2 3 10 20 30\n4 5 6 40\n",
                    ColoursOnly,
                    {{10, 20, 30}, {0, 0, 0}}},
                   {"a missing intensity", "1 2 3 5\n4 5 6\n", IntensityOnly, {}, {5.0f, 0.0f}},
                   {"words in the colour columns",
                    "1 2 3 later fields are ignored\n",
                    NoExtras,
                    {},
                    {},
                    {{1, 2, 3}}},
                   {"a word in the intensity column", "1 2 3 4\n4 5 6 high\n", NoExtras},
                   {"a word in one colour column, late", "1 2 3 1 2 3\n4 5 6 1 x 3\n", NoExtras},
                   {"a word in the intensity, colours kept",
                    "1 2 3 i 10 20 30\n",
                    ColoursOnly,
                    {{10, 20, 30}}},
                   {"intensity beyond a float's range",
                    "1 2 3 1e300\n4 5 6 -1e999\n",
                    IntensityOnly,
                    {},
                    {FLT_MAX, -FLT_MAX}},
               });
}

// Colours are fractions when all values of the file lie within 0 to 1 and at least one is written
// with a point or an exponent; otherwise they are bytes. So "1 1 0" is nearly black while "1.0 1
// 0" is full yellow.
TEST(XyzColumns, ColoursAreFractionsOnlyWhenWrittenAsSuchAndBytesOtherwise) {
  // Fractions are scaled by 255 and rounded: 0.25 gives 63.75 and so 64. Halves go to the even
  // neighbour, as 12.5 to 12 and 13.5 to 14. A value below 0 or above 255 anywhere drops the
  // colours of the file, which keeps normals with a negative part from showing as colours.
  ExpectExtras("scan.xyz",
               {
                   {"0-1",
                    "0 0 0 0.0 0.5 1\n1 1 1 0.2 0.25 0.75\n",
                    ColoursOnly,
                    {{0, 128, 255}, {51, 64, 191}}},
                   {"0-255",
                    "0 0 0 0 128 255\n1 1 1 12.5 13.5 254.5\n",
                    ColoursOnly,
                    {{0, 128, 255}, {12, 14, 254}}},
                   {"\"1\" is a byte", "0 0 0 1 1 0\n", ColoursOnly, {{1, 1, 0}}},
                   {"\"1.0\" is a fraction", "0 0 0 1.0 1 0\n", ColoursOnly, {{255, 255, 0}}},
                   {"an exponent is a fraction", "0 0 0 1 1e0 0\n", ColoursOnly, {{255, 255, 0}}},
                   {"one value above 1 makes bytes",
                    "0 0 0 0.5 1 1\n0 0 0 1 2 0.5\n",
                    ColoursOnly,
                    {{0, 1, 1}, {1, 2, 0}}},
                   {"256 is no colour", "0 0 0 0 0 256\n", NoExtras},
                   {"255.5 is no colour", "0 0 0 255.5 0 0\n", NoExtras},
                   {"a normal is no colour",
                    "0 0 0 0.1 -0.5 0.8\n1 1 1 0 0 1\n",
                    NoExtras,
                    {},
                    {},
                    {{0, 0, 0}, {1, 1, 1}}},
                   {"-0 is within", "0 0 0 -0 0 0\n", ColoursOnly, {{0, 0, 0}}},
                   {"no finite colour", "0 0 0 1e999 0 0\n", NoExtras},
               });
}

// Whether the file has colours, and on which scale, is known only after its last line, also when
// that line is not stored. Colours already stored must therefore still be convertible, or
// removable, at the end.
TEST(XyzColumns, EveryPointLineCountsAlsoThoseSamplingDoesNotStore) {
  ExpectExtras(
      "scan.xyz",
      {
          {"all within",
           LinesEndingIn(10, "9 0 0 255 9 9"),
           ColoursOnly,
           {{0, 0, 0}, {5, 5, 5}},
           {},
           {{0, 0, 0}, {5, 0, 0}},
           2},
          {"256 on the last line",
           LinesEndingIn(10, "9 0 0 9 256 9"),
           NoExtras,
           {},
           {},
           {{0, 0, 0}, {5, 0, 0}},
           2},
          {"-1 on the last line", LinesEndingIn(10, "9 0 0 9 9 -1"), NoExtras, {}, {}, {}, 2},
          {"a word on the last line", LinesEndingIn(10, "9 0 0 9 9 nine"), NoExtras, {}, {}, {}, 2},
          {"a fraction on the last line",
           LinesEndingIn(3, "2 0 0 0.5 0 1"),
           ColoursOnly,
           {{0, 0, 0}, {255, 255, 255}},
           {},
           {},
           2},
          {"0-1 decided by the last line",
           "0 0 0 1 0 1\n1 0 0 1 1 0\n2 0 0 0 0 0.5\n",
           ColoursOnly,
           {{255, 0, 255}, {255, 255, 0}},
           {},
           {},
           2},
          // A line without x y z numbers is no point: its colour decides nothing.
          {"a non-point line", "0 0 0 1 2 3\nx 0 0 999 -5 7\n", ColoursOnly, {{1, 2, 3}}},
      });
}

// The decimal comma holds for colours and intensities too. A closing ";" adds no field: "1;2;3;4;"
// counts four and has an intensity, where five would give none. An empty field in the middle does
// count, and as it is no number it drops the colours.
TEST(XyzColumns, SemicolonLinesHaveDecimalCommas) {
  ExpectExtras(
      "scan.csv",
      {
          {"0-1", "1,5;2;3;0,5;0,25;1\n", ColoursOnly, {{128, 64, 255}}, {}, {{1.5, 2, 3}}},
          {"0-255", " 1 ; 2 ; 3 ; 10 ; 20 ; 30 \n", ColoursOnly, {{10, 20, 30}}},
          {"intensity", "1;2;3;0,75\n", IntensityOnly, {}, {0.75f}},
          {"a closing ';' is no column", "1;2;3;4;5;6;\n", ColoursOnly, {{4, 5, 6}}},
          {"a closing ';' after four", "1;2;3;4;\n", IntensityOnly, {}, {4.0f}},
          {"an empty colour", "1;2;3;4;;6\n", NoExtras},
      });
}

// Names replace the rule by count: "x y z nx ny nz" has six columns, and its values of 0.5 would
// pass as colours, yet it gives none. Case, quotes and a leading comment sign do not matter.
TEST(XyzColumns, AFirstLineNamingTheColumnsPlacesThemByName) {
  // The first line counts as names only if all its fields can be names and x, y and z are among
  // them; "(m)" or "a b c d e f" sends the file back to the rule by count. Under "r g b x y z" the
  // line "1 2 3" has no coordinates and is no point, though it would be one without the names.
  ExpectExtras(
      "scan.txt",
      {
          {"blanks, upper case",
           "X Y Z R G B\n1 2 3 4 5 6\n",
           ColoursOnly,
           {{4, 5, 6}},
           {},
           {{1, 2, 3}}},
          {"commas, long names", "x,y,z,red,green,blue\n1,2,3,4,5,6\n", ColoursOnly, {{4, 5, 6}}},
          {"semicolons, diffuse",
           "Diffuse_Red;DIFFUSE_GREEN;diffuse_blue;x;y;z\n4;5;6;1;2;3\n",
           ColoursOnly,
           {{4, 5, 6}},
           {},
           {{1, 2, 3}}},
          {"another order", "z y x\n1 2 3\n", NoExtras, {}, {}, {{3, 2, 1}}},
          {"intensity first",
           "Intensity x y z\n0.5 1 2 3\n",
           IntensityOnly,
           {},
           {0.5f},
           {{1, 2, 3}}},
          {"i and named colours",
           "x y z i r g b\n1 2 3 7 0.5 0.5 1\n",
           Both,
           {{128, 128, 255}},
           {7.0f}},
          {"normals skipped",
           "x y z nx ny nz r g b\n1 2 3 -1 -1 -1 10 20 30\n",
           ColoursOnly,
           {{10, 20, 30}},
           {},
           {{1, 2, 3}}},
          {"normals alone", "x y z nx ny nz\n1 2 3 0.5 0.5 0.5\n", NoExtras, {}, {}, {{1, 2, 3}}},
          {"commented", "//X Y Z R G B\n1 2 3 4 5 6\n", ColoursOnly, {{4, 5, 6}}},
          {"commented with a blank", "# x y z intensity\n1 2 3 4\n", IntensityOnly, {}, {4.0f}},
          {"quoted", "\"x\",\"y\",\"z\",'r','g','b'\n1,2,3,4,5,6\n", ColoursOnly, {{4, 5, 6}}},
          {"not all three colours named", "x y z r g\n1 2 3 4 5\n", NoExtras},
          {"a name twice: the first counts", "x y z x\n1 2 3 4\n", NoExtras, {}, {}, {{1, 2, 3}}},
          {"a line of names without x y z", "a b c d e f\n1 2 3 4 5 6\n", ColoursOnly, {{4, 5, 6}}},
          {"no name where a field is not one",
           "x y z (m)\n1 2 3 4 5 6\n",
           ColoursOnly,
           {{4, 5, 6}}},
          {"only the first line names",
           "1 2 3\nx y z r g b\n4 5 6\n",
           NoExtras,
           {},
           {},
           {{1, 2, 3}, {4, 5, 6}}},
          // Under the names, x y z are where they say, whatever the first three fields hold.
          {"names over a short line",
           "r g b x y z\n1 2 3\n4 5 6 7 8 9\n",
           ColoursOnly,
           {{4, 5, 6}},
           {},
           {{7, 8, 9}}},
      });
}

// The same kind of line gives an intensity through ReadWithExtras. Here the table has no span for
// it, so the read still succeeds but must report no intensity, or a caller would look for values
// that were stored nowhere.
TEST(XyzColumns, IntensitiesNeedRoomInTheTable) {
  const test_support::TRead read = ReadAs("scan.xyz", "1 2 3 4\n");
  ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded);
  EXPECT_FALSE(read.Result.Fields.Intensity);
}

// A colour needs exactly six values after the "v". They are always fractions, and those outside 0
// to 1 are clamped, so 2 and 1e999 give 255 and -1 gives 0, where an XYZ file would lose its
// colours.
TEST(ObjColours, SixValuesAfterTheVAreAColourOfFractions) {
  // One coloured vertex is enough to give the file colours, even one that sampling leaves out: of
  // three vertices under a table of two, 0 and 1 are stored, both black, and the colour of the
  // third still sets the flag.
  ExpectExtras(
      "mesh.obj",
      {
          {"coloured", "v 1 2 3 0.5 0.25 1\n", ColoursOnly, {{128, 64, 255}}, {}, {{1, 2, 3}}},
          {"clamped", "v 0 0 0 2 -1 1e999\n", ColoursOnly, {{255, 0, 255}}},
          {"w is no colour", "v 1 2 3 1.0\n", NoExtras},
          {"seven values are no colour", "v 1 2 3 0.5 0.5 0.5 1\n", NoExtras},
          {"words are no colour", "v 1 2 3 a b c\n", NoExtras},
          {"a vertex without its colour is black",
           "v 1 2 3 1 0 0\nvn 0 0 1\nv 4 5 6\nv 7 8 9 0 1 0 1\n",
           ColoursOnly,
           {{255, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
          {"the first coloured vertex late and not stored",
           "v 0 0 0\nv 1 0 0\nv 2 0 0 1 1 1\n",
           ColoursOnly,
           {{0, 0, 0}, {0, 0, 0}},
           {},
           {{0, 0, 0}, {1, 0, 0}},
           2},
      });
}

}  // namespace
}  // namespace lumivex
