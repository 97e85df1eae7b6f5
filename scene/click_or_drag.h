// What a press, the moves and the release of the left button over the picture amount to: a
// click, which picks a point, or a drag, which turns the set.
//
// Positions are the pointer's pixels in the picture, +x to the right and +y downwards. A drag
// turns nothing until the pointer has gone more than ClickSlack pixels (straight-line distance)
// from where it was pressed; its first step is then the whole movement from the press, so that
// nothing of it is lost, and each later step the movement since the step before. A press and a
// release with no drag between them, Ctrl held at neither, is a click.
#pragma once

#include <cstdint>

namespace lumivex {

// How far, in pixels, the pointer may move between press and release for a click.
inline constexpr std::int64_t ClickSlack = 2;

struct TPointerPosition {
  std::int64_t X = 0;
  std::int64_t Y = 0;
  bool operator==(const TPointerPosition&) const = default;
};

// The movement a drag turns the set by now; zero while it is not (yet) a drag.
struct TDragStep {
  std::int64_t Dx = 0;
  std::int64_t Dy = 0;
  bool Empty() const { return Dx == 0 && Dy == 0; }
  bool operator==(const TDragStep&) const = default;
};

// What the release ends: a click at the release's position, or the last step of a drag (perhaps
// empty, and for a press that never became a drag nothing at all).
struct TRelease {
  bool Click = false;
  TDragStep Step;
  bool operator==(const TRelease&) const = default;
};

class TClickOrDrag {
 public:
  // The left button goes down at `at`, with Ctrl held or not. A press while one is under way
  // starts afresh.
  void Press(TPointerPosition at, bool ctrl);
  // The pointer moves to `at` with the button held; nothing without a press.
  TDragStep Move(TPointerPosition at);
  // The button comes up at `at`, with Ctrl held or not; the gesture is over. Nothing without a
  // press.
  TRelease Release(TPointerPosition at, bool ctrl);

  bool Pressed() const { return pressed_; }
  bool Dragging() const { return dragging_; }

 private:
  bool pressed_ = false;
  bool dragging_ = false;
  bool ctrl_ = false;
  TPointerPosition press_;
  TPointerPosition last_;  // where the drag's last step ended
};

}  // namespace lumivex
