// The horizontal bands a picture is drawn in, each by a thread of its own: consecutive runs of
// rows that cover every row of the picture once, in order. A band may be empty.
#pragma once

#include <cstdint>
#include <vector>

namespace lumivex {

// Rows [First, End) of the picture; empty when First == End.
struct TBandRows {
  std::int32_t First;
  std::int32_t End;
};

class TBandLayout {
 public:
  // `bands` bands of (nearly) equal height: band k holds rows [k H / bands, (k + 1) H / bands)
  // of the `height` rows, so heights differ by one row at most. bands >= 1, height >= 0.
  static TBandLayout Even(std::int32_t height, std::uint32_t bands);
  // `bands` bands that share out `rowWeights` (one weight per row of the picture, e.g. how many
  // marks each row holds) as evenly as whole rows allow: band k starts at the first row before
  // which at least k / bands of the total weight lies. With no weight at all, Even.
  static TBandLayout Balanced(const std::vector<std::uint32_t>& rowWeights, std::uint32_t bands);

  std::uint32_t Bands() const { return static_cast<std::uint32_t>(starts_.size() - 1); }
  TBandRows Rows(std::uint32_t band) const { return {starts_[band], starts_[band + 1]}; }

 private:
  explicit TBandLayout(std::vector<std::int32_t> starts) : starts_(std::move(starts)) {}
  std::vector<std::int32_t> starts_;  // bands + 1 rows: the first row of each band, then height
};

}  // namespace lumivex
