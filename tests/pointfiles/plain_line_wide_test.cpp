// A plain line judged and converted whole in one register, against the rule it follows: the
// line's bytes classified one by one, judged on their masks and converted field by field with a
// division, and the full rule of a line of x y z. Edge lines of the judgement and of the lengths,
// then random lines, most of them plain and some broken by a byte.
#include "pointfiles/plain_line_wide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "files/line_scanner.h"
#include "pointfiles/plain_fields.h"
#include "pointfiles/text_formats.h"
#include "tests/pointfiles/text_fixtures.h"

namespace lumivex {
namespace {

std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// A line of at most 64 bytes in a slot of its own, followed by line ends and the room the full
// rule's loads read.
class TSlot {
 public:
  explicit TSlot(const std::string& text) : Bytes(64 + 160, '\n'), Length(text.size()) {
    std::copy(text.begin(), text.end(), Bytes.begin());
  }

  // The rule the wide way follows: the bytes classified one by one, judged, and each of the first
  // three fields converted with a division.
  bool ByFieldMasks(double* xyz) {
    TPlainFields fields;
    return JudgePlainBytes(test_support::PlainBytesOf(Bytes.data(), Length), fields) &&
           ShortPlainXyz(Bytes.data(), fields, xyz);
  }

  bool ByFullRule(double* xyz) {
    TLine line;
    line.Begin = Bytes.data();
    line.End = Bytes.data() + Length;
    return XyzLinePoint(line, xyz);
  }

  bool Wide(double* xyz) {
    return WidePlainXyzHere(Bytes.data(), static_cast<unsigned>(Length), xyz);
  }

