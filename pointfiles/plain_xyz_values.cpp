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

// The reciprocals of the powers of ten, correctly rounded, and the powers themselves, by count of
// decimals, then the same negated: a field's sign comes with its scale, no bit put back after.
struct TSignedScales {
  alignas(64) double Reciprocals[16] = {};
  alignas(64) double Powers[16] = {};
};

constexpr TSignedScales MakeSignedScales() {
  TSignedScales scales;
  for (int d = 0; d < 8; ++d) {
    scales.Reciprocals[d] = 1.0 / PowersOfTen[d];
    scales.Reciprocals[d + 8] = -scales.Reciprocals[d];
    scales.Powers[d] = PowersOfTen[d];
    scales.Powers[d + 8] = -PowersOfTen[d];
  }
  return scales;
}

constexpr TSignedScales SignedScales = MakeSignedScales();

[[gnu::target("avx2")]] inline __m128i Bytes16(const void* p) {
  return _mm_loadu_si128(static_cast<const __m128i*>(p));
}

// A field's digits, moved by `order` to the end of the register, as one whole number in its low
// half.
[[gnu::target("avx2")]] inline __m128i WholeOf(__m128i bytes, __m128i order, __m128i lowHalves) {
  // The zeros moved in stay zeros; the digits lose their '0'.
  const __m128i values = _mm_and_si128(_mm_shuffle_epi8(bytes, order), lowHalves);
  // Pairs, fours and eights of digits, then the two eights as one number.
  const __m128i pairs = _mm_maddubs_epi16(values, _mm_set1_epi16(0x010A));
  const __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));
  const __m128i packed = _mm_packus_epi32(fours, fours);
  const __m128i eights = _mm_madd_epi16(packed, _mm_set1_epi32(0x00012710));
  return _mm_add_epi64(_mm_mul_epu32(eights, _mm_set1_epi64x(100000000)),
                       _mm_srli_epi64(eights, 32));
}

// The whole number (below 10^14, exact as a double: its bits under the exponent of 2^52) over its
// signed power of ten, correctly rounded without a division: the quotient by the reciprocal, its
// remainder (exact), and the quotient corrected by the remainder over the power. The correction
// lands within 2^-52 of an ulp of the true quotient, which lies at least 2^-18 of an ulp from any
// halfway point (a whole number over 2^d 5^d, 5^d < 2^17): both round alike.
[[gnu::target("avx2,fma")]] inline double FieldValue(__m128i whole, unsigned scale) {
  const __m128d twoTo52 = _mm_set_sd(4503599627370496.0);
  const __m128d value =
      _mm_sub_sd(_mm_castsi128_pd(_mm_or_si128(whole, _mm_castpd_si128(twoTo52))), twoTo52);
  const __m128d reciprocal = _mm_load_sd(&SignedScales.Reciprocals[scale]);
  const __m128d power = _mm_load_sd(&SignedScales.Powers[scale]);
  const __m128d quotient = _mm_mul_sd(value, reciprocal);
  const __m128d remainder = _mm_fnmadd_sd(quotient, power, value);
  return _mm_cvtsd_f64(_mm_fmadd_sd(remainder, reciprocal, quotient));
}

// The parts of one field's number: its digits as one whole number in the low half of a register,
// its scale (count of decimals, 8 more when negative).
struct TFieldNumber {
  __m128i Whole;
  unsigned Scale;
};

[[gnu::target("avx2,bmi,bmi2")]] inline bool FieldNumber(const char* line, unsigned first,
                                                         unsigned last, const TPlainFields& plain,
                                                         __m128i lowHalves, TFieldNumber& number) {
  const unsigned negative = static_cast<unsigned>((plain.Minus >> first) & 1);
  const unsigned digits = first + static_cast<unsigned>((plain.Signs >> first) & 1);
  // The first point from the field's start on, 64 past it when there is none; past the field's
  // last byte it is another field's.
  const unsigned next = first + static_cast<unsigned>(_tzcnt_u64(plain.Points >> first));
  const bool hasPoint = next <= last;
  const unsigned at = hasPoint ? next : last + 1;
  const unsigned whole = at - digits;
  const unsigned decimals = hasPoint ? last - at : 0;
  if ((whole | decimals) > 7) return false;
  number.Scale = decimals | (negative << 3);
  number.Whole =
      WholeOf(Bytes16(line + digits), Bytes16(DigitShuffles.Lanes[whole][decimals]), lowHalves);
  return true;
}

[[gnu::target("avx2,fma,bmi,bmi2")]] inline bool PlainXyzAvx2(const char* line,
                                                              const TPlainFields& plain,
                                                              double* values, __m128i lowHalves) {
  unsigned first[3];
  unsigned last[3];
  if (!FirstThreeFields(plain, first, last)) return false;
  TFieldNumber x{}, y{}, z{};
  if (!(FieldNumber(line, first[0], last[0], plain, lowHalves, x) &
        FieldNumber(line, first[1], last[1], plain, lowHalves, y) &
        FieldNumber(line, first[2], last[2], plain, lowHalves, z))) {
    return false;
  }
  values[0] = FieldValue(x.Whole, x.Scale);
  values[1] = FieldValue(y.Whole, y.Scale);
  values[2] = FieldValue(z.Whole, z.Scale);
  return true;
}

// The low four bits of every byte, in a register the compiler cannot see into: knowing its value,
// it made it anew for every field, three instructions each time.
[[gnu::target("avx2")]] inline __m128i LowHalves() {
  __m128i lowHalves = _mm_set1_epi8(0x0F);
  __asm__("" : "+x"(lowHalves));
  return lowHalves;
}

[[gnu::target("avx2,fma,bmi,bmi2")]] bool OneLineAvx2(const char* line, const TPlainFields& plain,
                                                      double* values) {
  return PlainXyzAvx2(line, plain, values, LowHalves());
}

[[gnu::target("avx2,fma,bmi,bmi2")]] void LinesAvx2(const TPlainLine* lines, std::size_t count,
                                                    double (*values)[3], bool* converted) {
  const __m128i lowHalves = LowHalves();
  for (std::size_t i = 0; i < count; ++i) {
    converted[i] = PlainXyzAvx2(lines[i].Begin, lines[i].Fields, values[i], lowHalves);
  }
}

#endif

void LinesOneByOne(const TPlainLine* lines, std::size_t count, double (*values)[3],
                   bool* converted) {
  for (std::size_t i = 0; i < count; ++i) {
    converted[i] = ShortPlainXyz(lines[i].Begin, lines[i].Fields, values[i]);
  }
}

const bool Wide = ConversionRuns(TXyzConversion::Avx2);

}  // namespace

bool ConversionRuns(TXyzConversion conversion) {
#if defined(LUMIVEX_AVX2_DISPATCH)
  if (conversion == TXyzConversion::Avx2) {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("fma") != 0 &&
           __builtin_cpu_supports("bmi") != 0 && __builtin_cpu_supports("bmi2") != 0;
  }
#endif
  return conversion == TXyzConversion::Scalar;
}

void PlainXyzOfLinesBy(TXyzConversion conversion, const TPlainLine* lines, std::size_t count,
                       double (*values)[3], bool* converted) {
#if defined(LUMIVEX_AVX2_DISPATCH)
  if (conversion == TXyzConversion::Avx2) return LinesAvx2(lines, count, values, converted);
#endif
  (void)conversion;
  LinesOneByOne(lines, count, values, converted);
}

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
  LinesOneByOne(lines, count, values, converted);
}

}  // namespace lumivex
