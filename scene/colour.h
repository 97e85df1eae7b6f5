// Hue, saturation and luminance to red, green and blue: a piecewise-linear hue wheel with
// separate saturation and luminance steps, every intermediate rounded (halves to even) into its
// byte. Colours are 24-bit values with red in the low byte: red + 256 green + 65536 blue.
#pragma once

#include <cstdint>

namespace lumivex {

struct TRgb {
  std::uint8_t Red = 0;
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;
};

using TColour = std::uint32_t;  // red in the low byte

inline constexpr TColour clCream = 0xF0FBFF;
inline constexpr TColour clLime = 0x00FF00;
inline constexpr TColour clSilver = 0xC0C0C0;
inline constexpr TColour clGray = 0x808080;
inline constexpr TColour clBlack = 0x000000;
inline constexpr TColour clWhite = 0xFFFFFF;

// hue 0..359, saturation and luminance 0..100; anything outside gives black.
TRgb HslToRgb(std::int32_t hue, std::int32_t saturation, std::int32_t luminance);

constexpr TColour RgbToColour(TRgb rgb) {
  return TColour{rgb.Red} | (TColour{rgb.Green} << 8) | (TColour{rgb.Blue} << 16);
}

}  // namespace lumivex