 private:
  std::vector<char> Bytes;
  std::size_t Length;
};

// The wide way takes exactly the lines of fewer than 64 bytes the field masks take, and gives
// their x y z and the full rule's, bit for bit.
void ExpectAsTheRule(const std::string& text) {
  TSlot slot(text);
  double byMasks[3] = {};
  double wide[3] = {};
  const bool taken = text.size() < 64 && slot.ByFieldMasks(byMasks);
  ASSERT_EQ(slot.Wide(wide), taken) << "[" << text << "]";
  if (!taken) return;
  double byRule[3] = {};
  ASSERT_TRUE(slot.ByFullRule(byRule)) << "[" << text << "]";
  for (int f = 0; f < 3; ++f) {
    ASSERT_EQ(Bits(wide[f]), Bits(byMasks[f])) << "[" << text << "] field " << f;
    ASSERT_EQ(Bits(wide[f]), Bits(byRule[f])) << "[" << text << "] field " << f;
  }
}

TEST(WidePlainLine, EdgeLinesAreJudgedAndConvertedAsTheRule) {
  if (!WideLinesRun()) GTEST_SKIP() << "this processor has no AVX-512 with VBMI2";
  const std::string longest = "9999999.9999999 -9999999.9999999 +9999999.9999999";
  const std::string lines[] = {
      "-12.345678 99.123456 3.141593",
      "1 2 3",
      "1,2,3",
      "1\t-2\t+3",
      "  1.5   -2.25  3.125  ",
      "-0 -0.0 -.0",
      "+0 0. .0",
      "5. .5 -.5",
      "+5. -5. +.5",
      "0000007.0000001 -0000000.1 00.00",
      "1 2 3 4 5 6",
      "1.25 2.5 3.75 99999999.5 1.2",
      // Fields too long either side of the point, among the first three or after them.
      "12345678 1 2",
      "1 0.12345678 2",
      "1 2 -12345678.1",
      "1 2 3 123456789012345678",
      "1 2 0.1234567890123456",
      "1 2 12345678901234567.5",
      "1 2 3.12345678901234567890",
      // Not plain: fewer than three fields, a sign or a point out of place, no digit, others.
      "1 2",
      "1",
      "",
      "1 2 .",
      "1 2 -",
      "1 2 -.",
      "1 2 +",
      "- 1 2 3",
      "1- 2 3",
      "1 2- 3",
      "1..2 3 4",
      "1.2.3 4 5",
      "1 2 3.4.5",
      "1 2 3 4..",
      "1 2 3e5",
      "1 2 3;",
      "1;2;3",
      "1 2 3 x",
      "1 2 3\v",
      "1 2 3\x80",
      "--1 2 3",
      "+-1 2 3",
      "1 2 3 .-",
      // Up to the 64 bytes of the register, the fields where its quarters meet.
      "1 2 " + std::string(60, '7'),
      longest + std::string(64 - longest.size(), ' '),
      std::string(40, ' ') + "1234567.1234567 1 -2",
      "1 2 3" + std::string(59, ' '),
      std::string(61, ' ') + "1 2",
      "1 2 3 " + std::string(58, '0'),
      "1234567.7654321 -7654321.1234567 1111111.2222222 3",
      "0.0000001 -0.0000001 1000000.0000001",
  };
  for (const std::string& text : lines) {
    if (text.size() > 64 || text.empty()) continue;
    ExpectAsTheRule(text);
  }
  double xyz[3];
  ASSERT_TRUE(TSlot("-12.345678 99.123456 3.141593").Wide(xyz));
  EXPECT_EQ(xyz[0], -12.345678);
  EXPECT_EQ(xyz[1], 99.123456);
  EXPECT_EQ(xyz[2], 3.141593);
}

// Each field is its value times 10^8 over 10^8: every count of digits either side of the point,
// the whole numbers up to fifteen digits, gives the division's double.
TEST(WidePlainLine, EveryCountOfDigitsConvertsAsTheDivision) {
  if (!WideLinesRun()) GTEST_SKIP() << "this processor has no AVX-512 with VBMI2";
  std::mt19937_64 random(20261229);
  std::string text;
  for (int whole = 0; whole < 8; ++whole) {
    for (int decimals = 0; decimals < 8; ++decimals) {
      for (int round = 0; round < 4000; ++round) {
        text.clear();
        for (int f = 0; f < 3; ++f) {
          if (f > 0) text += ' ';
          if ((random() & 3) == 0) text += '-';
          // The field's own counts, and the line's others around them.
          const int w = f == 1 ? whole : static_cast<int>(random() % 8);
          const int d = f == 1 ? decimals : static_cast<int>(random() % 8);
          for (int i = 0; i < w; ++i) text += static_cast<char>('0' + random() % 10);
          if (d > 0 || w == 0) text += '.';
          for (int i = 0; i < d || (w == 0 && i == 0); ++i) {
            text += static_cast<char>('0' + random() % 10);
          }
        }
        ExpectAsTheRule(text);
        if (testing::Test::HasFatalFailure()) return;
      }
    }
  }
}

TEST(WidePlainLine, RandomLinesAreJudgedAndConvertedAsTheRule) {
  if (!WideLinesRun()) GTEST_SKIP() << "this processor has no AVX-512 with VBMI2";
  std::mt19937 random(20261228);
  static const std::string Near = "0123456789.-+ \t,;eEx\x7f\x80";
  std::uniform_int_distribution<std::size_t> near(0, Near.size() - 1);
  std::uniform_int_distribution<int> fields(1, 6);
  std::uniform_int_distribution<int> most(1, 9);
  std::uniform_int_distribution<int> kind(0, 5);
  int taken = 0;
  for (int round = 0; round < 300000; ++round) {
    std::string text;
    const int count = fields(random);
    for (int f = 0; f < count; ++f) {
      if (f > 0 || kind(random) == 0)
        text += kind(random) == 0 ? "\t" : kind(random) == 0 ? " , " : " ";
      text += test_support::RandomNumber(random, most(random));
    }
    if (kind(random) < 2) {
      std::uniform_int_distribution<std::size_t> at(0, text.size() - 1);
      text[at(random)] = Near[near(random)];
    }
    if (text.size() > 64) continue;
    TSlot slot(text);
    double xyz[3];
    taken += slot.ByFieldMasks(xyz) ? 1 : 0;
    ExpectAsTheRule(text);
    if (testing::Test::HasFatalFailure()) return;
  }
  // Most lines are taken, and the broken ones are not.
  EXPECT_GT(taken, 50000);
  EXPECT_LT(taken, 250000);
}

}  // namespace
}  // namespace lumivex
