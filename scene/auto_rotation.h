// The rule of the automatic rotations: which of the seven rotations ticks and which of their
// panels is lime, before and after each thing that starts or stops them. At most one rotation
// runs when only these events move them.
//
// Every flag set follows one order: the combined rotation (XYZ), then X-, X+, Y-, Y+, Z-, Z+.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace lumivex {

inline constexpr std::size_t AutoRotationCount = 7;
using TAutoFlags = std::array<bool, AutoRotationCount>;

// The six single-axis rotations, numbered by their position in a flag set (the combined one is
// position 0).
enum class TAutoAxis { XMoins = 1, XPlus, YMoins, YPlus, ZMoins, ZPlus };

// What starts or stops the automatic rotations.
struct TAutoRotationEvent {
  enum class TKind {
    ToggleAxis,        // a click on a single-axis panel
    ToggleXYZ,         // a click on the combined panel
    TurnByHand,        // a one-degree or quarter-turn button
    DragStarted,       // a drag that turns the picture begins
    ControlsDisabled,  // the controls go off, as they do around every load
    ControlsEnabled,   // the controls come back: nothing restarts
    StopRunning,       // Escape at the picture: the click on the running rotation's panel
    Close,             // the window closes
  };
  TKind Kind;
  TAutoAxis Axis = TAutoAxis::XMoins;  // only for ToggleAxis

  static TAutoRotationEvent Toggle(TAutoAxis axis) { return {TKind::ToggleAxis, axis}; }
  static TAutoRotationEvent Of(TKind kind) { return {kind}; }
};

// The position of the running rotation (the first of them, should several run); none when none
// runs.
std::optional<std::size_t> RunningAutoRotation(const TAutoFlags& timers);

struct TAutoRotation {
  TAutoFlags Timers{};  // which rotation ticks
  TAutoFlags Panels{};  // which panel is lime; the others are cream

  // The flags once `event` has happened.
  TAutoRotation After(const TAutoRotationEvent& event) const;

  friend bool operator==(const TAutoRotation&, const TAutoRotation&) = default;
};

}  // namespace lumivex
