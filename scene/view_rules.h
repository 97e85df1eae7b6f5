// The rules of the view commands that the picture takes by hand: the zoom steps of the zoom
// buttons and the plain wheel, the proportional zoom of Ctrl + wheel and Ctrl + "+"/"-", and the
// turn that a drag over the picture gives.
//
// Zooms are pixels per model unit. Drag movements are in screen pixels, +x to the right and +y
// downwards, as the pointer reports them; turns are radians about the axes of geometry.h.
#pragma once

#include <cstdint>

#include "scene/scene_state.h"

namespace lumivex {

inline constexpr double ZoomStep = 1.0;    // what one button click or plain wheel notch adds
inline constexpr double ZoomFactor = 1.1;  // what one proportional notch multiplies by
inline constexpr double ZoomFloor = 0.01;  // no zoom command goes below it

// One "+" click or plain wheel notch up: zoom + 1, never past the largest double (a step that
// would pass it leaves the zoom as it is).
double ZoomStepIn(double zoom);
// One "-" click or plain wheel notch down: zoom - 1 while the zoom is above 1 (strictly), and
// then never less than 0.01 (a fitted 1.004 gives 0.01); at 1 or less the zoom as it is.
double ZoomStepOut(double zoom);
// One proportional notch in: zoom * 1.1, never past the largest double (a notch that would pass
// it leaves the zoom as it is).
double ZoomScaledIn(double zoom);
// One proportional notch out: zoom / 1.1, never below 0.01.
double ZoomScaledOut(double zoom);

// Exactly half a degree of turn for every pixel the pointer is dragged.
inline constexpr double DragDegreesPerPixel = 0.5;

// Pointer movement gathered since the last turn was applied, in pixels. Horizontal movement with
// Shift held turns about Z and is kept apart; vertical movement with Shift held is dropped.
struct TDragMotion {
  std::int64_t Horizontal = 0;  // turns about Y
  std::int64_t Vertical = 0;    // turns about X
  std::int64_t AboutZ = 0;      // horizontal movement made with Shift
  bool Empty() const { return Horizontal == 0 && Vertical == 0 && AboutZ == 0; }
};

// Adds one pointer move of (dx, dy) pixels, made with or without Shift, to the motion.
void AddDragMove(TDragMotion& motion, std::int64_t dx, std::int64_t dy, bool shift);

// The turn of a motion, in radians: pointer right turns as "Y+" does (a negative angle about Y),
// pointer up as "X-" does (a positive angle about X), and with Shift pointer right as "Z+" does
// (a negative angle about Z).
struct TDragTurn {
  double AboutX = 0.0;
  double AboutY = 0.0;
  double AboutZ = 0.0;
};
TDragTurn DragTurn(const TDragMotion& motion);

// Turns the whole table by the turn, through the table rotation the rotation buttons use: about
// Y first, then about X, then about Z; an axis whose angle is zero is not turned. As there, a
// point whose turn about one axis would not be finite is not turned about that axis.
void TurnTableByDrag(TScene& scene, const TDragTurn& turn);

}  // namespace lumivex
