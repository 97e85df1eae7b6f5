#include "pointfiles/plain_xyz_values.h"

#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define LUMIVEX_AVX2_DISPATCH 1
#endif

namespace lumivex {

namespace {

#if defined(LUMIVEX_AVX2_DISPATCH)

// For each count of whole digits and of decimals (0-7 each), the byte shuffle that moves a field's
// digits from after its sign to the end of a register, the point left out and zeros before them.
struct TDigitShuffles {
  alignas(16) std::uint8_t Lanes[8][8][16] = {};
};

constexpr TDigitShuffles MakeDigitShuffles() {
  TDigitShuffles shuffles;
  for (int whole = 0; whole < 8; ++whole) {
    for (int decimals = 0; decimals < 8; ++decimals) {
      for (int lane = 0; lane < 16; ++lane) {
        const int digit = lane - (16 - whole - decimals);
        shuffles.Lanes[whole][decimals][lane] =
            static_cast<std::uint8_t>(digit < 0       ? 0x80
                                      : digit < whole ? digit
                                                      : digit + 1);
      }
    }
  }
  return shuffles;
}

constexpr TDigitShuffles DigitShuffles = MakeDigitShuffles();

// The parts of one field's number: its digits as one whole number in the low half of a register,
// its count of decimals, its sign bit.
struct TFieldNumber {
  __m128i Whole;
  unsigned Decimals;
  std::uint64_t Sign;
};

[[gnu::target("avx2")]] inline bool FieldNumber(const char* line, unsigned first, unsigned last,
                                                const TPlainFields& plain, TFieldNumber& number) {
  number.Sign = ((plain.Minus >> first) & 1) << 63;
  const unsigned digits = first + static_cast<unsigned>((plain.Signs >> first) & 1);
  const std::uint64_t inField = (std::uint64_t{2} << last) - (std::uint64_t{1} << first);
  const std::uint64_t point = plain.Points & inField;
  const unsigned at = point != 0 ? static_cast<unsigned>(__builtin_ctzll(point)) : last + 1;
  const unsigned whole = at - digits;
  const unsigned decimals = point != 0 ? last - at : 0;
  if (whole > 7 || decimals > 7) return false;
  number.Decimals = decimals;
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + digits));
  const __m128i order =
      _mm_load_si128(reinterpret_cast<const __m128i*>(DigitShuffles.Lanes[whole][decimals]));
  // The zeros moved in stay zeros: '0' taken from them saturates.
  const __m128i values = _mm_subs_epu8(_mm_shuffle_epi8(bytes, order), _mm_set1_epi8('0'));
  // Pairs, fours and eights of digits, then the two eights as one number.
  const __m128i pairs = _mm_maddubs_epi16(values, _mm_set1_epi16(0x010A));
  const __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));
  const __m128i packed = _mm_packus_epi32(fours, fours);
  const __m128i eights = _mm_madd_epi16(packed, _mm_set1_epi32(0x00012710));
  number.Whole =
      _mm_add_epi64(_mm_mul_epu32(eights, _mm_set1_epi64x(100000000)), _mm_srli_epi64(eights, 32));
  return true;
}

[[gnu::target("avx2")]] inline bool PlainXyzAvx2(const char* line, const TPlainFields& plain,
                                                 double* values) {
  unsigned first[3];
  unsigned last[3];
  if (!FirstThreeFields(plain, first, last)) return false;
  TFieldNumber x{}, y{}, z{};
  if (!(FieldNumber(line, first[0], last[0], plain, x) &
        FieldNumber(line, first[1], last[1], plain, y) &
        FieldNumber(line, first[2], last[2], plain, z))) {
    return false;
  }
  // Each whole number is below 10^14, exact as a double: its bits under the exponent of 2^52.
  const __m256i wholes = _mm256_set_m128i(_mm_unpacklo_epi64(z.Whole, _mm_setzero_si128()),
                                          _mm_unpacklo_epi64(x.Whole, y.Whole));
  const __m256d twoTo52 = _mm256_set1_pd(4503599627370496.0);
  const __m256d magnitudes = _mm256_sub_pd(
      _mm256_castsi256_pd(_mm256_or_si256(wholes, _mm256_castpd_si256(twoTo52))), twoTo52);
  const __m256d quotients =
      _mm256_div_pd(magnitudes, _mm256_set_pd(1.0, PowersOfTen[z.Decimals], PowersOfTen[y.Decimals],
                                              PowersOfTen[x.Decimals]));
  const __m256d signed_ = _mm256_xor_pd(
      quotients, _mm256_castsi256_pd(_mm256_set_epi64x(0, static_cast<long long>(z.Sign),
                                                       static_cast<long long>(y.Sign),
                                                       static_cast<long long>(x.Sign))));
  alignas(32) double out[4];
  _mm256_store_pd(out, signed_);
  values[0] = out[0];
  values[1] = out[1];
  values[2] = out[2];
  return true;
}

[[gnu::target("avx2")]] bool OneLineAvx2(const char* line, const TPlainFields& plain,
                                         double* values) {
  return PlainXyzAvx2(line, plain, values);
}

[[gnu::target("avx2")]] void LinesAvx2(const TPlainLine* lines, std::size_t count,
                                       double (*values)[3], bool* converted) {
  for (std::size_t i = 0; i < count; ++i) {
    converted[i] = PlainXyzAvx2(lines[i].Begin, lines[i].Fields, values[i]);
  }
}

#endif

#if defined(LUMIVEX_AVX2_DISPATCH)
const bool Wide = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();
#endif

}  // namespace

bool PlainXyzFromFields(const char* line, const TPlainFields& plain, double* values) {
#if defined(LUMIVEX_AVX2_DISPATCH)
  if (Wide) return OneLineAvx2(line, plain, values);
#endif
  return ShortPlainXyz(line, plain, values);
}

void PlainXyzOfLines(const TPlainLine* lines, std::size_t count, double (*values)[3],
                     bool* converted) {
#if defined(LUMIVEX_AVX2_DISPATCH)
  if (Wide) return LinesAvx2(lines, count, values, converted);
#endif
  for (std::size_t i = 0; i < count; ++i) {
    converted[i] = ShortPlainXyz(lines[i].Begin, lines[i].Fields, values[i]);
  }
}

}  // namespace lumivex
