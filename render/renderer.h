// The scene renderer: projects every point in use and draws it with the chosen tracer, in its
// hue colour or black, or draws every eight points as a wire-frame cube.
#pragma once

#include <cstdint>

#include "render/canvas.h"
#include "scene/colour_modes.h"
#include "scene/scene_state.h"

namespace lumivex {

enum TTracerMode : std::int32_t { tmOnePoint = 1, tmFourPoints = 2, tmRectangle = 3 };

// "1 point" if checked, else "4 points" if checked, else "Rectangle".
TTracerMode GetTracerMode(bool onePointChecked, bool fourPointsChecked);

// The window's control states a redraw reads, passed as values.
struct TDrawOptions {
  bool Trace = false;  // keep the old picture: no background, the scene angle stays
  bool Rgb = true;     // hue colours; black otherwise
  TTracerMode Tracer = tmRectangle;
  std::int32_t AngleIndex = 0;  // the angle list's selected index, read by the background
  TColourMode Colours = TColourMode::Hues;  // what the colour of a point is, with Rgb
  // While a table of more than MaxPoints points moves, the points a frame's time draws (B of
  // motion_subset.h): only the points 0, s, 2s, ... are drawn, s = MotionStride(count, B). 0 draws
  // every point; a budget below MinMotionBudget counts as MinMotionBudget. Ignored with Trace,
  // for cubes and for tables of MaxPoints points and fewer.
  std::uint32_t MotionBudget = 0;
  // The horizontal bands the points are drawn in, each on a thread of its own: 0 gives one band
  // per worker thread of the calling task arena past MaxPoints points, sharing out the points,
  // and the sequential drawing up to them; 1 is always the sequential drawing; n draws n bands
  // of (nearly) equal height, whatever the count, at most one per row of the picture. Cubes are
  // always drawn sequentially. The picture, the screen points and the pen are the same whatever
  // the number.
  std::uint32_t Bands = 0;
};

// Half the side of the square tracer, in pixels.
inline constexpr std::int32_t SquareHalfSize = 3;

// Draws the whole table onto `canvas`, first wiping it (DrawBackground, which also takes the
// scene angle from options.AngleIndex) unless options.Trace. A whole drawing writes
// scene.ScreenPoints for every entry in use; a drawing in motion that leaves points out
// (options.MotionBudget, a stride past 1) draws the entries 0, s, 2s, ... and writes no entry,
// every one keeping what it held: a pick reads the entries of a whole drawing, made once the set
// stands. A point is projected as it is shown: with scene.PendingRotation applied first unless
// that is the identity (point_projection.h), then by the view: the oblique projection of the
// scene angle, or with View.Kind Perspective
// ProjectPerspective at the zoom through SetShapeOf(scene)'s eye, the scene angle playing no
// part; a point the perspective does not draw draws nothing (a whole drawing gives it NotDrawn).
// A point at offset (X, Y) lands at column X + CenterX + Pan.X, row MaxY - (Y + CenterY) + Pan.Y,
// computed in 64 bits. Points: tmOnePoint sets that pixel, or with View.PointSize past 1 the
// filled square of PointMarkSpan in the point's colour; tmFourPoints its four neighbours below,
// left, right and above (rows count down), not the pixel itself; tmRectangle a 7 x 7 square
// outlined in the colour and filled white. With View.HideHidden every pixel of a mark takes the
// depth of its point as shown (after the pending rotation, in both views) and is written only
// where no nearer point was drawn this drawing: the nearest point is seen, and at equal depths
// the later in table order, so equal depths draw as without the test. The depths are
// scene.Depths, sized to the canvas and cleared at every drawing, tracing included.
// Cubes: every complete group of eight points is one cube in the colour of its eighth point,
// twelve edges drawn as lines, without the depth test; an edge with a corner the view does not
// draw is left out; a trailing group of fewer than eight draws nothing.
// The colour is black when !options.Rgb; otherwise, by options.Colours, the hue under
// scene.Saturation and scene.Luminance, the point's own Red, Green and Blue, or the colour map's
// entry of its Shade. A cube takes the colour of its eighth point.
// Points and cube edges off the image draw nothing. The guides follow (DrawGuides, guides.h).
// Afterwards the pen holds the last colour set: a square's point not drawn in perspective sets
// none. With the view at its defaults and no pan, the picture is the one it always was.
// A drawing in part under a pending rotation in the oblique view projects through the rotation
// and the view folded into one matrix (TFoldedOblique), which may round a half pixel otherwise:
// only a moving set is drawn so, and a whole drawing lands every point as the settled table.
// Past MaxPoints points (or as options.Bands says) the points are projected on every core and
// drawn by bands of rows, each band drawing in table order the points whose mark reaches it, so
// every pixel is written in the sequential order: the picture is the sequential one, pixel for
// pixel, and the pen ends as the sequential drawing leaves it.
// A drawing in part copies the records it draws into scene.MotionCopy, and the next ones at the
// same stride read them there while the table stays as it was (motion_copy.h); a whole drawing
// lets the copy go.
void DrawScene(TScene& scene, TCanvas& canvas, const TDrawOptions& options);

}  // namespace lumivex
