// A point of the table in the set's own coordinates: as its file or its shape gave it, before
// any turn and before the centre was taken away.
#pragma once

#include <cstdint>
#include <string>

#include "scene/geometry.h"
#include "scene/scene_state.h"

namespace lumivex {

// Point `index` (from 0, below PointCount) turned back by the inverse of the set's total
// rotation, with any rotation the table has not taken yet (PendingRotation) applied first as the
// picture shows it, plus scene.CentreTaken. A set not turned since it was filled or read gives its
// coordinates exactly as stored plus the centre: a file's own values, to the rounding of that
// one sum. Turns are rounded as they are made, so a set turned round to where it started may
// differ from its own values in the last digits.
TXYZ OwnCoordinates(const TScene& scene, std::uint32_t index);

// A coordinate as the texts about points show it: FormatFixed with six decimals, a value that
// rounds to zero written "0.000000", never "-0.000000".
std::string CoordinateText(double value);

}  // namespace lumivex
