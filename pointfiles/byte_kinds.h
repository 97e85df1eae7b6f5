// The bytes of whole buffers of lines sorted by kind, a bit per byte and 64 bytes a group: what
// the readers of plain "x y z" lines (plain_lines.h) judge and convert those lines from, so that
// no line has its bytes classified on its own. The groups are classified by the widest vector
// instructions the processor has (AVX-512, AVX2 or the baseline), chosen once at run time.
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

// Each byte's kinds as the bits of one byte, looked up in a table of the 128 ASCII bytes by the
// vector classifiers (here and plain_line_wide.h); the bytes above are of no kind.
enum : std::uint8_t {
  EndBit = 1,
  DigitBit = 2,
  PointBit = 4,
  SignBit = 8,
  MinusBit = 16,
  KnownBit = 32,
};

struct TKindTable {
  alignas(64) std::uint8_t Bits[128] = {};
};

constexpr TKindTable MakeKindTable() {
  TKindTable table;
  for (int c = 0; c < 128; ++c) {
    std::uint8_t bits = 0;
    if (c == '\n' || c == '\r') bits = EndBit;
    if (c >= '0' && c <= '9') bits = DigitBit;
    if (c == '.') bits = PointBit;
    if (c == '+') bits = SignBit;
    if (c == '-') bits = SignBit | MinusBit;
    if (bits != 0 || c == ' ' || c == '\t' || c == ',') bits |= KnownBit;
    table.Bits[c] = bits;
  }
  return table;
}

inline constexpr TKindTable KindTable = MakeKindTable();

// Groups classified by one call: few enough that their kinds stay in the first-level cache
// beside their bytes.
inline constexpr std::size_t KindsChunk = 16;

// The kinds of the `groups` (at most KindsChunk) groups of 64 bytes from `p`, all readable.
void ClassifyGroups(const char* p, std::size_t groups, TByteKinds* kinds);

// The same with the instructions every processor of its kind has (SSE2 on x86-64), whatever this
// one has; and byte by byte, the rule that both must follow.
void ClassifyGroupsBaseline(const char* p, std::size_t groups, TByteKinds* kinds);
void ClassifyGroupsPlainly(const char* p, std::size_t groups, TByteKinds* kinds);

// The ways of classifying, each run only where the processor has its instructions: the baseline
// everywhere, AVX2's two halves of a group, AVX-512's whole group in one register.
enum class TKindsClassifier : std::uint8_t { Baseline, Avx2, Avx512 };

bool ClassifierRuns(TKindsClassifier classifier);

// As ClassifyGroups, by the given way, which must run here.
void ClassifyGroupsBy(TKindsClassifier classifier, const char* p, std::size_t groups,
                      TByteKinds* kinds);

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
