// The bytes of whole buffers of lines sorted by kind, a bit per byte and 64 bytes a group: what
// the readers of plain "x y z" lines (plain_lines.h) judge and convert those lines from, so that
// no line has its bytes classified on its own. The groups are classified by the widest vector
// instructions the processor has, chosen once at run time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumivex {

// A bit per byte of a group of 64.
struct TByteKinds {
  std::uint64_t Ends = 0;    // CR, LF
  std::uint64_t Digits = 0;  // 0-9
  std::uint64_t Points = 0;  // "."
  std::uint64_t Signs = 0;   // "-", "+"
  std::uint64_t Minus = 0;   // "-"
  std::uint64_t Others = 0;  // none of those, nor a blank, tab or comma
};

// Groups classified by one call: few enough that their kinds stay in the first-level cache
// beside their bytes.
inline constexpr std::size_t KindsChunk = 16;

// The kinds of the `groups` (at most KindsChunk) groups of 64 bytes from `p`, all readable.
void ClassifyGroups(const char* p, std::size_t groups, TByteKinds* kinds);

// The same with the instructions every processor of its kind has (SSE2 on x86-64), whatever this
// one has; and byte by byte, the rule that both must follow.
void ClassifyGroupsBaseline(const char* p, std::size_t groups, TByteKinds* kinds);
void ClassifyGroupsPlainly(const char* p, std::size_t groups, TByteKinds* kinds);

// Leaves only the bytes of a group below `valid` bits.
inline void KeepBytes(TByteKinds& kinds, std::uint64_t valid) {
  kinds.Ends &= valid;
  kinds.Digits &= valid;
  kinds.Points &= valid;
  kinds.Signs &= valid;
  kinds.Minus &= valid;
  kinds.Others &= valid;
}

}  // namespace lumivex
