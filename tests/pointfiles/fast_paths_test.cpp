// The quick ways of the readers against their plain counterparts, on many random texts: the
// byte-mask judgement of plain lines against the full line rule, the quick rule of "x y z" files
// (its judgement, and its conversion of plain lines from their field masks) against the rule of
// any columns, plain lines under any columns judged on their field masks against the full rule,
// the short-decimal conversion against from_chars, and the vector instructions chosen at run
// time (the classification of whole groups of bytes, the conversion of x y z side by side)
// against the baseline ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "pointfiles/byte_kinds.h"
#include "pointfiles/numbers.h"
#include "pointfiles/plain_fields.h"
#include "pointfiles/plain_xyz_values.h"
#include "pointfiles/text_columns.h"
#include "pointfiles/text_formats.h"
#include "tests/pointfiles/text_fixtures.h"

namespace lumivex {
namespace {

// A line as the scanner hands it out: its end byte, then room for whole-word loads.
class TLineBuffer {
 public:
  explicit TLineBuffer(const std::string& text) : Bytes(text.size() + 80, '\0') {
    std::copy(text.begin(), text.end(), Bytes.begin());
    Bytes[text.size()] = '\n';
    Line.Begin = Bytes.data();
    Line.End = Bytes.data() + text.size();
  }
  TLine Line;

