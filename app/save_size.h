// How many bytes a save of a table will write, told ahead from a few runs of its points: what the
// progress of a save on a worker is measured against. Every format writes each point by itself
// after a header, so a handful of runs spread through the table give its bytes per point.
#pragma once

#include <cstdint>
#include <span>

#include "pointfiles/point_files.h"

// The size of WritePointFile(points, format, centre, colours): exact for a table of at most
// SaveSizeSample points, and otherwise an estimate from SaveSizeSample points spread through the
// table. A binary record has one size: the estimate then errs only by the digits of the counts
// in the runs' headers, a few bytes in ten thousand.
std::uint64_t EstimatedSaveSize(std::span<const lumivex::TPoint3D> points,
                                lumivex::TPointFormat format, const lumivex::TCentreTaken& centre,
                                bool colours);

inline constexpr std::uint32_t SaveSizeRuns = 8;
inline constexpr std::uint32_t SaveSizeRunLength = 512;
inline constexpr std::uint32_t SaveSizeSample = SaveSizeRuns * SaveSizeRunLength;
