// The size of the picture inside the left panel, and the drawing geometry that follows from it.
//
// Sizes are in pixels. The picture sits inside the panel's bevel and grows with the panel up to
// MaxPictureSide on each side; beyond that it keeps that side at the panel's top left.
#pragma once

#include <cstdint>

#include "scene/scene_state.h"

namespace lumivex {

inline constexpr std::int32_t PanelBevel = 2;         // the picture's inset on every side
inline constexpr std::int32_t MaxPictureSide = 8192;  // the largest picture width and height

struct TPictureSize {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  bool operator==(const TPictureSize&) const = default;
};

// The picture for a panel of panelWidth x panelHeight pixels: each side less the bevel on both
// of its ends, at least 0 and at most MaxPictureSide. The laid-out panel of 640 x 604 gives the
// laid-out picture of 636 x 600.
TPictureSize PictureSize(std::int32_t panelWidth, std::int32_t panelHeight);

// Sets MaxX, MaxY, CenterX and CenterY for a picture of that size by the rule of InitScene (a
// side of 0 or less counts as 0), and nothing else: a resize keeps the table, the zoom, the pan
// and every other view parameter.
void SetPictureGeometry(TScene& scene, TPictureSize size);

}  // namespace lumivex
