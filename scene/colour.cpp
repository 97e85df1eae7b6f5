#include "scene/colour.h"

#include <cmath>

namespace lumivex {
namespace {

// Rounded to the nearest integer, halves to even, and stored into its byte.
std::uint8_t RoundToByte(double value) { return static_cast<std::uint8_t>(std::nearbyint(value)); }

constexpr double Slope = 4.25;  // 255 over 60 degrees

TRgb PureHue(std::int32_t hue) {
  if (hue <= 60) return {255, RoundToByte(hue * Slope), 0};
  if (hue <= 120) return {RoundToByte(255.0 - double(hue - 60) * Slope), 255, 0};
  if (hue <= 180) return {0, 255, RoundToByte(double(hue - 120) * Slope)};
  if (hue <= 240) return {0, RoundToByte(255.0 - double(hue - 180) * Slope), 255};
  if (hue <= 300) return {RoundToByte(double(hue - 240) * Slope), 0, 255};
  return {255, 0, RoundToByte(255.0 - double(hue - 300) * Slope)};
}

// Pulls the channel towards 128 by e.
std::uint8_t Desaturate(std::uint8_t v, double e) { return RoundToByte(v - (v - 128) * e); }

// Pulls the channel towards white (f > 0) or black (f < 0).
std::uint8_t Lighten(std::uint8_t v, double f) {
  if (f > 0) return RoundToByte(v + (255 - v) * f);
  if (f < 0) return RoundToByte(v + v * f);
  return v;
}

}  // namespace

TRgb HslToRgb(std::int32_t hue, std::int32_t saturation, std::int32_t luminance) {
  if (hue < 0 || hue > 359 || saturation < 0 || saturation > 100 || luminance < 0 ||
      luminance > 100) {
    return {};
  }
  TRgb c = PureHue(hue);
  const double e = std::fabs((saturation - 100) / 100.0);
  c = {Desaturate(c.Red, e), Desaturate(c.Green, e), Desaturate(c.Blue, e)};
  const double f = (luminance - 50) / 50.0;
  return {Lighten(c.Red, f), Lighten(c.Green, f), Lighten(c.Blue, f)};
}

}  // namespace lumivex
