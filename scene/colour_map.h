// The colour map of the height and intensity modes: viridis, a map that reads in order from dark
// to light and stays readable to most colour-blind eyes and in grey. Its published 256 entries
// (floats 0-1, public domain) are given here as bytes, each rounded to nearest, halves to even.
#pragma once

#include <array>
#include <cstddef>

#include "scene/colour.h"

namespace lumivex {

inline constexpr std::size_t ColourMapSize = 256;

// Entry k for k = 0 (darkest, a deep violet) .. 255 (lightest, a yellow); red in the low byte.
extern const std::array<TColour, ColourMapSize> ColourMap;

}  // namespace lumivex
