#include "scene/click_or_drag.h"

#include <cstdlib>

namespace lumivex {
namespace {

// Compared squared, in pixels: a pointer far off the picture still subtracts in 64 bits, and
// past the slack on either axis it is past it whatever the other says.
bool BeyondSlack(TPointerPosition from, TPointerPosition to) {
  const std::int64_t dx = to.X - from.X;
  const std::int64_t dy = to.Y - from.Y;
  if (std::abs(dx) > ClickSlack || std::abs(dy) > ClickSlack) return true;
  return dx * dx + dy * dy > ClickSlack * ClickSlack;
}

}  // namespace

void TClickOrDrag::Press(TPointerPosition at, bool ctrl) {
  pressed_ = true;
  dragging_ = false;
  ctrl_ = ctrl;
  press_ = at;
  last_ = at;
}

TDragStep TClickOrDrag::Move(TPointerPosition at) {
  if (!pressed_) return {};
  if (!dragging_ && !BeyondSlack(press_, at)) return {};
  dragging_ = true;
  const TDragStep step{at.X - last_.X, at.Y - last_.Y};
  last_ = at;
  return step;
}

TRelease TClickOrDrag::Release(TPointerPosition at, bool ctrl) {
  if (!pressed_) return {};
  const TDragStep step = Move(at);
  const bool click = !dragging_ && !ctrl_ && !ctrl;
  pressed_ = false;
  dragging_ = false;
  return {click, step};
}

}  // namespace lumivex
