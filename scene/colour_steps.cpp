/*
 * Checks the value against a guard before stepping; the result itself is not clamped.
 */
#include "scene/colour_steps.h"

namespace lumivex {
namespace {

constexpr std::int32_t UpperGuard = 95;
constexpr std::int32_t LowerGuard = 5;

}  // namespace

std::int32_t ColourStepUp(std::int32_t value) {
  return value > UpperGuard ? value : value + ColourStep;
}

// Inclusive test, unlike the upper one: 5 stays 5, while 95 still steps to 100.
std::int32_t ColourStepDown(std::int32_t value) {
  return value <= LowerGuard ? value : value - ColourStep;
}

}  // namespace lumivex
