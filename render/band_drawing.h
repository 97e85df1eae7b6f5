// The drawing of the points on every core, a chunk of the table at a time: the chunk's points
// are projected in parallel into the screen table and sorted by the bands their marks reach,
// then each horizontal band of the picture draws, on a thread of its own and in table order,
// the points whose mark reaches its rows, clipped to them. Every pixel lies in one band and is
// written in the sequential order, so the picture is the sequential one pixel for pixel; the pen is
// then set as the sequential drawing leaves it.
#pragma once

#include <cstdint>

#include "render/canvas.h"
#include "render/mark_choice.h"
#include "render/motion_copy.h"
#include "render/motion_subset.h"
#include "render/point_colours.h"
#include "render/renderer.h"
#include "scene/scene_state.h"

namespace lumivex {

// The bands a drawing of `count` points uses on `canvas` for TDrawOptions::Bands = `wanted`:
// 0 gives one per worker thread of the calling task arena past MaxPoints points and 1 up to
// them; never more than the picture has rows, never less than 1. 1 means the sequential drawing.
std::uint32_t BandsFor(const TCanvas& canvas, std::uint32_t wanted, std::uint32_t count);

// Draws the points of `subset` with the marks of `style` and options' colours in `bands` bands
// (at least 2, at most the canvas's rows): with options.Bands = 0 bands that share out the points
// of the table's chunks, otherwise bands of (nearly) equal height, band k being rows
// [k H / bands, (k + 1) H / bands) of the canvas's H, reading the points from `source`
// (motion_copy.h). A whole drawing writes scene.ScreenPoints for each point. With style.HideHidden,
// scene.Depths is the canvas's size and cleared. The background is the caller's.
void DrawPointsInBands(TScene& scene, TCanvas& canvas, const TDrawOptions& options,
                       const TMarkStyle& style, const TPalette& palette, TPointSubset subset,
                       TSubsetSource source, std::uint32_t bands);

}  // namespace lumivex
