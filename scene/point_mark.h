// The mark of one point for the "1 point" tracer at a chosen point size: a filled square of
// size x size pixels on the point's pixel.
#pragma once

#include <cstdint>

namespace lumivex {

inline constexpr std::int32_t SmallestPointSize = 1;  // one pixel, the tracer as it always was
inline constexpr std::int32_t LargestPointSize = 9;

// The offsets of the square's first and last columns from the point's column, and the same for
// its rows (rows grow downwards): Low <= 0 <= High, High - Low + 1 = size.
struct TMarkSpan {
  std::int32_t Low = 0;
  std::int32_t High = 0;
  bool operator==(const TMarkSpan&) const = default;
};

// The square's span for a point size, clamped to 1..9: an odd size is centred on the point
// (3: [-1, 1]); an even size cannot be, and takes its extra pixel right of and below the point
// (2: [0, 1], 4: [-1, 2]), the side the pixel's own area lies on.
TMarkSpan PointMarkSpan(std::int32_t size);

}  // namespace lumivex
