// The texts of the label beside picked points: each point's number and its coordinates, and for
// two points the distance between them and its three parts, all in the set's own coordinates
// (own_coordinates.h), with six decimals and a "." whatever the locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "scene/scene_state.h"

namespace lumivex {

// « n° I : X x ; Y y ; Z z » for point `index` (from 0, below PointCount): I is index + 1, the
// point's place in the table as the system counts it; each value as CoordinateText writes it.
std::string PointLabel(const TScene& scene, std::uint32_t index);

// « Distance : d » between points `first` and `second`, d the straight-line distance.
std::string DistanceLabel(const TScene& scene, std::uint32_t first, std::uint32_t second);

// « ΔX dx ; ΔY dy ; ΔZ dz », each part the second point's less the first's.
std::string DeltaLabel(const TScene& scene, std::uint32_t first, std::uint32_t second);

// The whole label, one line each, joined by "\n": the first point's line, and with a second
// point its line, the distance and the parts.
std::string PickLabel(const TScene& scene, std::uint32_t first,
                      std::optional<std::uint32_t> second = std::nullopt);

}  // namespace lumivex
