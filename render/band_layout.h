// The horizontal bands a picture is drawn in, each by a thread of its own: consecutive runs of
// rows that cover every row of the picture once, in order. No band is empty, so a mark that
// spans n rows reaches n bands at most; a layout may thus have fewer bands than were asked for.
#pragma once

#include <cstdint>
#include <vector>

namespace lumivex {

// Rows [First, End) of the picture.
struct TBandRows {
  std::int32_t First;
  std::int32_t End;
};

class TBandLayout {
 public:
  // `bands` bands of (nearly) equal height: band k holds rows [k H / bands, (k + 1) H / bands)
  // of the `height` rows, so heights differ by one row at most; with more bands than rows, one
  // band a row. bands >= 1, height >= 1.
  static TBandLayout Even(std::int32_t height, std::uint32_t bands);
  // At most `bands` bands that share out `rowWeights` (one weight per row of the picture, e.g.
  // how many marks each row holds) as evenly as whole rows allow: band k starts at the first
  // row before which at least k / bands of the total weight lies, and bands that would start on
  // the same row are one. With no weight at all, Even. At least one row.
  static TBandLayout Balanced(const std::vector<std::uint32_t>& rowWeights, std::uint32_t bands);

  std::uint32_t Bands() const { return static_cast<std::uint32_t>(starts_.size() - 1); }
  TBandRows Rows(std::uint32_t band) const { return {starts_[band], starts_[band + 1]}; }
  // The band that holds `row`, 0 <= row < the height.
  std::uint32_t BandOf(std::int32_t row) const { return bandOfRow_[static_cast<std::size_t>(row)]; }
  // The most bands that `rows` consecutive rows of the picture reach (at least 1).
  std::uint32_t MostBandsReached(std::int32_t rows) const;

 private:
  explicit TBandLayout(std::vector<std::int32_t> starts);
  std::vector<std::int32_t> starts_;  // bands + 1 rows: the first row of each band, then height
  std::vector<std::uint32_t> bandOfRow_;
};

}  // namespace lumivex
