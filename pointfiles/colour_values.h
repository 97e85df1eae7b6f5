// A colour channel as a file writes it, to the byte a point keeps: every format's readers go
// through these, so that one value gives one byte whatever the file. Rounding is to nearest,
// halves to even, as everywhere in the system; a value outside the range clamps, NaN is 0.
#pragma once

#include <cstdint>

namespace lumivex {

// A colour written as a fraction of full intensity: round(value * 255), clamped to 0..255.
std::uint8_t ColourByteOfUnit(double value);

// A colour written on the byte's own scale: round(value), clamped to 0..255.
std::uint8_t ColourByteOf255(double value);

// An unsigned integer of a type whose largest value is `largest` (> 0), scaled so that 0 is 0 and
// `largest` is 255: round(value * 255 / largest). A uint8 comes out as it is.
std::uint8_t ColourByteOfUnsigned(std::uint64_t value, std::uint64_t largest);

// A signed integer of a type running from `smallest` to `largest` (smallest < largest), scaled
// so that the type's whole range maps onto 0..255: round((value - smallest) * 255 / (largest -
// smallest)), so -128 of an int8 is 0 and 127 is 255.
std::uint8_t ColourByteOfSigned(std::int64_t value, std::int64_t smallest, std::int64_t largest);

}  // namespace lumivex
