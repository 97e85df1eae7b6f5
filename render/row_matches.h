// The search a band makes through a run of rows: which of 64 rows lie in a range. The drawing by
// bands asks it of every point for every band, so it compares many rows at once where the
// processor can.
#pragma once

#include <cstdint>

namespace lumivex {

inline constexpr std::uint32_t RowMatchRun = 64;

// Bit j is set when rows[j] lies in [first, first + span), for j < 64; span < 2^31. Any int32
// row may be given: one far from the range never matches.
std::uint64_t RowMatches(const std::int32_t* rows, std::int32_t first, std::uint32_t span);

// The same, one row at a time: for the rows past the last whole run, and where no vector
// compare is had.
std::uint64_t RowMatchesOneByOne(const std::int32_t* rows, std::uint32_t count, std::int32_t first,
                                 std::uint32_t span);

}  // namespace lumivex
