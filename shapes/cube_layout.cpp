/*
 * Makes a random cube fill repeatable by copying the generator before FillCubes advances it, then
 * drawing from that copy.
 */
#include "shapes/cube_layout.h"

#include "shapes/cubes.h"

namespace lumivex {

TCubeLayout FillCubesKeepingLayout(TScene& scene, std::mt19937& generator) {
  TCubeLayout layout{generator};
  FillCubes(scene, generator);
  return layout;
}

void RefillCubes(TScene& scene, const TCubeLayout& layout) {
  std::mt19937 copy = layout.Before;
  FillCubes(scene, copy);
}

}  // namespace lumivex
