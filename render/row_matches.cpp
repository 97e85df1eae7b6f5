#include "render/row_matches.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumivex {

std::uint64_t RowMatchesOneByOne(const std::int32_t* rows, std::uint32_t count, std::int32_t first,
                                 std::uint32_t span) {
  std::uint64_t mask = 0;
  for (std::uint32_t j = 0; j < count; ++j) {
    // Unsigned, so that the difference wraps instead of overflowing.
    const std::uint32_t offset =
        static_cast<std::uint32_t>(rows[j]) - static_cast<std::uint32_t>(first);
    mask |= std::uint64_t{offset < span} << j;
  }
  return mask;
}

#if defined(__SSE2__)

// Four rows a compare: SSE2 has no unsigned compare, so both sides move by 2^31 and compare
// signed. Sixteen compare results pack to bytes, whose top bits make 16 bits of the mask.
std::uint64_t RowMatches(const std::int32_t* rows, std::int32_t first, std::uint32_t span) {
  const __m128i bias = _mm_set1_epi32(static_cast<std::int32_t>(0x80000000u));
  const __m128i low = _mm_set1_epi32(first);
  const __m128i limit = _mm_set1_epi32(static_cast<std::int32_t>(span ^ 0x80000000u));
  std::uint64_t mask = 0;
  for (std::uint32_t quarter = 0; quarter < 4; ++quarter) {
    __m128i in[4];
    for (std::uint32_t v = 0; v < 4; ++v) {
      const __m128i row =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + 16 * quarter + 4 * v));
      in[v] = _mm_cmplt_epi32(_mm_xor_si128(_mm_sub_epi32(row, low), bias), limit);
    }
    const __m128i bytes =
        _mm_packs_epi16(_mm_packs_epi32(in[0], in[1]), _mm_packs_epi32(in[2], in[3]));
    const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(bytes));
    mask |= std::uint64_t{bits} << (16 * quarter);
  }
  return mask;
}

#else

std::uint64_t RowMatches(const std::int32_t* rows, std::int32_t first, std::uint32_t span) {
  return RowMatchesOneByOne(rows, RowMatchRun, first, span);
}

#endif

}  // namespace lumivex
