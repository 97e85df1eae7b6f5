// One hundred small wire-frame cubes scattered at random about the origin, drawn from one
// MT19937 generator that is seeded with 0 once per run and owned by the caller.
//
// The generator is the caller's so that the layouts form one sequence over the whole run: the
// first fill after start-up always gives the same layout, every later fill the next one. Nothing
// but FillCubes draws from it.
#pragma once

#include <array>
#include <cstdint>
#include <random>

#include "scene/scene_state.h"

namespace lumivex {

// The generator as the window holds it: std::mt19937 seeded with 0 (the standard single-word
// seeding; note that a default-constructed one is seeded with 5489).
inline std::mt19937 MakeCubeGenerator() { return std::mt19937(0u); }

// One draw g: (g * n) >> 32 in 64 bits, a value in [0, n) (0 when n is 0). n above 2^31 is taken
// as 2^31 so that the result always fits. RandomInt32(generator, 2) is the top bit of g.
std::int32_t RandomInt32(std::mt19937& generator, std::uint32_t n);
// Two draws g1 then g2: (g2 * 2^32 + g1) with bit 63 cleared, mod n; 0 when n is 0, the two
// draws made all the same.
std::int64_t RandomInt64(std::mt19937& generator, std::uint64_t n);

inline constexpr std::uint32_t CubeCount = 100;
inline constexpr std::uint32_t DrawsPerCube = 9;  // two per magnitude, one per sign

// The base cube, half side 5: corners 1-4 around the face Z = -5, 5-8 around Z = +5 in the same
// sense, corner k + 4 above corner k. The cube renderer joins them in this order.
inline constexpr std::array<TPoint3D, CubeCorners> CubeVertices = {{
    {-5, -5, -5, 0},
    {-5, 5, -5, 0},
    {5, 5, -5, 0},
    {5, -5, -5, 0},
    {-5, -5, 5, 0},
    {-5, 5, 5, 0},
    {5, 5, 5, 0},
    {5, -5, 5, 0},
}};
// Blue, red, green, magenta, used in turn from the first cube of every fill.
inline constexpr std::array<std::int32_t, 4> CubeHues = {240, 0, 120, 300};

// The largest offsets, exclusive, on each axis: round(MaxX / 4), round(MaxY / 3), round(MaxY / 4)
// with halves to even; 0 for an image too small (or with negative bounds).
struct TCubeRanges {
  std::uint64_t X;
  std::uint64_t Y;
  std::uint64_t Z;
};
TCubeRanges CubeRanges(const TScene& scene);

// Replaces the table with 100 cubes of eight corners each (800 points, hues 240, 0, 120, 300 in
// turn, restarting at every call), offsets drawn from the ranges given by MaxX and MaxY; the first
// cube's draws are made and discarded, so it sits at the origin. Sets Zoom 1 and ShapeKind
// skCubes; entries above 800 keep what they held. Consumes exactly 900 outputs. The tables are
// first of MaxPoints entries, as for a curve (shapes/curves.h).
void FillCubes(TScene& scene, std::mt19937& generator);

}  // namespace lumivex
