// The table a read stores into: the one its caller gave, cut to the read's point limit, or one
// made for the file once the read has counted its points; and the making of such a table.
#pragma once

#include <cstdint>
#include <optional>

#include "files/read_control.h"
#include "files/sampling.h"

namespace lumivex {

// The table for a file of `pointsInFile` points (1 or more): without control.MakeTable, `given`
// cut to control.PointLimit; with it, what it makes for min(pointsInFile, PointLimit) points,
// asking for intensities only when `intensities` (the file has them). Nothing when the request
// could not make one; a PointLimit of 0 is taken as 1, since a file with points always shows one.
std::optional<TPointTable> TableForRead(const TOpenControl& control, TPointTable given,
                                        std::uint64_t pointsInFile, bool intensities);

// The table `given` cut to `limit` entries at most, its intensities with it.
TPointTable Limited(TPointTable given, std::uint32_t limit);

// Where a read gets its table from: the table its caller gave and the read's control, which
// lives as long as the read.
struct TTableSource {
  TPointTable Given;
  const TOpenControl& Control;
  // TableForRead of the two.
  std::optional<TPointTable> For(std::uint64_t pointsInFile, bool intensities) const {
    return TableForRead(Control, Given, pointsInFile, intensities);
  }
};

// Gives `tables` exactly `points` entries of Points and ScreenPoints, and of Intensities with
// `intensities` (else none), each freshly allocated, what they held before freed: a table made
// for one read. Nothing when the memory cannot be had; `tables` are then empty, whatever they
// held. Never throws.
std::optional<TPointTable> MakeTables(TPointTables& tables, std::uint32_t points, bool intensities);

// Gives the scene the tables' points, screen points and intensities, the first `count` points in
// use, and `tables` what the scene held, for the caller to free: a change of the table
// (TableChanged). What else the filling sets back is the caller's.
void SwapTablesIn(TScene& scene, TPointTables& tables, std::uint32_t count);

// Cuts tables that MakeTables made down to their first `points` entries, in place: a read that
// asked for more than it found (files/read_control.h, TrimTable). No entry moves and no memory
// is taken or given back.
void TrimTables(TPointTables& tables, std::uint32_t points);

}  // namespace lumivex
