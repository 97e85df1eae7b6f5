// Number syntax and number conversion of one token.
#include "objfile/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

namespace lumivex {
namespace {

TEST(IsNumber, AcceptsOneLeadingSignAndOnePointOnly) {
  const struct {
    const char* Text;
    bool Expected;
  } cases[] = {
      {"-12.5", true},  {".5", true},   {"7.", true},   {"+3", true},   {"-", true},
      {".", true},      {"-.", true},   {"", true},     {"0", true},    {"-0.000001", true},
      {"1.2.3", false}, {"--1", false}, {"1-2", false}, {"+-1", false}, {"1e5", false},
      {"1,5", false},   {" 1", false},  {"1 ", false},  {"e", false},   {"\xC2\xB5", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsNumber(c.Text), c.Expected) << '"' << c.Text << '"';
  }
}

TEST(ParseNumber, GivesTheDecimalValueAndZeroWithoutDigits) {
  const struct {
    const char* Text;
    double Expected;
  } cases[] = {
      {"-12.5", -12.5},
      {".5", 0.5},
      {"7.", 7.0},
      {"+3", 3.0},
      {"5", 5.0},
      {"-.5", -0.5},
      {"-0.000001", -0.000001},
      {"1234567.000000", 1234567.0},
      {"-", 0.0},
      {".", 0.0},
      {"-.", 0.0},
      {"", 0.0},
      {"+", 0.0},
      // Text past the longest convertible prefix is dropped, a second sign included.
      {"1.2.3", 1.2},
      {"12-3", 12.0},
      {"--1", 0.0},
      {"+-1", 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseNumber(c.Text), c.Expected) << '"' << c.Text << '"';
  }
}

TEST(ParseNumber, GivesNegativeZeroOnlyForANegativeNumberThatIsZero) {
  for (const char* text : {"-0", "-0.000", "-.0", "-0."}) {
    EXPECT_TRUE(std::signbit(ParseNumber(text))) << text;
  }
  // Without a digit there is no number to carry the sign: the value is a plain 0.
  for (const char* text : {"0", "-", "-.", "--1", "-+1", "-e"}) {
    EXPECT_FALSE(std::signbit(ParseNumber(text))) << text;
  }
}

TEST(ParseNumber, ConvertsOnlyTheFirst255CharactersOfALongToken) {
  // A fraction whose only non-zero digit sits at a chosen position shows exactly where the cut
  // falls: at 255 characters it still counts, one further on it is dropped.
  const std::string digitAt255 = "0." + std::string(252, '0') + "5";
  const std::string digitAt256 = "0." + std::string(253, '0') + "5";
  ASSERT_EQ(digitAt255.size(), 255u);
  EXPECT_EQ(ParseNumber(digitAt255), 5e-253);
  EXPECT_EQ(ParseNumber(digitAt256), 0.0);
  EXPECT_EQ(ParseNumber("-" + std::string(299, '0') + "7"), -0.0);

  const std::string threeHundredDigits = "1" + std::string(299, '0');
  EXPECT_EQ(ParseNumber(threeHundredDigits), 1e254);
  EXPECT_EQ(ParseNumber("-" + threeHundredDigits + ".5"), -1e253);
}

TEST(ParseNumber, RoundsEveryDecimalCorrectly) {
  // Short decimals take an exact shortcut, long ones the general conversion; both must give
  // the correctly rounded double, which strtod in the "C" locale also gives.
  std::mt19937 random(77);
  std::uniform_int_distribution<int> length(1, 30);
  std::uniform_int_distribution<int> digit(0, 9);
  for (int i = 0; i < 100000; ++i) {
    const int digits = length(random);
    const int point = std::uniform_int_distribution<int>(0, digits)(random);
    std::string text = i % 2 == 1 ? "-" : "";
    for (int k = 0; k <= digits; ++k) {
      text.push_back(k == point ? '.' : static_cast<char>('0' + digit(random)));
    }
    ASSERT_EQ(ParseNumber(text), std::strtod(text.c_str(), nullptr)) << text;
  }
}

}  // namespace
}  // namespace lumivex
