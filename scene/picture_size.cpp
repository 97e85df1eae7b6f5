#include "scene/picture_size.h"

#include <algorithm>

namespace lumivex {
namespace {

// Widened first: a panel side near the 32-bit limits must not overflow while the bevel goes.
std::int32_t PictureSide(std::int32_t panelSide) {
  const std::int64_t inside = std::int64_t{panelSide} - 2 * std::int64_t{PanelBevel};
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(inside, 0, MaxPictureSide));
}

// As InitScene: an empty or negative side gives -1 and a centre of 0.
std::int32_t LargestIndex(std::int32_t side) { return (side > 0 ? side : 0) - 1; }

}  // namespace

TPictureSize PictureSize(std::int32_t panelWidth, std::int32_t panelHeight) {
  return {PictureSide(panelWidth), PictureSide(panelHeight)};
}

void SetPictureGeometry(TScene& scene, TPictureSize size) {
  scene.MaxX = LargestIndex(size.Width);
  scene.MaxY = LargestIndex(size.Height);
  scene.CenterX = scene.MaxX / 2;
  scene.CenterY = scene.MaxY / 2;
}

}  // namespace lumivex
