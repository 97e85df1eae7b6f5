// Which point a click on the picture picks: the point whose mark the person sees at that pixel,
// else the nearest one drawn, read from what the last drawing left in the scene.
//
// The last drawing left each point's projected offsets in scene.ScreenPoints (an entry NotDrawn,
// scene_state.h, is a point of the perspective view too near the eye, which was not drawn); a
// point lands at PannedPixel(offsets, PictureCentre(scene), scene.Pan) (pan.h). Pixels are
// columns to the right and rows downwards from the picture's top left.
#pragma once

#include <cstdint>
#include <optional>

#include "render/renderer.h"
#include "scene/pan.h"
#include "scene/scene_state.h"

namespace lumivex {

// How far from a click, in pixels, a point with no mark under the pointer is still picked.
inline constexpr std::int64_t PickReach = 5;

// The table index (from 0) of the point a click at `pixel` picks, in the picture the renderer
// drew with `options` (the tracer, the motion budget and Trace as they were then):
// - points: among the points drawn whose mark covers the pixel (the tracer's mark as the
//   renderer draws it: the square of scene.View.PointSize for "1 point", the four neighbours
//   without the centre for "4 points", the 7 x 7 square for "Rectangle"), the last in table order;
//   with the depth test (scene.View.HideHidden) the one the test kept: the smallest depth of the
//   point as shown (PendingRotation applied), rounded to a float as the depth buffer holds it,
//   equal depths to the later point, a point whose depth is no number never;
// - where no mark covers the pixel, the point drawn nearest to it whose mark shows in the
//   picture, at most PickReach pixels away (straight-line distance between pixel centres), equal
//   distances to the later point;
// - cubes: the corners of the whole cubes only, nearest within PickReach, equal distances to the
//   later corner; the edges pick nothing.
// A drawing in motion drew every s-th point only (TDrawOptions::MotionBudget): the others are
// not candidates. Nothing for a pixel outside the picture or with no point near.
std::optional<std::uint32_t> PickPoint(const TScene& scene, const TDrawOptions& options,
                                       TPixel pixel);

// Farther off the picture than this a picked point's mark would only be clipped away, and its
// pixel might not fit a window's coordinates.
inline constexpr std::int64_t FarthestMark = std::int64_t{1} << 20;

// Where the picked point of table index `index` is marked in the picture as the scene shows it
// at rest: its pixel, projected anew from the table. Nothing for an index past the points in use,
// a point the perspective does not draw, or one farther than FarthestMark off the picture.
std::optional<TPixel> PickMarkPixel(TScene& scene, std::uint32_t index);

}  // namespace lumivex
