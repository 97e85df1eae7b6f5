// How the points are coloured: by the hue cycle of their producer, by the colours their file
// gives, or through the colour map (scene/colour_map.h) by their height or by the intensity their
// file gives. A map's shades are worked out once, when it is chosen, and then stay with their
// points as the set turns.
#pragma once

#include <cstdint>

#include "scene/scene_state.h"

namespace lumivex {

enum class TColourMode : std::uint8_t {
  Hues,         // each point's hue under the saturation and the luminance
  FileColours,  // each point's Red, Green and Blue
  Height,       // the map's entry of each point's Shade, set from z
  Intensity,    // the map's entry of each point's Shade, set from its intensity
};

// Whether the points can be coloured so: the file's colours and its intensity only when the
// points carry them.
bool ColourModeAvailable(const TPointFields& fields, TColourMode mode);

// The mode an opened file is shown in: its own colours when it has some, else its height, so
// that a colourless scan shows its relief.
TColourMode OpeningColourMode(const TPointFields& fields);

// The map's index of `value` in [low, high]: floor(256 (value - low) / (high - low)), capped at
// 255; the middle entry, 128, when high == low (a flat set); 0 for NaN. Safe for any finite
// bounds, however far apart.
std::uint8_t ShadeIndex(double value, double low, double high);

// Sets the Shade of each point in use for `mode`: from the points' z as they stand now (Height),
// or from scene.Intensities (Intensity; NaN intensities take no part in the bounds and get 0).
// Other modes, and a mode the points cannot take, change nothing.
void ShadeForColourMode(TScene& scene, TColourMode mode);

}  // namespace lumivex
