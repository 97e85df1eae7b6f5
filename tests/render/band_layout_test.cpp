/*
 * Cuts rows into consecutive bands, evenly or by weight, and compares the band starts with lists
 * worked out by hand. Starts turns a layout into such a list and checks on the way that each band
 * ends where the next begins. The last test asks the reverse: which band holds a row, and how many
 * bands a run of rows can touch.
 */
#include "render/band_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace lumivex {
namespace {

// End is one past a band's last row, so n bands give n + 1 numbers. There must be at least one
// band, or Bands() - 1 would wrap.
std::vector<std::int32_t> Starts(const TBandLayout& layout) {
  std::vector<std::int32_t> starts;
  for (std::uint32_t band = 0; band < layout.Bands(); ++band) {
    const TBandRows rows = layout.Rows(band);
    starts.push_back(rows.First);
    if (band + 1 < layout.Bands()) {
      EXPECT_EQ(rows.End, layout.Rows(band + 1).First) << band;
    }
  }
  starts.push_back(layout.Rows(layout.Bands() - 1).End);
  return starts;
}

TEST(BandLayout, EvenBandsDifferByOneRowAtMost) {
  struct TCase {
    std::int32_t Height;
    std::uint32_t Bands;
    std::vector<std::int32_t> Starts;
  };
  // The starts match Height * band / Bands rounded down: 12 rows in 5 give 2.4, 4.8, 7.2 and 9.6,
  // so 2, 4, 7 and 9.
  const TCase cases[] = {
      {600, 1, {0, 600}},
      {600, 4, {0, 150, 300, 450, 600}},
      {12, 5, {0, 2, 4, 7, 9, 12}},
      {3, 3, {0, 1, 2, 3}},
      {2, 4, {0, 1, 2}},  // more bands than rows: one a row
      {1, 3, {0, 1}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Starts(TBandLayout::Even(c.Height, c.Bands)), c.Starts)
        << c.Height << " rows in " << c.Bands;
  }
}

TEST(BandLayout, BalancedBandsShareTheWeightOut) {
  struct TCase {
    std::vector<std::uint32_t> Weights;
    std::uint32_t Bands;
    std::vector<std::int32_t> Starts;
  };
  // With weights 9, 0, 0, 0, 0, 3 and four bands, a share is 3. Row 0 alone fills three shares, so
  // only two bands remain.
  const TCase cases[] = {
      {{1, 1, 1, 1, 1, 1}, 3, {0, 2, 4, 6}},
      {{0, 0, 6, 6, 0, 0}, 2, {0, 3, 6}},     // the weight lies in the middle rows
      {{0, 0, 6, 6, 0, 0}, 4, {0, 3, 4, 6}},  // whole rows only: two would start on row 3
      {{9, 0, 0, 0, 0, 3}, 4, {0, 1, 6}},     // a heavy first row takes three quarters
      {{0, 0, 0, 0, 0, 0}, 3, {0, 2, 4, 6}},  // no weight: even bands
      {{5}, 3, {0, 1}},
      {{4294967295u, 4294967295u, 4294967295u, 4294967295u}, 2, {0, 2, 4}},  // no overflow
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Starts(TBandLayout::Balanced(c.Weights, c.Bands)), c.Starts) << c.Bands << " bands";
  }
}

TEST(BandLayout, KnowsTheBandOfEachRowAndHowManyARunOfRowsReaches) {
  const TBandLayout layout = TBandLayout::Even(12, 6);  // bands of two rows
  for (std::int32_t row = 0; row < 12; ++row) EXPECT_EQ(layout.BandOf(row), std::uint32_t(row / 2));
  EXPECT_EQ(layout.MostBandsReached(1), 1u);
  EXPECT_EQ(layout.MostBandsReached(2), 2u);
  EXPECT_EQ(layout.MostBandsReached(3), 2u);
  // Seven rows from row 1 cover rows 1 to 7, which lie in bands 0 to 3.
  EXPECT_EQ(layout.MostBandsReached(7), 4u);
  EXPECT_EQ(layout.MostBandsReached(40), 6u);
  EXPECT_EQ(TBandLayout::Even(600, 15).MostBandsReached(7), 2u);
}

}  // namespace
}  // namespace lumivex
