// Coordinates as text with six decimals, written straight into a caller's buffer.
//
// The text is exactly that of FormatFixed(value, 6): the value rounded to six decimals (an exact
// tie goes to the even neighbour), "-" in front of a negative value and of a negative zero, no
// exponent, "." whatever the locale; infinity and NaN as "inf", "-inf", "nan".
#pragma once

#include <cstddef>

namespace lumivex {

// The longest text AppendFixed6 writes: a sign, the 309 integer digits of the largest double,
// the point and six decimals.
inline constexpr std::size_t MaxFixed6Length = 1 + 309 + 1 + 6;

// Writes `value` at `out`, which has room for MaxFixed6Length characters; returns the end of
// the text written.
char* AppendFixed6(char* out, double value);

}  // namespace lumivex
