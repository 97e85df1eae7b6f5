// The line rules of the text formats: which lines are points and what they hold, per format,
// and the choice of format by extension.
#include <gtest/gtest.h>

#include <cfloat>
#include <optional>
#include <string>
#include <vector>

#include "tests/pointfiles/read_helpers.h"

namespace lumivex {
namespace {

using test_support::Coordinates;
using test_support::ReadAs;

struct TLineCase {
  std::string Line;
  std::optional<TXYZ> Point;
};

// Each line alone as a file of that name, with and without a line end.
void ExpectLines(const std::string& name, const std::vector<TLineCase>& cases) {
  for (const TLineCase& c : cases) {
    for (const char* ending : {"", "\n", "\r\n"}) {
      const test_support::TRead read = ReadAs(name, c.Line + ending);
      if (c.Point) {
        ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded) << "[" << c.Line << "]";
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
const std::string BelowThreshold = Threshold.substr(0, Threshold.size() - 1) + "1";

TEST(XyzLines, FollowTheFieldAndNumberRules) {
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

TEST(XyzLines, CsvAndTxtAndUnknownExtensionsReadTheSame) {
  const std::string text = "x;y;z\n1,5;2;3\n4 5 6\n";
  for (const char* name : {"a.csv", "a.TXT", "a.pts", "noextension"}) {
    const test_support::TRead read = ReadAs(name, text);
    ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded) << name;
    EXPECT_EQ(Coordinates(read.Points), (std::vector<TXYZ>{{1.5, 2, 3}, {4, 5, 6}})) << name;
  }
}

TEST(XyzLines, TxtWithoutAPointLineIsReadAsO3d) {
  const std::string objectLines = "v 1 2 3\r\nvn 0 0 1\r\n# nothing\r\n";
  for (const char* name : {"a.txt", "a.dat"}) {
    const test_support::TRead read = ReadAs(name, objectLines);
    ASSERT_EQ(read.Result.Outcome, TOpenOutcome::Loaded) << name;
    EXPECT_EQ(Coordinates(read.Points), (std::vector<TXYZ>{{1, 2, 3}, {0, 0, 1}})) << name;
  }
  EXPECT_EQ(ReadAs("a.xyz", objectLines).Result.Outcome, TOpenOutcome::NoPoint);
  EXPECT_EQ(ReadAs("a.csv", objectLines).Result.Outcome, TOpenOutcome::NoPoint);
  EXPECT_EQ(ReadAs("a.txt", "# only words\n").Result.Outcome, TOpenOutcome::NoPoint);
}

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

}  // namespace
}  // namespace lumivex
