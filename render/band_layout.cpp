/*
 * Divides the rows of a picture into consecutive bands, of nearly equal height or nearly equal
 * weight. Both ways make a list of start rows that never falls, from 0 to the height, and the
 * constructor turns it into bands and a table giving the band of each row.
 */
#include "render/band_layout.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "scene/int128.h"

namespace lumivex {

TBandLayout::TBandLayout(std::vector<std::int32_t> starts)
    : starts_(std::move(starts)), bandOfRow_(static_cast<std::size_t>(starts_.back())) {
  // Equal neighbours are an empty band; dropping them can leave fewer bands than were asked for.
  starts_.erase(std::unique(starts_.begin(), starts_.end()), starts_.end());
  for (std::uint32_t band = 0; band < Bands(); ++band) {
    std::fill(bandOfRow_.begin() + starts_[band], bandOfRow_.begin() + starts_[band + 1], band);
  }
}

std::uint32_t TBandLayout::MostBandsReached(std::int32_t rows) const {
  const auto height = static_cast<std::int32_t>(bandOfRow_.size());
  std::uint32_t most = 1;
  for (std::int32_t row = 0; row < height; ++row) {
    const std::int32_t last = std::min(row + rows - 1, height - 1);
    most = std::max(most, BandOf(last) - BandOf(row) + 1);
  }
  return most;
}

TBandLayout TBandLayout::Even(std::int32_t height, std::uint32_t bands) {
  std::vector<std::int32_t> starts(std::size_t{bands} + 1);
  for (std::uint32_t k = 0; k <= bands; ++k) {
    // Multiplied in 64 bits, then divided: height 10 in 3 bands gives starts 0, 3, 6, 10.
    starts[k] = static_cast<std::int32_t>(static_cast<std::uint64_t>(height) * k / bands);
  }
  return TBandLayout(std::move(starts));
}

TBandLayout TBandLayout::Balanced(const std::vector<std::uint32_t>& rowWeights,
                                  std::uint32_t bands) {
  const auto height = static_cast<std::int32_t>(rowWeights.size());
  const std::uint64_t total =
      std::accumulate(rowWeights.begin(), rowWeights.end(), std::uint64_t{0});
  if (total == 0) return Even(height, bands);
  // Starts the loop does not reach stay at the height, as empty bands.
  std::vector<std::int32_t> starts(std::size_t{bands} + 1, height);
  starts[0] = 0;
  // before: the weight of the rows above `row`; band k starts where before * bands >= k * total.
  std::uint64_t before = 0;
  std::uint32_t band = 1;
  // One heavy row can pass several shares: with weights 1, 9, 1, 1 and 3 bands, `before` is 10 at
  // row 2, and 30 passes both 12 and 24, so two bands start there and one is dropped.
  for (std::int32_t row = 0; row < height && band < bands; ++row) {
    while (band < bands && TUint128{before} * bands >= TUint128{band} * total) starts[band++] = row;
    before += rowWeights[static_cast<std::size_t>(row)];
  }
  return TBandLayout(std::move(starts));
}

}  // namespace lumivex
