// Where a projected point lands in the panned picture, the pan a drag gives, and the pan that
// keeps the point under the pointer when the zoom changes there.
//
// Pixels are columns to the right and rows downwards from the picture's top left. A projected
// point S (pixel offsets from the centre, +Y up) lands at column S.X + CenterX + Pan.X and row
// MaxY - (S.Y + CenterY) + Pan.Y, so a drag by (dx, dy) moves the whole picture by (dx, dy).
#pragma once

#include <cstdint>

#include "scene/scene_state.h"

namespace lumivex {

// Each part of every pan the rules give lies within +-PanLimit (2^32). A projected offset is
// clamped to 32 bits, so a pan past 2^31 plus the largest picture already shows no point at all;
// the limit keeps every such pan and keeps each column and row sum far inside 64 bits.
inline constexpr std::int64_t PanLimit = std::int64_t{1} << 32;

struct TPixel {
  std::int64_t Column = 0;
  std::int64_t Row = 0;
  bool operator==(const TPixel&) const = default;
};

// The pixel where the origin lands with no pan: column CenterX, row MaxY - CenterY.
TPixel PictureCentre(const TScene& scene);

// The pixel of a projected point in a picture of that centre with that pan (pan within the
// limit). The origin lands at the panned centre, where the two axes cross.
TPixel PannedPixel(TScreenPoint point, TPixel centre, TPan pan);

// The pan after a drag by (dx, dy) pixels (+ right, + down), each part clamped to the limit.
TPan DragPan(TPan pan, std::int64_t dx, std::int64_t dy);

// The pan at newZoom that keeps the model point under `pointer` under it (within a pixel, the
// rounding of the projection). The projection is linear in the zoom, in the oblique and in the
// perspective view alike, so the pointer's offset from the panned centre scales by
// newZoom / zoom. The pointer on the panned centre keeps the pan exactly. Either zoom not
// positive and finite keeps the pan; the result is clamped to the limit.
TPan ZoomAboutPoint(double zoom, double newZoom, TPan pan, TPixel pointer, TPixel centre);

}  // namespace lumivex
