// The saturation and luminance commands: each click moves the percentage by one step of 5,
// within guards that keep it on the grid 5, 10, ..., 100 that the start values lie on.
#pragma once

#include <cstdint>

namespace lumivex {

inline constexpr std::int32_t ColourStep = 5;

// The value one "+" click leaves: value + 5, or value itself once it is above 95 (so 100 is the
// top of the grid).
std::int32_t ColourStepUp(std::int32_t value);
// The value one "-" click leaves: value - 5, or value itself once it is 5 or less (so 5 is the
// bottom of the grid and black or grey never comes from these clicks).
std::int32_t ColourStepDown(std::int32_t value);

}  // namespace lumivex
