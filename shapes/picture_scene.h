// The scene of one picture built as the window builds it, with no window: the scene started at
// the picture's size, filled by a shape, a model or a read of points, the options of the
// controls as that filling leaves them, the colours, and turns after the fit. The window's
// opening swaps its points in through the same function, so that a picture written from the
// command line is the window's, pixel for pixel.
#pragma once

#include <cstdint>
#include <span>

#include "files/sampling.h"
#include "pointfiles/point_files.h"
#include "render/renderer.h"
#include "scene/colour_modes.h"
#include "scene/geometry.h"
#include "scene/scene_state.h"

namespace lumivex {

// The picture's size in pixels (1 to 8192 each), the angle list's index (0 for 0 degrees, ...,
// 8 for 80) and the view's kind.
struct TPictureView {
  std::int32_t Width = 636;
  std::int32_t Height = 600;
  std::int32_t AngleIndex = 0;
  TViewKind Kind = TViewKind::Oblique;
};

// One turn after the fit: about `Axis`, by `Degrees` (the sense of the "+" rotation buttons).
struct TPictureTurn {
  TAxis Axis = axX;
  double Degrees = 0.0;
};

// InitScene at the picture's size, then the view's kind: a fit that follows fits that view.
void StartPictureScene(TScene& scene, const TPictureView& view);

// What the controls hold when the window draws each kind of filling from its start: a shape
// (hues, RGB, the rectangle tracer), a model (black, one point) and an opened file (RGB, one
// point, the colours an opening chooses for its fields).
TDrawOptions ShapeDrawOptions(const TPictureView& view);
TDrawOptions ModelDrawOptions(const TPictureView& view);
TDrawOptions OpenedDrawOptions(const TPictureView& view, const TPointFields& fields);

// A read's tables swapped into the scene as an opening does: its result.PointsStored points,
// their fields, ShapeKind skPoints, the table's facts reset, then centred and fitted for the
// angle list's index. The scene's old tables go into `tables`. Returns the fitted zoom.
double SwapInReadPoints(TScene& scene, const TOpenResult& result, TPointTables& tables,
                        std::int32_t angleIndex);

// The colour mode's shades for the points as they stand (ShadeForColourMode); false, and nothing
// changed, when the points cannot take it (ColourModeAvailable).
bool ColourPicture(TScene& scene, TColourMode mode, TDrawOptions& options);

// Each turn in order, as still turns of the set.
void TurnPicture(TScene& scene, std::span<const TPictureTurn> turns);

}  // namespace lumivex