 private:
  std::vector<char> Bytes;
};

std::string RandomLine(std::mt19937& random) {
  static const std::string Alphabet = "0123456789012345678901234567890123456789..--+ ,\t eE;x";
  std::uniform_int_distribution<int> length(0, 72);
  std::uniform_int_distribution<std::size_t> pick(0, Alphabet.size() - 1);
  std::string line(static_cast<std::size_t>(length(random)), ' ');
  for (char& c : line) c = Alphabet[pick(random)];
  return line;
}

TEST(FastPaths, PlainLineJudgementAgreesWithTheFullRule) {
  std::mt19937 random(20240611);
  int plain = 0;
  for (int i = 0; i < 300000; ++i) {
    const std::string text = RandomLine(random);
    TLineBuffer quick(text);
    TLineBuffer full(text);
    double values[3];
    // Without values the rule may take the quick judgement; the rule of columns with values
    // never does.
    ASSERT_EQ(XyzLinePoint(quick.Line, nullptr),
              ColumnsLinePoint(full.Line, TTextColumns(), values, nullptr))
        << "[" << text << "]";
    TLineBuffer ply(text);
    for (int fields = 1; fields <= 4; ++fields) {
      if (!PlainNumberFields(ply.Line, false, fields, false)) continue;
      ++plain;
      // Exactly that many fields between blanks, each a whole finite number.
      int seen = 0;
      for (const char* p = ply.Line.Begin; p != ply.Line.End;) {
        if (*p == ' ' || *p == '\t') {
          ++p;
          continue;
        }
        const TNumberText number = ScanNumber(p, false);
        ASSERT_TRUE(number.End != nullptr && number.Finite) << "[" << text << "]";
        ASSERT_TRUE(number.End == ply.Line.End || *number.End == ' ' || *number.End == '\t')
            << "[" << text << "]";
        p = number.End;
        ++seen;
      }
      ASSERT_EQ(seen, fields) << "[" << text << "]";
    }
  }
  EXPECT_GT(plain, 1000);  // the random lines reach the quick path often enough to mean something
}

// A line of fields that are mostly numbers: what a file of columns holds, with now and then a
// byte that makes the line no plain one.
std::string RandomFieldsLine(std::mt19937& random) {
  static const std::string Separators[] = {" ", "\t", ",", "  ", " ,", ";", " ; "};
  static const std::string Odd = "eE.-+x;";
  std::uniform_int_distribution<int> count(0, 9);
  std::uniform_int_distribution<int> digits(0, 4);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<std::size_t> separator(0, std::size(Separators) - 1);
  std::uniform_int_distribution<std::size_t> odd(0, Odd.size() - 1);
  std::string line = percent(random) < 20 ? " " : "";
  for (int field = count(random); field > 0; --field) {
    if (percent(random) < 15) line += percent(random) < 50 ? "-" : "+";
    for (int d = digits(random); d > 0; --d) line += static_cast<char>('0' + digit(random));
    if (percent(random) < 40) line += '.';
    for (int d = digits(random) / 2; d > 0; --d) line += static_cast<char>('0' + digit(random));
    if (percent(random) < 3) line += Odd[odd(random)];
    // Separators other than blanks, tabs and commas now and then, a ";" line rarely.
    const std::size_t s = separator(random);
    line += s < 5 || percent(random) < 5 ? Separators[s % 5] : Separators[s];
  }
  return line;
}

// Columns placed as a line of names can place them.
TTextColumns NamedColumns(std::initializer_list<std::pair<TTextRole, std::uint32_t>> places) {
  TTextColumns columns;
  for (const auto& [role, field] : places) columns.Place(role, field);
  return columns;
}

// Without coordinates wanted (a counting pass), the rule of columns may judge a plain line on its
// field masks; with them it never does. Both must find the same points and the same values in
// the other columns, bit for bit.
TEST(FastPaths, PlainLinesUnderColumnsAgreeWithTheFullRule) {
  std::mt19937 random(20240615);
  const TTextColumns layouts[] = {
      ColumnsOfFieldCount(4),
      ColumnsOfFieldCount(6),
      ColumnsOfFieldCount(7),
      NamedColumns({{TTextRole::Red, 0},
                    {TTextRole::Green, 1},
                    {TTextRole::Blue, 2},
                    {TTextRole::X, 3},
                    {TTextRole::Y, 4},
                    {TTextRole::Z, 5}}),
      NamedColumns({{TTextRole::Y, 0},
                    {TTextRole::Intensity, 1},
                    {TTextRole::X, 2},
                    {TTextRole::Z, 4},
                    {TTextRole::Red, 6},
                    {TTextRole::Green, 7},
                    {TTextRole::Blue, 9}}),
  };
  int quick = 0;
  for (int i = 0; i < 300000; ++i) {
    const std::string text = i % 2 == 0 ? RandomFieldsLine(random) : RandomLine(random);
    for (const TTextColumns& columns : layouts) {
      TLineBuffer judged(text);
      TLineBuffer converted(text);
      TTextValues fromMasks;
      TTextValues fromFields;
      double values[3];
      const bool isPoint = ColumnsLinePoint(judged.Line, columns, nullptr, &fromMasks);
      ASSERT_EQ(isPoint, ColumnsLinePoint(converted.Line, columns, values, &fromFields))
          << "[" << text << "]";
      if (!isPoint) continue;
      quick += PlainNumberFields(judged.Line, true, 1, true) ? 1 : 0;
      ASSERT_EQ(fromMasks.Present, fromFields.Present) << "[" << text << "]";
      ASSERT_EQ(fromMasks.Numbers, fromFields.Numbers) << "[" << text << "]";
      ASSERT_EQ(fromMasks.ColourDecimal, fromFields.ColourDecimal) << "[" << text << "]";
      ASSERT_EQ(std::memcmp(fromMasks.Values, fromFields.Values, sizeof fromMasks.Values), 0)
          << "[" << text << "]";
    }
  }
  EXPECT_GT(quick, 10000);  // plain point lines come often enough to mean something
}

// A file of three columns is read by XyzLinePoint; under any columns with x y z first, the rule
// of columns must find the same points with the same values, bit for bit.
TEST(FastPaths, QuickXyzRuleAgreesWithTheRuleOfColumns) {
  std::mt19937 random(20240613);
  const TTextColumns layouts[] = {ColumnsOfFieldCount(3), ColumnsOfFieldCount(4),
                                  ColumnsOfFieldCount(6), ColumnsOfFieldCount(7)};
  int points = 0;
  for (int i = 0; i < 300000; ++i) {
    const std::string text = RandomLine(random);
    // Some lines as the start of a longer one, whose rest may hold a ";".
    const bool truncated = i % 4 == 0;
    const bool restHasSemicolon = truncated && i % 8 == 0;
    const auto cut = [&](TLineBuffer& buffer) {
      buffer.Line.Truncated = truncated;
      buffer.Line.RestHasSemicolon = restHasSemicolon;
    };
    TLineBuffer quick(text);
    cut(quick);
    double expected[3] = {};
    const bool isPoint = XyzLinePoint(quick.Line, expected);
    points += isPoint ? 1 : 0;
    for (const TTextColumns& columns : layouts) {
      TLineBuffer full(text);
      cut(full);
      double values[3] = {};
      TTextValues extras;
      ASSERT_EQ(ColumnsLinePoint(full.Line, columns, values, &extras), isPoint)
          << "[" << text << "]";
      if (isPoint) {
        ASSERT_EQ(std::memcmp(values, expected, sizeof values), 0) << "[" << text << "]";
      }
    }
  }
  EXPECT_GT(points, 1000);  // enough of the random lines are points to mean something
}

TEST(FastPaths, ShortDecimalsConvertAsFromChars) {
  std::mt19937 random(20240612);
  std::uniform_int_distribution<int> digits(1, 17);
  std::uniform_int_distribution<int> digit(0, 9);
  for (int i = 0; i < 200000; ++i) {
    std::string text = (i % 2 == 0) ? "-" : "";
    const int count = digits(random);
    const int point = std::uniform_int_distribution<int>(0, count)(random);
    for (int d = 0; d < count; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + digit(random));
    }
    std::string copy = text + " ";
    double expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    const double value = ConvertNumber(copy.data(), copy.data() + text.size());
    ASSERT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << text;
  }
}

bool operator==(const TByteKinds& a, const TByteKinds& b) {
  return a.Ends == b.Ends && a.Digits == b.Digits && a.Points == b.Points && a.Signs == b.Signs &&
         a.Minus == b.Minus && a.Others == b.Others;
}

TEST(FastPaths, GroupsClassifiedAsByTheByteLoop) {
  std::mt19937 random(20241225);
  // The bytes of plain lines, those next to them in the character table, and any byte at all.
  static const std::string Near = "0123456789.-+ \t,\r\n/:*,;eE\x0b\x0c\x1f!";
  std::uniform_int_distribution<std::size_t> near(0, Near.size() - 1);
  std::uniform_int_distribution<int> any(0, 255);
  std::vector<char> bytes(64 * KindsChunk + 64);
  for (int round = 0; round < 2000; ++round) {
    for (char& c : bytes) {
      c = round % 4 == 0 ? static_cast<char>(any(random)) : Near[near(random)];
    }
    const std::size_t groups = 1 + static_cast<std::size_t>(round) % KindsChunk;
    TByteKinds chosen[KindsChunk];
    TByteKinds baseline[KindsChunk];
    TByteKinds plain[KindsChunk];
    ClassifyGroups(bytes.data(), groups, chosen);
    ClassifyGroupsBaseline(bytes.data(), groups, baseline);
    ClassifyGroupsPlainly(bytes.data(), groups, plain);
    for (std::size_t g = 0; g < groups; ++g) {
      ASSERT_TRUE(chosen[g] == plain[g]) << "round " << round << ", group " << g;
      ASSERT_TRUE(baseline[g] == plain[g]) << "round " << round << ", group " << g;
    }
  }
}

// A short number of up to eight digits before and after its point (the conversion of either
// kind gives up past seven), with or without its sign and point.
std::string ShortNumber(std::mt19937& random) { return test_support::RandomNumber(random, 8); }

TEST(FastPaths, XyzConvertedSideBySideAsOneByOne) {
  std::mt19937 random(20241226);
  std::uniform_int_distribution<int> separator(0, 3);
  int converted = 0;
  for (int i = 0; i < 300000; ++i) {
    std::string text;
    for (int f = 0; f < 3; ++f) {
      if (f > 0) text += separator(random) == 0 ? "\t" : separator(random) == 0 ? " , " : " ";
      text += ShortNumber(random);
    }
    if (text.size() > 64) continue;
    std::vector<char> bytes(64 + 80, '\n');
    std::copy(text.begin(), text.end(), bytes.begin());
    const TPlainBytes lineBytes = test_support::PlainBytesOf(bytes.data(), text.size());
    TPlainFields fields;
    ASSERT_TRUE(JudgePlainBytes(lineBytes, fields)) << "[" << text << "]";
    double one[3] = {};
    double side[3] = {};
    const bool expected = ShortPlainXyz(bytes.data(), fields, one);
    ASSERT_EQ(PlainXyzFromFields(bytes.data(), fields, side), expected) << "[" << text << "]";
    if (!expected) continue;
    ++converted;
    for (int f = 0; f < 3; ++f) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(side[f]), std::bit_cast<std::uint64_t>(one[f]))
          << "[" << text << "] field " << f;
    }
  }
  EXPECT_GT(converted, 100000);  // most lines hold short numbers
}

}  // namespace
}  // namespace lumivex
