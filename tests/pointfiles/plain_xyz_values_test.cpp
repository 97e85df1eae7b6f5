// The conversion of plain "x y z" lines from their field masks, by every way this processor can
// run (line after line with a division, and with vector instructions and a reciprocal corrected by
// its remainder), against strtod on lines of edge cases and random lines, and against the division
// on millions of numbers of every count of decimals; and the classification of byte groups by
// every way this processor can run against the byte loop.
#include "pointfiles/plain_xyz_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "pointfiles/byte_kinds.h"
#include "pointfiles/plain_fields.h"
#include "tests/pointfiles/text_fixtures.h"

namespace lumivex {
namespace {

std::vector<TXyzConversion> ConversionsHere() {
  std::vector<TXyzConversion> here;
  for (const TXyzConversion c : {TXyzConversion::Scalar, TXyzConversion::Avx2}) {
    if (ConversionRuns(c)) here.push_back(c);
  }
  return here;
}

const char* NameOf(TXyzConversion conversion) {
  return conversion == TXyzConversion::Scalar ? "scalar" : "AVX2";
}

// Lines each in a slot of its own, with room after it for the conversions' wide loads, and
// judged as the readers judge them.
class TLineSlots {
 public:
  static constexpr std::size_t Slot = 64 + 96;

  // False when the text is no plain line of at most 64 bytes.
  bool Add(const std::string& text) {
    if (text.empty() || text.size() > 64) return false;
    std::vector<char> slot(Slot, '\n');
    std::copy(text.begin(), text.end(), slot.begin());
    TPlainLine line;
    if (!JudgePlainBytes(test_support::PlainBytesOf(slot.data(), text.size()), line.Fields)) {
      return false;
    }
    Bytes.insert(Bytes.end(), slot.begin(), slot.end());
    Lines.push_back(line);
    Texts.push_back(text);
    return true;
  }

  std::size_t Count() const { return Lines.size(); }

  // x y z of every line by `conversion`, by batches of 64 as the readers hand them over.
  void Convert(TXyzConversion conversion, std::vector<double>& values,
               std::vector<char>& converted) {
    for (std::size_t i = 0; i < Lines.size(); ++i) Lines[i].Begin = Bytes.data() + i * Slot;
    values.assign(3 * Lines.size(), 0.0);
    converted.assign(Lines.size(), 0);
    constexpr std::size_t Batch = 64;
    double xyz[Batch][3];
    bool done[Batch];
    for (std::size_t first = 0; first < Lines.size(); first += Batch) {
      const std::size_t count = std::min(Batch, Lines.size() - first);
      PlainXyzOfLinesBy(conversion, Lines.data() + first, count, xyz, done);
      for (std::size_t i = 0; i < count; ++i) {
        converted[first + i] = done[i] ? 1 : 0;
        for (int f = 0; f < 3; ++f) values[3 * (first + i) + f] = xyz[i][f];
      }
    }
  }

  // The division line after line, the rule every way follows.
  bool ByDivision(std::size_t i, double* xyz) const {
    return ShortPlainXyz(Bytes.data() + i * Slot, Lines[i].Fields, xyz);
  }

