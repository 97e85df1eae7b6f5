#include "scene/auto_rotation.h"

namespace lumivex {
namespace {

constexpr std::size_t CombinedPosition = 0;

TAutoFlags OnlyOn(std::size_t position) {
  TAutoFlags flags{};
  flags[position] = true;
  return flags;
}

bool IsSingleAxis(TAutoAxis axis) {
  const auto position = static_cast<int>(axis);
  return position >= 1 && position < static_cast<int>(AutoRotationCount);
}

// A second click on the running axis stops every rotation; a click on another starts it alone.
TAutoRotation ToggleAxis(const TAutoRotation& state, TAutoAxis axis) {
  if (!IsSingleAxis(axis)) return state;
  const auto position = static_cast<std::size_t>(axis);
  if (state.Timers[position]) return {};
  return {OnlyOn(position), OnlyOn(position)};
}

// Stopping the combined rotation stops that timer alone; starting it stops any other.
TAutoRotation ToggleCombined(const TAutoRotation& state) {
  if (!state.Timers[CombinedPosition]) return {OnlyOn(CombinedPosition), OnlyOn(CombinedPosition)};
  TAutoRotation after{state.Timers, {}};
  after.Timers[CombinedPosition] = false;
  return after;
}

TAutoRotation StopRunning(const TAutoRotation& state) {
  const std::optional<std::size_t> running = RunningAutoRotation(state.Timers);
  if (!running) return state;
  if (*running == CombinedPosition) return ToggleCombined(state);
  return ToggleAxis(state, static_cast<TAutoAxis>(*running));
}

// The window's close stops the combined rotation only and leaves the panels as they are.
TAutoRotation Close(const TAutoRotation& state) {
  TAutoRotation after = state;
  after.Timers[CombinedPosition] = false;
  return after;
}

}  // namespace

std::optional<std::size_t> RunningAutoRotation(const TAutoFlags& timers) {
  for (std::size_t i = 0; i < timers.size(); ++i)
    if (timers[i]) return i;
  return std::nullopt;
}

TAutoRotation TAutoRotation::After(const TAutoRotationEvent& event) const {
  using TKind = TAutoRotationEvent::TKind;
  switch (event.Kind) {
    case TKind::ToggleAxis: return ToggleAxis(*this, event.Axis);
    case TKind::ToggleXYZ: return ToggleCombined(*this);
    case TKind::TurnByHand:
    case TKind::DragStarted:
    case TKind::ControlsDisabled: return {};
    case TKind::ControlsEnabled: return *this;
    case TKind::StopRunning: return StopRunning(*this);
    case TKind::Close: return Close(*this);
  }
  return *this;
}

}  // namespace lumivex
