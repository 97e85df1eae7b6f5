#include "formula/curve_range.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lumivex {
namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::uint32_t Limit = 1'000'000;

struct TCountCase {
  const char* Name;
  TCurveRange Range;
  std::uint64_t Samples;
};

// floor((to - from) / step) + 1, lowered where the last product passes `to`.
const TCountCase CountCases[] = {
    {"OneSampleWhenFromIsTo", {2.5, 2.5, 0.1}, 1},
    {"WholeStepsReachTheEnd", {0.0, 1.0, 0.25}, 5},
    {"PartStepIsDropped", {0.0, 1.0, 0.3}, 4},
    {"StepLongerThanTheRange", {0.0, 1.0, 5.0}, 1},
    {"NegativeStart", {-1.0, 1.0, 0.5}, 5},
    {"KnotRange", {0.0, 12.566370614359172, 0.001}, 12567},
    {"AstroidRange", {0.0, 37.69911184307752, 0.01}, 3770},
    // 0.7 / 0.1 is 6.999999999999999: the floor gives 7 samples, up to t = 0.6000000000000001.
    {"QuotientJustBelowSeven", {0.0, 0.7, 0.1}, 7},
    // (0.3 - 0) / 0.1 is 2.9999999999999996: the floor gives 3 samples, t = 0, 0.1, 0.2.
    {"QuotientJustBelowAWholeNumber", {0.0, 0.3, 0.1}, 3},
    // 1 / (1/3) is exactly 3, but 3 * 0.333... rounds to 1.0000000000000000: still at the end.
    {"ThirdSteps", {0.0, 1.0, 1.0 / 3.0}, 4},
    // 1.3 / 0.1 is exactly 13 and 13 * 0.1 lands on 1.3: 14 samples.
    {"LastProductLandsOnTheEnd", {0.0, 1.3, 0.1}, 14},
    // 1.7 / 0.1 is exactly 17, but 17 * 0.1 is 1.7000000000000002, past the end: lowered to 17.
    {"LoweredWhenTheLastSamplePassesTheEnd", {0.0, 1.7, 0.1}, 17},
    {"ExactlyTheLimit", {0.0, 999'999.0, 1.0}, Limit},
};

class CountSamplesTest : public ::testing::TestWithParam<TCountCase> {};

TEST_P(CountSamplesTest, CountsBeforeAnyEvaluation) {
  const TCountCase& c = GetParam();
  const TSampleCount count = CountSamples(c.Range, Limit);
  ASSERT_TRUE(count.Accepted()) << count.Refusal;
  EXPECT_EQ(count.Samples, c.Samples);
  // The last sample never lies past the end, and one more step would.
  const double last = c.Range.From + static_cast<double>(count.Samples - 1) * c.Range.Step;
  EXPECT_LE(last, c.Range.To);
  EXPECT_GT(c.Range.From + static_cast<double>(count.Samples) * c.Range.Step, c.Range.To);
}

INSTANTIATE_TEST_SUITE_P(Ranges, CountSamplesTest, ::testing::ValuesIn(CountCases),
                         [](const auto& info) { return std::string(info.param.Name); });

struct TRefusalCase {
  const char* Name;
  TCurveRange Range;
  std::uint32_t Limit;
  TRangeField Field;
  const char* Refusal;
};

const TRefusalCase RefusalCases[] = {
    {"FromNotANumber",
     {NaN, 1.0, 0.1},
     Limit,
     TRangeField::From,
     "« de » doit être un nombre fini."},
    {"FromInfinite",
     {-Inf, 1.0, 0.1},
     Limit,
     TRangeField::From,
     "« de » doit être un nombre fini."},
    {"ToInfinite", {0.0, Inf, 0.1}, Limit, TRangeField::To, "« à » doit être un nombre fini."},
    {"StepNotANumber",
     {0.0, 1.0, NaN},
     Limit,
     TRangeField::Step,
     "« pas » doit être un nombre fini."},
    {"StepZero", {0.0, 1.0, 0.0}, Limit, TRangeField::Step, "Le pas doit être positif."},
    {"StepNegative", {0.0, 1.0, -0.1}, Limit, TRangeField::Step, "Le pas doit être positif."},
    {"ToBeforeFrom",
     {1.0, 0.0, 0.1},
     Limit,
     TRangeField::To,
     "« à » doit être au moins égal à « de »."},
    // The finiteness comes first, then the step, then the order.
    {"NegativeStepBeforeOrder",
     {1.0, 0.0, -1.0},
     Limit,
     TRangeField::Step,
     "Le pas doit être positif."},
    {"OneAboveTheLimit",
     {0.0, 1'000'000.0, 1.0},
     Limit,
     TRangeField::Step,
     "Trop d'échantillons : la table ne peut en tenir que 1\u202F000\u202F000."},
    {"FarAboveTheLimit",
     {0.0, 1.0, 1e-300},
     Limit,
     TRangeField::Step,
     "Trop d'échantillons : la table ne peut en tenir que 1\u202F000\u202F000."},
    // The difference overflows to infinity: no count at all.
    {"DifferencePastTheLargestDouble",
     {-1.7e308, 1.7e308, 1.0},
     Limit,
     TRangeField::Step,
     "Trop d'échantillons : la table ne peut en tenir que 1\u202F000\u202F000."},
    {"NoRoomAtAll", {0.0, 0.0, 1.0}, 0, TRangeField::Step, "Mémoire insuffisante."},
};

class RangeRefusalTest : public ::testing::TestWithParam<TRefusalCase> {};

TEST_P(RangeRefusalTest, RefusesWithItsReasonAndField) {
  const TRefusalCase& c = GetParam();
  const TSampleCount count = CountSamples(c.Range, c.Limit);
  EXPECT_FALSE(count.Accepted());
  EXPECT_EQ(count.Refusal, c.Refusal);
  EXPECT_EQ(count.Field, c.Field);
  EXPECT_EQ(count.Samples, 0u);
}

INSTANTIATE_TEST_SUITE_P(Ranges, RangeRefusalTest, ::testing::ValuesIn(RefusalCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(CountSamples, LoweringByOneCanBringACountBackUnderTheLimit) {
  // 18 before lowering, 17 after, against a limit of 17.
  const TSampleCount count = CountSamples({0.0, 1.7, 0.1}, 17);
  ASSERT_TRUE(count.Accepted()) << count.Refusal;
  EXPECT_EQ(count.Samples, 17u);
}

TEST(ParseRangeNumber, ReadsDecimalNumbersWithPointsOnly) {
  struct TCase {
    const char* Text;
    std::optional<double> Value;
  };
  const TCase cases[] = {
      {"0", 0.0},
      {"  -1.5 ", -1.5},
      {"+4", 4.0},
      {"2e-3", 0.002},
      {".5", 0.5},
      {"1.", 1.0},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"1,5", std::nullopt},
      {"pi", std::nullopt},
      {"1 2", std::nullopt},
      {"++1", std::nullopt},
      {"+-1", std::nullopt},
      {"0x10", std::nullopt},
      {"1e", std::nullopt},
      {"5 m", std::nullopt},
  };
  for (const TCase& c : cases) EXPECT_EQ(ParseRangeNumber(c.Text), c.Value) << c.Text;
  // Read as themselves, so that the count refuses them as not finite.
  EXPECT_TRUE(std::isinf(*ParseRangeNumber("inf")));
  EXPECT_TRUE(std::isnan(*ParseRangeNumber("nan")));
  EXPECT_FALSE(ParseRangeNumber("1e999"));  // out of a double's range
}

}  // namespace
}  // namespace lumivex