  std::vector<char> Bytes;
  std::vector<TPlainLine> Lines;
  std::vector<std::string> Texts;
};

// The first three fields of a line as strtod reads them, the separators blanks, tabs and commas.
std::vector<double> ByStrtod(const std::string& text) {
  std::vector<double> values;
  std::string field;
  for (const char c : text + " ") {
    if (c == ' ' || c == '\t' || c == ',') {
      if (!field.empty()) values.push_back(std::strtod(field.c_str(), nullptr));
      field.clear();
    } else {
      field += c;
    }
  }
  values.resize(3);
  return values;
}

std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// Every way converts a line with at most seven digits either side of each first three fields'
// point, and gives strtod's double to the bit; a longer field leaves the line to the full rule.
void ExpectAsStrtod(TLineSlots& slots, std::size_t first) {
  for (const TXyzConversion conversion : ConversionsHere()) {
    std::vector<double> values;
    std::vector<char> converted;
    slots.Convert(conversion, values, converted);
    for (std::size_t i = first; i < slots.Count(); ++i) {
      const std::string& text = slots.Texts[i];
      double byDivision[3];
      const bool expected = slots.ByDivision(i, byDivision);
      ASSERT_EQ(converted[i] != 0, expected) << NameOf(conversion) << " [" << text << "]";
      if (!expected) continue;
      const std::vector<double> reference = ByStrtod(text);
      for (int f = 0; f < 3; ++f) {
        ASSERT_EQ(Bits(values[3 * i + f]), Bits(reference[f]))
            << NameOf(conversion) << " [" << text << "] field " << f;
        ASSERT_EQ(Bits(values[3 * i + f]), Bits(byDivision[f]))
            << NameOf(conversion) << " [" << text << "] field " << f;
      }
    }
  }
}

TEST(PlainXyzConversion, EdgeLinesConvertAsStrtodByEveryWay) {
  struct TCase {
    const char* Text;
    bool Converted;
  };
  const TCase cases[] = {
      {"-12.345678 99.123456 3.141593", true},
      {"9999999.9999999 -9999999.9999999 +9999999.9999999", true},  // the longest fields
      {"0.0000001 -0.0000001 1000000.0000001", true},
      {"0000007.0000001 -0000000.1000000 00.00", true},  // leading and trailing zeros
      {"-0 -0.0 -.0", true},                             // negative zeros
      {"+0 0. .0", true},
      {"5. .5 -.5", true},
      {"+5. -5. +.5", true},
      {"1 2 3", true},
      {"1234567 7654321 1000000", true},
      {"0.1 0.2 0.3", true},
      {"0.7 0.07 0.0000007", true},
      {"4503599.6273704 9007199.2547409 1125899.9068426", true},
      {"1,2,3", true},
      {"1\t-2\t+3", true},
      {"  1.5   -2.25  3.125  ", true},
      {"1 2 3 4 5 6", true},  // the first three fields only
      {"1.25 2.5 3.75 99999999.5", true},
      {"12345678 1 2", false},    // eight whole digits
      {"1 0.12345678 2", false},  // eight decimals
      {"1 2 -12345678.1", false},
  };
  TLineSlots slots;
  for (const TCase& c : cases) {
    ASSERT_TRUE(slots.Add(c.Text)) << c.Text;
    double xyz[3];
    EXPECT_EQ(slots.ByDivision(slots.Count() - 1, xyz), c.Converted) << c.Text;
  }
  ExpectAsStrtod(slots, 0);
}

using test_support::RandomNumber;

TEST(PlainXyzConversion, RandomLinesConvertAsStrtodByEveryWay) {
  std::mt19937 random(20261225);
  std::uniform_int_distribution<int> separator(0, 3);
  std::uniform_int_distribution<int> six(6, 7);
  TLineSlots slots;
  while (slots.Count() < 60000) {
    std::string text;
    // Mostly the six or seven digits either side of scanners' files, and some of eight.
    const int most = separator(random) == 0 ? 8 : six(random);
    for (int f = 0; f < 3; ++f) {
      if (f > 0) text += separator(random) == 0 ? "\t" : separator(random) == 0 ? " , " : " ";
      text += RandomNumber(random, most);
    }
    slots.Add(text);
  }
  ExpectAsStrtod(slots, 0);
}

// Whole numbers of every count of digits up to fourteen over every power of ten up to 10^7, the
// scale's operands: each way gives the division's double.
TEST(PlainXyzConversion, EveryCountOfDecimalsScalesAsTheDivision) {
  std::mt19937_64 random(20261226);
  for (int decimals = 0; decimals < 8; ++decimals) {
    std::uniform_int_distribution<int> wholeDigits(decimals == 0 ? 1 : 0, 7);
    TLineSlots slots;
    std::string text;
    while (slots.Count() < 400000) {
      text.clear();
      for (int f = 0; f < 3; ++f) {
        if (f > 0) text += ' ';
        if ((random() & 3) == 0) text += '-';
        const int whole = wholeDigits(random);
        for (int i = 0; i < whole; ++i) text += static_cast<char>('0' + random() % 10);
        if (decimals > 0 || whole == 0) text += '.';
        for (int i = 0; i < decimals || (whole == 0 && i == 0); ++i) {
          text += static_cast<char>('0' + random() % 10);
        }
      }
      slots.Add(text);
    }
    for (const TXyzConversion conversion : ConversionsHere()) {
      std::vector<double> values;
      std::vector<char> converted;
      slots.Convert(conversion, values, converted);
      for (std::size_t i = 0; i < slots.Count(); ++i) {
        double byDivision[3];
        ASSERT_TRUE(slots.ByDivision(i, byDivision)) << slots.Texts[i];
        ASSERT_TRUE(converted[i] != 0) << NameOf(conversion) << " [" << slots.Texts[i] << "]";
        for (int f = 0; f < 3; ++f) {
          ASSERT_EQ(Bits(values[3 * i + f]), Bits(byDivision[f]))
              << NameOf(conversion) << " [" << slots.Texts[i] << "] field " << f;
        }
      }
    }
  }
}

bool operator==(const TByteKinds& a, const TByteKinds& b) {
  return a.Ends == b.Ends && a.Digits == b.Digits && a.Points == b.Points && a.Signs == b.Signs &&
         a.Minus == b.Minus && a.Others == b.Others;
}

TEST(ByteKinds, EveryWayClassifiesAsTheByteLoop) {
  std::mt19937 random(20261227);
  static const std::string Near =
      "0123456789.-+ \t,\r\n/:*;eE\x0b\x0c\x1f!\x7f\x80\xad\xae\xb0\xff";
  std::uniform_int_distribution<std::size_t> near(0, Near.size() - 1);
  std::uniform_int_distribution<int> any(0, 255);
  std::vector<char> bytes(64 * KindsChunk + 64);
  for (int round = 0; round < 1000; ++round) {
    for (char& c : bytes) c = round % 3 == 0 ? static_cast<char>(any(random)) : Near[near(random)];
    const std::size_t groups = 1 + static_cast<std::size_t>(round) % KindsChunk;
    TByteKinds plain[KindsChunk];
    ClassifyGroupsPlainly(bytes.data(), groups, plain);
    for (const TKindsClassifier classifier :
         {TKindsClassifier::Baseline, TKindsClassifier::Avx2, TKindsClassifier::Avx512}) {
      if (!ClassifierRuns(classifier)) continue;
      TByteKinds kinds[KindsChunk];
      ClassifyGroupsBy(classifier, bytes.data(), groups, kinds);
      for (std::size_t g = 0; g < groups; ++g) {
        ASSERT_TRUE(kinds[g] == plain[g])
            << "way " << static_cast<int>(classifier) << ", round " << round << ", group " << g;
      }
    }
  }
}

}  // namespace
}  // namespace lumivex
