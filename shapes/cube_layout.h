// The cubes of a "Cubes" click drawn again: "Recharger" gives back the same hundred cubes without
// moving the run's generator on, so the next "Cubes" click still gets the layout it would have got.
#pragma once

#include <random>

#include "scene/scene_state.h"

namespace lumivex {

// The generator as it stood before one fill: all that fill's layout depends on.
struct TCubeLayout {
  std::mt19937 Before;
};

// FillCubes from the run's generator, keeping a copy of the generator taken before the fill.
TCubeLayout FillCubesKeepingLayout(TScene& scene, std::mt19937& generator);

// Fills the table with the cubes of that layout again, drawing from a copy of its generator: the
// table is the one the fill gave, and the layout itself (and any other generator) is left as it
// was.
void RefillCubes(TScene& scene, const TCubeLayout& layout);

}  // namespace lumivex
