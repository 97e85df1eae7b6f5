/*
 * Checks RowMatches and RowMatchesOneByOne against a plain 64-bit reference in which bit j of the
 * mask stands for row j. Both get the same full runs and ranges, and the one-by-one form also gets
 * shorter runs.
 */
#include "render/row_matches.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace lumivex {
namespace {

constexpr std::int32_t Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Int32Max = std::numeric_limits<std::int32_t>::max();

// What a run of rows should give, worked out in 64 bits.
std::uint64_t Expected(const std::vector<std::int32_t>& rows, std::int32_t first,
                       std::uint32_t span) {
  std::uint64_t mask = 0;
  for (std::size_t j = 0; j < rows.size(); ++j) {
    // Widened before subtracting: 2147483647 - (-2000000000) = 4147483647 would overflow 32 bits.
    const std::int64_t offset = std::int64_t{rows[j]} - first;
    // The range is half-open, so a span of 0 matches nothing; the shift needs j below 64.
    if (offset >= 0 && offset < std::int64_t{span}) mask |= std::uint64_t{1} << j;
  }
  return mask;
}

TEST(RowMatches, FindsTheRowsOfARangeWhateverTheirValues) {
  std::mt19937 random(17);
  std::uniform_int_distribution<std::int32_t> near(-12, 60);
  const std::int32_t far[] = {Int32Min, Int32Max, Int32Min + 5, -1000000, 1000000};
  struct TRange {
    std::int32_t First;
    std::uint32_t Span;
  };
  // The ends matter: {Int32Min, 5} stops just short of the far value Int32Min + 5, and Int32Max -
  // 2 plus 3 passes the largest 32-bit value.
  const TRange ranges[] = {{-3, 9},
                           {0, 1},
                           {37, 46},
                           {-3, 0},
                           {Int32Min, 5},
                           {Int32Max - 2, 3},
                           {-2000000000, 2147483647u}};
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<std::int32_t> rows(RowMatchRun);
    for (std::size_t j = 0; j < rows.size(); ++j) {
      // Slots 3, 10, 17 and so on take extremes, shifted by the trial so each slot meets all five.
      rows[j] = j % 7 == 3 ? far[(j + trial) % 5] : near(random);
    }
    for (const TRange& r : ranges) {
      SCOPED_TRACE(testing::Message() << "[" << r.First << ", +" << r.Span << ") trial " << trial);
      const std::uint64_t expected = Expected(rows, r.First, r.Span);
      EXPECT_EQ(RowMatches(rows.data(), r.First, r.Span), expected);
      EXPECT_EQ(RowMatchesOneByOne(rows.data(), RowMatchRun, r.First, r.Span), expected);
      // Lengths run from 0 to 63, and an empty run must give an empty mask.
      const std::vector<std::int32_t> head(rows.begin(), rows.begin() + trial % 64);
      EXPECT_EQ(
          RowMatchesOneByOne(head.data(), static_cast<std::uint32_t>(head.size()), r.First, r.Span),
          Expected(head, r.First, r.Span));
    }
  }
}

}  // namespace
}  // namespace lumivex
