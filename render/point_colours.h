// The colour sources of the point renderer, one per colour mode, each giving the buffer's pixel
// value of a point. Shared by the sequential drawing and the drawing by bands, so both colour a
// point alike; read-only while drawing, so the bands share one source.
#pragma once

#include <array>
#include <cstdint>

#include "render/canvas.h"
#include "render/renderer.h"
#include "scene/colour.h"
#include "scene/colour_map.h"
#include "scene/scene_state.h"

namespace lumivex {

// The pixel value of every hue a producer gives (0..360) under one saturation and luminance,
// made once per redraw: the same colours HslToRgb gives point by point. Any other hue is black,
// as HslToRgb makes it.
class TPalette {
 public:
  TPalette(bool rgb, std::int32_t saturation, std::int32_t luminance) {
    pixels_.fill(ColourToPixel(clBlack));
    if (!rgb) return;
    for (std::int32_t hue = 0; hue < HueCycle; ++hue) {
      pixels_[static_cast<std::size_t>(hue)] =
          ColourToPixel(RgbToColour(HslToRgb(hue, saturation, luminance)));
    }
  }
  std::uint32_t operator()(std::int32_t hue) const {
    return static_cast<std::uint32_t>(hue) < HueCycle ? pixels_[static_cast<std::size_t>(hue)]
                                                      : ColourToPixel(clBlack);
  }

 private:
  std::array<std::uint32_t, HueCycle> pixels_{};
};

// The pixel of each point under a colour mode, from the point's own record.
struct THueColours {
  std::uint32_t operator()(const TPoint3D& point) const { return palette(point.Hue); }
  const TPalette& palette;
};

struct TFileColours {
  std::uint32_t operator()(const TPoint3D& point) const {
    return ColourToPixel(RgbToColour({point.Red, point.Green, point.Blue}));
  }
};

class TMapColours {
 public:
  TMapColours() {
    for (std::size_t k = 0; k < ColourMapSize; ++k) pixels_[k] = ColourToPixel(ColourMap[k]);
  }
  std::uint32_t operator()(const TPoint3D& point) const { return pixels_[point.Shade]; }

 private:
  std::array<std::uint32_t, ColourMapSize> pixels_{};
};

// Calls `draw` with the colour source of the options: black, whatever the mode, without RGB.
template <typename Draw>
void WithColours(const TDrawOptions& options, const TPalette& palette, Draw draw) {
  if (!options.Rgb || options.Colours == TColourMode::Hues) {
    draw(THueColours{palette});
  } else if (options.Colours == TColourMode::FileColours) {
    draw(TFileColours{});
  } else {
    draw(TMapColours{});
  }
}

}  // namespace lumivex
