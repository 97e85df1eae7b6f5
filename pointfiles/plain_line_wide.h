// A plain "x y z" line of at most 64 bytes judged and converted whole in one AVX-512 register,
// from its bytes alone: loaded once, sorted by kind by compares, judged on those masks by the
// rules of JudgePlainBytes (plain_fields.h), its digits packed together, each of its first three
// fields' digits moved to the end of a quarter of the register by one permute, and the three
// numbers combined and scaled side by side, each as the conversion of one field does it
// (plain_xyz_values.cpp). What would take a judgement of the line's groups, a window of their
// masks and a conversion from those masks takes about a third of the instructions.
//
// The function is inline for the readers' loops, which run whole buffers of lines in functions
// of the same target; WideLinesRun says whether this processor has its instructions.
#pragma once

#include <cstdint>

#include "pointfiles/plain_fields.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define LUMIVEX_WIDE_LINES 1
#define LUMIVEX_WIDE_TARGET \
  "avx512f,avx512bw,avx512dq,avx512vl,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt,fma"
#endif

namespace lumivex {

// Whether this processor has the instructions of WidePlainXyz.
bool WideLinesRun();

// As WidePlainXyz where it runs, x y z into values[0..2]; else false.
bool WidePlainXyzHere(const char* line, unsigned length, double* values);

#if defined(LUMIVEX_WIDE_LINES)

namespace wide_lines {

// A register's worth of one byte, then of one 16-bit, 32-bit or 64-bit number.
struct TBytes64 {
  alignas(64) std::uint8_t Bytes[64] = {};
};

constexpr TBytes64 Repeated(std::uint64_t value, int size) {
  TBytes64 bytes;
  for (int i = 0; i < 64; ++i)
    bytes.Bytes[i] = static_cast<std::uint8_t>(value >> (8 * (i % size)));
  return bytes;
}

// Quarter q of a register holds field q of the line: the byte of each quarter's place taken from
// the place of each field.
template <typename TOfQuarter>
constexpr TBytes64 ByQuarter(TOfQuarter ofQuarter) {
  TBytes64 bytes;
  for (int i = 0; i < 64; ++i)
    bytes.Bytes[i] = static_cast<std::uint8_t>(ofQuarter(i / 16, i % 16));
  return bytes;
}

struct TWideConstants {
  TBytes64 Zero = Repeated('0', 1);
  TBytes64 Ten = Repeated(10, 1);
  TBytes64 Point = Repeated('.', 1);
  TBytes64 Minus = Repeated('-', 1);
  TBytes64 Plus = Repeated('+', 1);
  TBytes64 Blank = Repeated(' ', 1);
  TBytes64 Tab = Repeated('\t', 1);
  TBytes64 Comma = Repeated(',', 1);
  TBytes64 LowHalves = Repeated(0x0F, 1);
  // A digit's weight in the sums of a field's digits: 1 after the point, 32 before it.
  TBytes64 Decimal = Repeated(1, 1);
  TBytes64 Whole = Repeated(32, 1);
  TBytes64 Ranks = ByQuarter([](int q, int j) { return 16 * q + j; });
  // The rank of field q's last digit, then 15 less and up to it across the quarter.
  TBytes64 LastOfQuarter = ByQuarter([](int q, int) { return q; });
  TBytes64 UpToLast = ByQuarter([](int, int j) { return j - 15; });
  // The rank after the field before's last digit, 0 for the first (byte 63 is zero).
  TBytes64 LastBefore = ByQuarter([](int q, int) { return q == 0 ? 63 : q - 1; });
  TBytes64 AfterLast = ByQuarter([](int q, int) { return q == 0 ? 0 : 1; });
  TBytes64 Pairs = Repeated(0x010A, 2);
  TBytes64 Fours = Repeated(0x00010064, 4);
  TBytes64 Eights = Repeated(0x00012710, 4);
  TBytes64 EightDigits = Repeated(100000000, 8);
  // More than seven decimals (bit 3 or 4 of the sum) or whole digits (bit 8 or 9).
  TBytes64 TooLong = Repeated(0x318, 8);
  TBytes64 Negative = Repeated(8, 8);
  // The first double of each quarter, as the first three doubles.
  TBytes64 Firsts = ByQuarter([](int q, int j) { return j % 8 == 0 ? 4 * q + j / 4 : 0; });
};

inline constexpr TWideConstants Wide{};

// Every byte and every double of a register: the forms with a mask of all leave no lane
// undefined, which the compiler would take for a value used uninitialized.
inline constexpr __mmask64 All = ~__mmask64{0};
inline constexpr __mmask8 AllQuads = 0xFF;

[[gnu::target(LUMIVEX_WIDE_TARGET)]] inline __m512i Load(const TBytes64& bytes) {
  return _mm512_load_si512(bytes.Bytes);
}

[[gnu::target(LUMIVEX_WIDE_TARGET)]] inline std::uint64_t Is(__m512i bytes, const TBytes64& c) {
  return _mm512_cmpeq_epi8_mask(bytes, Load(c));
}

// The line's bytes by kind; none past its end, the bytes there loaded as zeros.
[[gnu::target(LUMIVEX_WIDE_TARGET)]] inline TPlainBytes KindsOf(__m512i bytes,
                                                                std::uint64_t inLine) {
  const std::uint64_t digits =
      _mm512_cmplt_epu8_mask(_mm512_sub_epi8(bytes, Load(Wide.Zero)), Load(Wide.Ten));
  const std::uint64_t points = Is(bytes, Wide.Point);
  const std::uint64_t minus = Is(bytes, Wide.Minus);
  const std::uint64_t signs = minus | Is(bytes, Wide.Plus);
  const std::uint64_t separators =
      Is(bytes, Wide.Blank) | Is(bytes, Wide.Tab) | Is(bytes, Wide.Comma);
  return {digits, points, signs, minus, inLine & ~(digits | points | signs | separators)};
}

// The digits of each of the line's first three fields, `ofDigit` the bytes of its digits in
// order, at the end of its quarter: those of field q's digits that the quarter holds, zeros
// before them.
[[gnu::target(LUMIVEX_WIDE_TARGET)]] inline __m512i ByField(__m512i ofDigit, __mmask64 inField,
                                                            __m512i upToLast) {
  return _mm512_maskz_permutexvar_epi8(inField, upToLast, ofDigit);
}

}  // namespace wide_lines

// x y z of a line of `length` bytes (1 to 64), the first three doubles of `xyz`, when it is a
// plain line of three fields at least whose first three have at most seven digits either side of
// their point: exactly ShortPlainXyz on it, bit for bit. False says nothing: the full rule
// decides. Reads only the line's bytes.
[[gnu::target(LUMIVEX_WIDE_TARGET)]] inline bool WidePlainXyz(const char* line, unsigned length,
                                                              __m512d& xyz) {
  using namespace wide_lines;
  const std::uint64_t inLine = _bzhi_u64(~std::uint64_t{0}, length);
  const __m512i bytes = _mm512_maskz_loadu_epi8(inLine, line);
  const TPlainBytes kinds = KindsOf(bytes, inLine);
  TPlainFields plain;
  if (!JudgePlainBytes(kinds, plain) || _blsr_u64(_blsr_u64(plain.Starts)) == 0) return false;
  // Each field's digits after its point: a bit added after each point carries through the rest
  // of its field. And each field's last digit, before its point when the point ends it.
  const std::uint64_t field = kinds.Digits | kinds.Points | kinds.Signs;
  const std::uint64_t decimals = (field ^ (field + ((kinds.Points << 1) & field))) & kinds.Digits;
  const std::uint64_t lastDigits = (plain.Ends & kinds.Digits) | ((plain.Ends & kinds.Points) >> 1);
  // The rank of each digit among the line's digits, and of each field's last digit: quarter q
  // takes the digits ranked up to field q's last, those of the fields before it cut off.
  const __m512i ranks = _mm512_maskz_expand_epi8(kinds.Digits, Load(Wide.Ranks));
  const __m512i lastRanks = _mm512_maskz_compress_epi8(lastDigits, ranks);
  const __m512i upToLast = _mm512_add_epi8(
      _mm512_maskz_permutexvar_epi8(All, Load(Wide.LastOfQuarter), lastRanks), Load(Wide.UpToLast));
  const __m512i firstRank = _mm512_add_epi8(
      _mm512_maskz_permutexvar_epi8(All, Load(Wide.LastBefore), lastRanks), Load(Wide.AfterLast));
  const __mmask64 inField = _mm512_cmpge_epi8_mask(upToLast, firstRank);
  // The count of each field's decimals and whole digits, as decimals + 32 x whole digits: a
  // field of more than seven on either side leaves the line to the full rule, and so does one of
  // more than the sixteen digits its quarter holds.
  const __m512i weights = _mm512_mask_mov_epi8(
      _mm512_maskz_mov_epi8(kinds.Digits, Load(Wide.Whole)), decimals, Load(Wide.Decimal));
  const __m512i halves =
      _mm512_sad_epu8(ByField(_mm512_maskz_compress_epi8(kinds.Digits, weights), inField, upToLast),
                      _mm512_setzero_si512());
  const __m512i counts =
      _mm512_add_epi64(halves, _mm512_maskz_shuffle_epi32(0xFFFF, halves, _MM_PERM_BADC));
  if ((_mm512_test_epi64_mask(counts, Load(Wide.TooLong)) & 0x15) != 0) return false;
  // A sign is first in its field: the starts pick out the fields' signs. A field's scale is its
  // count of decimals, 8 more when it is negative.
  const __mmask8 negatives =
      static_cast<__mmask8>(_pdep_u64(_pext_u64(kinds.Minus, plain.Starts), 0x15));
  const __m512i scale = _mm512_mask_or_epi64(counts, negatives, counts, Load(Wide.Negative));
  const __m512i digits =
      _mm512_and_si512(ByField(_mm512_maskz_compress_epi8(kinds.Digits, bytes), inField, upToLast),
                       Load(Wide.LowHalves));
  // Pairs, fours and eights of digits, then the two eights as one whole number, below 10^14.
  const __m512i pairs = _mm512_maddubs_epi16(digits, Load(Wide.Pairs));
  const __m512i fours = _mm512_madd_epi16(pairs, Load(Wide.Fours));
  const __m512i eights = _mm512_madd_epi16(_mm512_packus_epi32(fours, fours), Load(Wide.Eights));
  const __m512d whole = _mm512_cvtepu64_pd(
      _mm512_add_epi64(_mm512_maskz_mul_epu32(AllQuads, eights, Load(Wide.EightDigits)),
                       _mm512_maskz_srli_epi64(AllQuads, eights, 32)));
  // Over the signed power of ten, by its reciprocal corrected once by the exact remainder, as
  // one field's conversion does it: the same double, to the bit.
  const __m512d reciprocal = _mm512_permutex2var_pd(_mm512_load_pd(SignedScales.Reciprocals), scale,
                                                    _mm512_load_pd(SignedScales.Reciprocals + 8));
  const __m512d power = _mm512_permutex2var_pd(_mm512_load_pd(SignedScales.Powers), scale,
                                               _mm512_load_pd(SignedScales.Powers + 8));
  const __m512d quotient = _mm512_mul_pd(whole, reciprocal);
  const __m512d remainder = _mm512_fnmadd_pd(quotient, power, whole);
  const __m512d value = _mm512_fmadd_pd(remainder, reciprocal, quotient);
  xyz = _mm512_maskz_permutexvar_pd(AllQuads, Load(Wide.Firsts), value);
  return true;
}

#endif

}  // namespace lumivex
