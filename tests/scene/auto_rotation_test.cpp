// The rule of the automatic rotations: for each state of the timers and panels and each event,
// the flags after it.
#include "scene/auto_rotation.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace lumivex {
namespace {

using TKind = TAutoRotationEvent::TKind;

// Seven characters in the order XYZ, X-, X+, Y-, Y+, Z-, Z+: '1' on, '.' off.
TAutoFlags Flags(std::string_view text) {
  TAutoFlags flags{};
  for (std::size_t i = 0; i < flags.size(); ++i) flags[i] = text.at(i) == '1';
  return flags;
}

std::string Text(const TAutoFlags& flags) {
  std::string text;
  for (bool on : flags) text += on ? '1' : '.';
  return text;
}

TAutoRotationEvent Toggle(TAutoAxis axis) { return TAutoRotationEvent::Toggle(axis); }
TAutoRotationEvent Of(TKind kind) { return TAutoRotationEvent::Of(kind); }

struct TCase {
  const char* Name;
  const char* TimersBefore;
  const char* PanelsBefore;
  TAutoRotationEvent Event;
  const char* TimersAfter;
  const char* PanelsAfter;
};

//                     XYZ X- X+ Y- Y+ Z- Z+
const TCase Cases[] = {
    // A single-axis panel: starts its rotation alone, or stops all when its own runs.
    {"AxisStartsFromIdle", ".......", ".......", Toggle(TAutoAxis::XMoins), ".1.....", ".1....."},
    {"AxisStopsItself", ".1.....", ".1.....", Toggle(TAutoAxis::XMoins), ".......", "......."},
    {"AxisReplacesAnother", ".1.....", ".1.....", Toggle(TAutoAxis::ZPlus), "......1", "......1"},
    {"AxisStopsTheCombined", "1......", "1......", Toggle(TAutoAxis::YPlus), "....1..", "....1.."},
    {"AxisOwnRunningStopsEveryTimer", "1....11", ".....1.", Toggle(TAutoAxis::ZMoins), ".......",
     "......."},
    {"AxisStartsAloneAmongSeveral", "1....11", ".....1.", Toggle(TAutoAxis::XPlus), "..1....",
     "..1...."},
    // Its timer decides, not its panel's colour.
    {"AxisTimerOnPanelCreamStops", "...1...", ".......", Toggle(TAutoAxis::YMoins), ".......",
     "......."},
    {"AxisPanelLimeTimerOffStarts", ".......", "...1...", Toggle(TAutoAxis::YMoins), "...1...",
     "...1..."},
    // No axis outside X- .. Z+: nothing moves.
    {"AxisZeroIgnored", "1.1....", ".1.....", Toggle(static_cast<TAutoAxis>(0)), "1.1....",
     ".1....."},
    {"AxisSevenIgnored", "1.1....", ".1.....", Toggle(static_cast<TAutoAxis>(7)), "1.1....",
     ".1....."},

    // The combined panel: stopping switches off its own timer only.
    {"CombinedStartsFromIdle", ".......", ".......", Of(TKind::ToggleXYZ), "1......", "1......"},
    {"CombinedStopsItself", "1......", "1......", Of(TKind::ToggleXYZ), ".......", "......."},
    {"CombinedStopLeavesOtherTimers", "1.1...1", "1.1....", Of(TKind::ToggleXYZ), "..1...1",
     "......."},
    {"CombinedReplacesAnAxis", "....1..", "....1..", Of(TKind::ToggleXYZ), "1......", "1......"},
    {"CombinedPanelLimeTimerOffStarts", ".......", "1......", Of(TKind::ToggleXYZ), "1......",
     "1......"},

    // What stops everything: a turn by hand, a drag, the controls going off (every load).
    {"TurnByHandStopsAll", "1.1....", "1....1.", Of(TKind::TurnByHand), ".......", "......."},
    {"TurnByHandWhenIdle", ".......", ".......", Of(TKind::TurnByHand), ".......", "......."},
    {"DragStopsAll", ".....1.", ".....1.", Of(TKind::DragStarted), ".......", "......."},
    {"ControlsOffStopAll", "1111111", "1111111", Of(TKind::ControlsDisabled), ".......", "......."},
    // The controls back on restart nothing and change nothing.
    {"ControlsOnRestartNothing", ".......", ".......", Of(TKind::ControlsEnabled), ".......",
     "......."},
    {"ControlsOnLeaveAsIs", "..1...1", "1.1....", Of(TKind::ControlsEnabled), "..1...1", "1.1...."},

    // Escape: the click on the first running rotation's panel.
    {"EscapeWhenIdle", ".......", "...1...", Of(TKind::StopRunning), ".......", "...1..."},
    {"EscapeStopsAnAxis", "..1....", "..1....", Of(TKind::StopRunning), ".......", "......."},
    {"EscapeStopsTheCombined", "1......", "1......", Of(TKind::StopRunning), ".......", "......."},
    {"EscapeClicksTheCombinedFirst", "1.....1", "1......", Of(TKind::StopRunning), "......1",
     "......."},
    {"EscapeOnAnAxisStopsAll", "...1..1", "...1...", Of(TKind::StopRunning), ".......", "......."},

    // The close stops the combined timer only and leaves every panel.
    {"CloseStopsTheCombined", "1......", "1......", Of(TKind::Close), ".......", "1......"},
    {"CloseLeavesAnAxis", ".1.....", ".1.....", Of(TKind::Close), ".1.....", ".1....."},
    {"CloseLeavesOtherTimers", "1...1..", "....1..", Of(TKind::Close), "....1..", "....1.."},
};

TEST(AutoRotation, EachEventGivesTheFlagsOfItsRule) {
  for (const TCase& c : Cases) {
    const TAutoRotation before{Flags(c.TimersBefore), Flags(c.PanelsBefore)};
    const TAutoRotation after = before.After(c.Event);
    EXPECT_EQ(Text(after.Timers), c.TimersAfter) << c.Name << ": timers";
    EXPECT_EQ(Text(after.Panels), c.PanelsAfter) << c.Name << ": panels";
  }
}

// From any state the window can be in through these events alone, every event leaves at most
// one rotation running, and a running one with exactly its panel lime.
TEST(AutoRotation, EveryEventKeepsAtMostOneRotationWithItsPanelLime) {
  std::vector<TAutoRotation> states{{}};
  for (std::size_t k = 0; k < AutoRotationCount; ++k) {
    TAutoFlags one{};
    one[k] = true;
    states.push_back({one, one});
  }
  states.push_back({{}, Flags("1......")});  // the combined panel left lime by a close
  std::vector<TAutoRotationEvent> events;
  for (int axis = 1; axis <= 6; ++axis) events.push_back(Toggle(static_cast<TAutoAxis>(axis)));
  for (TKind kind :
       {TKind::ToggleXYZ, TKind::TurnByHand, TKind::DragStarted, TKind::ControlsDisabled,
        TKind::ControlsEnabled, TKind::StopRunning, TKind::Close})
    events.push_back(Of(kind));
  for (const TAutoRotation& state : states)
    for (const TAutoRotationEvent& event : events) {
      const TAutoRotation after = state.After(event);
      const auto running = RunningAutoRotation(after.Timers);
      int timersOn = 0;
      for (bool on : after.Timers) timersOn += on ? 1 : 0;
      SCOPED_TRACE(Text(state.Timers) + " " + Text(state.Panels) + " event " +
                   std::to_string(static_cast<int>(event.Kind)) + "/" +
                   std::to_string(static_cast<int>(event.Axis)));
      EXPECT_LE(timersOn, 1);
      if (running) {
        EXPECT_EQ(Text(after.Panels), Text(after.Timers));
      }
    }
}

TEST(RunningAutoRotation, IsTheFirstTimerOn) {
  struct TRow {
    const char* Timers;
    std::optional<std::size_t> Running;
  };
  const TRow rows[] = {
      {".......", std::nullopt},
      {"1......", 0},
      {"...1...", 3},
      {"......1", 6},
      {"1.....1", 0},
      {".....11", 5},
  };
  for (const TRow& r : rows) EXPECT_EQ(RunningAutoRotation(Flags(r.Timers)), r.Running) << r.Timers;
}

}  // namespace
}  // namespace lumivex
