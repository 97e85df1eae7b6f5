#include "scene/pan.h"

#include <algorithm>
#include <cmath>

namespace lumivex {
namespace {

std::int64_t ClampToPanLimit(std::int64_t value) { return std::clamp(value, -PanLimit, PanLimit); }

// Saturates before adding: a pan already at the limit and any drag stay within 64 bits.
std::int64_t AddClamped(std::int64_t value, std::int64_t delta) {
  return ClampToPanLimit(ClampToPanLimit(value) + ClampToPanLimit(delta));
}

// One part of the zoomed pan: pointer - centre - ratio * (pointer - (centre + pan)), rounded to
// the nearest pixel (halves to even) after clamping, so that the conversion is always defined.
std::int64_t ZoomedPanPart(std::int64_t pointer, std::int64_t centre, std::int64_t pan,
                           double ratio) {
  // In doubles: any pointer and centre subtract without overflow.
  const double toPointer = static_cast<double>(pointer) - static_cast<double>(centre);
  const double offset = toPointer - static_cast<double>(pan);  // from the panned centre
  // On the panned centre the offset is zero and stays zero: the pan is kept exactly.
  if (offset == 0.0) return pan;
  const double limit = static_cast<double>(PanLimit);
  const double zoomed = std::clamp(toPointer - ratio * offset, -limit, limit);
  return static_cast<std::int64_t>(std::nearbyint(zoomed));
}

}  // namespace

TPixel PictureCentre(const TScene& scene) {
  return {scene.CenterX, std::int64_t{scene.MaxY} - scene.CenterY};
}

TPixel PannedPixel(TScreenPoint point, TPixel centre, TPan pan) {
  return {point.X + centre.Column + pan.X, centre.Row - point.Y + pan.Y};
}

TPan DragPan(TPan pan, std::int64_t dx, std::int64_t dy) {
  return {AddClamped(pan.X, dx), AddClamped(pan.Y, dy)};
}

TPan ZoomAboutPoint(double zoom, double newZoom, TPan pan, TPixel pointer, TPixel centre) {
  if (!(zoom > 0.0 && std::isfinite(zoom) && newZoom > 0.0 && std::isfinite(newZoom))) return pan;
  const double ratio = newZoom / zoom;  // positive; infinite for a tiny zoom, clamped after
  return {ZoomedPanPart(pointer.Column, centre.Column, pan.X, ratio),
          ZoomedPanPart(pointer.Row, centre.Row, pan.Y, ratio)};
}

}  // namespace lumivex
