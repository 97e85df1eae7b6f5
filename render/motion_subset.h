// What a drawing of a big table shows while the set moves: every s-th point, so that a turn by
// hand or the automatic rotation keeps up with the screen, and every point again once it stops.
//
// The window times each whole drawing (every point in use drawn) and, while the set moves and
// that drawing took longer than one frame of the screen, asks for a budget B through
// TDrawOptions::MotionBudget; the drawing then shows the points of indices 0, s, 2s, ... with
// s = MotionStride(N, B). Tables of MaxPoints points and fewer are always drawn whole.
#pragma once

#include <cstdint>

#include "scene/scene_state.h"

namespace lumivex {

// No budget is smaller: a moving picture shows at least as many points as a shape has.
inline constexpr std::uint32_t MinMotionBudget = MaxPoints;

// The number of points one frame's time draws, judged by the last whole drawing, which drew
// `pointsDrawn` points in `drawSeconds`: floor(pointsDrawn * frameSeconds / drawSeconds), the
// quotient taken in doubles, and never below MinMotionBudget. A quotient past the 32-bit range (a
// drawing that took no time) gives UINT32_MAX; one that is no number or negative (no time,
// nothing drawn, a frame or a drawing of negative length) gives MinMotionBudget.
std::uint32_t MotionBudget(std::uint32_t pointsDrawn, double drawSeconds, double frameSeconds);

// ceil(pointCount / budget), at least 1: the step between the indices a drawing in motion draws.
// A budget of 0 means every point (1); a budget below MinMotionBudget counts as MinMotionBudget.
std::uint32_t MotionStride(std::uint32_t pointCount, std::uint32_t budget);

// The table entries a drawing reads: 0, Stride, 2 Stride, ... below Count.
struct TPointSubset {
  std::uint32_t Count = 0;   // the entries in use
  std::uint32_t Stride = 1;  // at least 1
  // How many entries that is, and the last of them (with at least one).
  std::uint32_t Drawn() const { return Count == 0 ? 0 : (Count - 1) / Stride + 1; }
  std::uint32_t Last() const { return (Drawn() - 1) * Stride; }
};

}  // namespace lumivex
