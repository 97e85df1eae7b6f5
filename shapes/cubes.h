// One hundred small wire-frame cubes scattered at random about the origin, drawn from one
// MT19937 generator that is seeded with 0 once per run and owned by the caller.
#pragma once

#include <cstdint>
#include <random>

#include "scene/scene_state.h"

namespace lumivex {

// The generator as the window holds it: std::mt19937 seeded with 0 (the standard single-word
// seeding; note that a default-constructed one is seeded with 5489).
inline std::mt19937 MakeCubeGenerator() { return std::mt19937(0u); }

// One draw g: (g * n) >> 32 in 64 bits.
std::int32_t RandomInt32(std::mt19937& generator, std::uint32_t n);
// Two draws g1 then g2: (g2 * 2^32 + g1) with bit 63 cleared, mod n; 0 when n is 0.
std::int64_t RandomInt64(std::mt19937& generator, std::uint64_t n);

inline constexpr std::uint32_t CubeCount = 100;

// Replaces the table with 100 cubes of eight corners each (800 points, hues 240, 0, 120, 300 in
// turn, restarting at every call), offsets drawn from the ranges given by MaxX and MaxY; the first
// cube's draws are made and discarded. Sets Zoom 1 and ShapeKind skCubes. Consumes 900 outputs.
void FillCubes(TScene& scene, std::mt19937& generator);

}  // namespace lumivex
