// The quick ways of the readers against their plain counterparts, on many random texts: the
// byte-mask judgement of plain lines against the full line rule, and the short-decimal
// conversion against from_chars.
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "pointfiles/numbers.h"
#include "pointfiles/text_formats.h"

namespace lumivex {
namespace {

// A line as the scanner hands it out: its end byte, then room for whole-word loads.
class TLineBuffer {
 public:
  explicit TLineBuffer(const std::string& text) : Bytes(text.size() + 80, '\0') {
    std::memcpy(Bytes.data(), text.data(), text.size());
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
    // Without values the rule may take the quick judgement; with them it never does.
    ASSERT_EQ(XyzLinePoint(quick.Line, nullptr), XyzLinePoint(full.Line, values))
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

}  // namespace
}  // namespace lumivex
