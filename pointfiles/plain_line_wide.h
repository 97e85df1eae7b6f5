// A plain "x y z" line of fewer than 64 bytes judged and converted whole in one AVX-512 register,
// from its bytes alone: loaded once, sorted by kind by one look-up, judged on those masks by the
// rules of JudgePlainBytes (plain_fields.h), and each of its first three fields' digits moved by
// one permute into a quarter of the register, eight places before the field's point and eight
// after it. Each quarter is then the field's value times 10^8 as a whole number, and the three
// are combined, converted and divided by that one constant side by side. Where the readers found
// each line's fields from a window of their groups' masks and converted each field on its own,
// with a look-up of its power of ten, this takes under half the instructions.
//
// The functions are inline for the readers' loops, which run whole buffers of lines in functions
// of the same target; WideLinesRun says whether this processor has its instructions.
#pragma once

#include <bit>
#include <cstdint>

#include "pointfiles/byte_kinds.h"
#include "pointfiles/plain_fields.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define LUMIVEX_WIDE_LINES 1
#define LUMIVEX_WIDE_TARGET \
  "avx512f,avx512bw,avx512dq,avx512vl,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt,fma"
#endif

namespace lumivex {

// Whether this processor has the instructions of WideLineDigits and WideLineValues.
bool WideLinesRun();

// Whether the readers take the wide way: where it runs, unless TakeWideLines(false) said not to.
bool WideLinesInUse();

// The readers take the wide way where it runs (as at start), or the way of processors without
// it, so that this processor can check that one too.
void TakeWideLines(bool take);

// x y z of the line into values[0..2] by WideLineDigits and WideLineValues, where they run and
// take the line, of any length; else false.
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
constexpr TBytes64 EachQuarter(TOfQuarter ofQuarter) {
  TBytes64 bytes;
  for (int i = 0; i < 64; ++i)
    bytes.Bytes[i] = static_cast<std::uint8_t>(ofQuarter(i / 16, i % 16));
  return bytes;
}

struct TWideConstants {
  TBytes64 LowHalves = Repeated(0x0F, 1);
  TBytes64 Places = EachQuarter([](int q, int j) { return 16 * q + j; });
  // Byte q of a register in each byte of quarter q; bytes 2q and 2q + 1.
  TBytes64 OfQuarter = EachQuarter([](int q, int) { return q; });
  TBytes64 EvenOfQuarter = EachQuarter([](int q, int) { return 2 * q; });
  TBytes64 OddOfQuarter = EachQuarter([](int q, int) { return 2 * q + 1; });
  // Quarter q holds field q's eight places before its point and the eight after it, the point
  // left out: its bytes from 8 before the point to 8 after it.
  TBytes64 AroundPoint = EachQuarter([](int, int j) { return j < 8 ? j - 8 : j - 7; });
  TBytes64 Pairs = Repeated(0x010A, 2);
  TBytes64 Fours = Repeated(0x00010064, 4);
  TBytes64 Eights = Repeated(0x00012710, 4);
  TBytes64 EightDigits = Repeated(100000000, 8);
  TBytes64 Eight = Repeated(8, 1);
  TBytes64 Ones = Repeated(1, 1);
  TBytes64 MinusSign = Repeated('-', 8);
  TBytes64 DigitBits = Repeated(DigitBit, 1);
  TBytes64 PointBits = Repeated(PointBit, 1);
  TBytes64 SignBits = Repeated(SignBit, 1);
  TBytes64 KnownBits = Repeated(KnownBit, 1);
  TBytes64 Reciprocal = Repeated(std::bit_cast<std::uint64_t>(1e-8), 8);
  TBytes64 Power = Repeated(std::bit_cast<std::uint64_t>(1e8), 8);
  TBytes64 SignBit64 = Repeated(std::uint64_t{1} << 63, 8);
  // The first double of each quarter, as the first three doubles.
  TBytes64 Firsts = EachQuarter([](int q, int j) { return j % 8 == 0 ? 4 * q + j / 4 : 0; });
};

inline constexpr TWideConstants Wide{};

// Every byte and every double of a register: the forms with a mask of all leave no lane
// undefined, which the compiler would take for a value used uninitialized.
inline constexpr __mmask64 All = ~__mmask64{0};
inline constexpr __mmask8 AllQuads = 0xFF;

// A constant, hidden from the compiler once loaded: seeing its value, it made each constant anew
// from an immediate for every line, two instructions, where the loop can keep it in a register
// or the instruction that uses it load it.
[[gnu::target(LUMIVEX_WIDE_TARGET)]] inline __m512i Load(const TBytes64& bytes) {
  __m512i value = _mm512_load_si512(bytes.Bytes);
  __asm__("" : "+v"(value));
  return value;
}

[[gnu::target(LUMIVEX_WIDE_TARGET)]] inline __m512d LoadDoubles(const TBytes64& bytes) {
  return _mm512_castsi512_pd(Load(bytes));
}

// The places of the bytes of `mask`, in order.
[[gnu::target(LUMIVEX_WIDE_TARGET)]] inline __m512i PlacesOf(std::uint64_t mask) {
  return _mm512_maskz_compress_epi8(mask, Load(Wide.Places));
}

// Byte `byField(q)` of `places` in each byte of quarter q.
[[gnu::target(LUMIVEX_WIDE_TARGET)]] inline __m512i ByQuarter(__m512i places,
                                                              const TBytes64& byField) {
  return _mm512_maskz_permutexvar_epi8(All, Load(byField), places);
}

[[gnu::target(LUMIVEX_WIDE_TARGET)]] inline std::uint64_t Has(__m512i kinds, const TBytes64& bit) {
  return _mm512_test_epi8_mask(kinds, Load(bit));
}

// The line's bytes by kind, by one look-up in the table of kinds; none past its end, the bytes
// there loaded as zeros.
[[gnu::target(LUMIVEX_WIDE_TARGET)]] inline TPlainBytes KindsOf(__m512i bytes,
                                                                std::uint64_t inLine) {
  const __m512i kinds =
      _mm512_maskz_permutex2var_epi8(~_mm512_movepi8_mask(bytes), _mm512_load_si512(KindTable.Bits),
                                     bytes, _mm512_load_si512(KindTable.Bits + 64));
  // The minus signs are read from the bytes, field by field, once the fields are known.
  return {Has(kinds, Wide.DigitBits), Has(kinds, Wide.PointBits), Has(kinds, Wide.SignBits), 0,
          inLine & _mm512_testn_epi8_mask(kinds, Load(Wide.KnownBits))};
}

}  // namespace wide_lines

// A line's first three numbers as WideLineValues takes them: each field's digits in a quarter,
// and which fields are negative.
struct TWideDigits {
  __m512i Digits;
  __mmask8 Negatives;
};

// The digits of a line of `length` bytes (1 to 63), when it is a plain line of three fields at
// least whose first three have at most seven digits either side of their point. False says
// nothing: the full rule decides. Reads only the line's bytes.
[[gnu::target(LUMIVEX_WIDE_TARGET)]] inline bool WideLineDigits(const char* line, unsigned length,
                                                                TWideDigits& out) {
  using namespace wide_lines;
  const std::uint64_t inLine = _bzhi_u64(~std::uint64_t{0}, length);
  const __m512i bytes = _mm512_maskz_loadu_epi8(inLine, line);
  const TPlainBytes kinds = KindsOf(bytes, inLine);
  TPlainFields plain;
  if (!JudgePlainBytes(kinds, plain) || _blsr_u64(_blsr_u64(plain.Starts)) == 0) return false;
  // Each field's point, or the place after its last byte when it has none: a bit added at a
  // point carries through the rest of its field to the place after it.
  const std::uint64_t field = kinds.Digits | kinds.Points | kinds.Signs;
  const std::uint64_t points = kinds.Points | ((plain.Ends << 1) & ~(field + kinds.Points));
  // Each field's first byte after its sign, and the place after its last: two places a field,
  // in order, for one look-up.
  const std::uint64_t firsts = (plain.Starts & ~kinds.Signs) | ((plain.Starts & kinds.Signs) << 1);
  const __m512i bounds = PlacesOf(firsts | (plain.Ends << 1));
  const __m512i point = ByQuarter(PlacesOf(points), Wide.OfQuarter);
  const __m512i first = ByQuarter(bounds, Wide.EvenOfQuarter);
  const __m512i end = ByQuarter(bounds, Wide.OddOfQuarter);
  // At most seven digits before the point and seven after it, in each of the first three: the
  // place before the first digit is the sign's, or the field's start.
  const __m512i beforeFirst = _mm512_sub_epi8(first, Load(Wide.Ones));
  const __m512i longest =
      _mm512_max_epi8(_mm512_sub_epi8(point, beforeFirst), _mm512_sub_epi8(end, point));
  if (_mm512_mask_cmpgt_epi8_mask(0x0000000100010001, longest, Load(Wide.Eight)) != 0) return false;
  // Quarter q: field q's digits before its point, up to eight, then those after it, up to eight,
  // zeros where the field has none, the point left out. As a whole number of sixteen digits,
  // its value times 10^8, exactly, below 10^15.
  const __m512i place = _mm512_add_epi8(point, Load(Wide.AroundPoint));
  const __mmask64 inField =
      _mm512_cmplt_epu8_mask(_mm512_sub_epi8(place, first), _mm512_sub_epi8(end, first));
  const __m512i digits =
      _mm512_and_si512(_mm512_maskz_permutexvar_epi8(inField, place, bytes), Load(Wide.LowHalves));
  // A field is negative when the byte before its first digit is a minus: a sign is first in
  // its field, and the byte there is no minus otherwise.
  out.Negatives = _mm512_cmpeq_epi64_mask(
      _mm512_maskz_permutexvar_epi8(0x0001000100010001, beforeFirst, bytes), Load(Wide.MinusSign));
  out.Digits = digits;
  return true;
}

// x y z of the line, the first three doubles: exactly ShortPlainXyz on it, bit for bit. Apart
// from WideLineDigits, so that a reader can take the digits of many lines and then convert them:
// each line's work in one chain was too long for the processor to overlap enough lines.
[[gnu::target(LUMIVEX_WIDE_TARGET)]] inline __m512d WideLineValues(const TWideDigits& in) {
  using namespace wide_lines;
  const __m512i digits = in.Digits;
  const __m512i pairs = _mm512_maddubs_epi16(digits, Load(Wide.Pairs));
  const __m512i fours = _mm512_madd_epi16(pairs, Load(Wide.Fours));
  const __m512i eights = _mm512_madd_epi16(_mm512_packus_epi32(fours, fours), Load(Wide.Eights));
  const __m512d times = _mm512_cvtepu64_pd(
      _mm512_add_epi64(_mm512_maskz_mul_epu32(AllQuads, eights, Load(Wide.EightDigits)),
                       _mm512_maskz_srli_epi64(AllQuads, eights, 32)));
  // Over 10^8 by its reciprocal, corrected once by the exact remainder: the remainder needs
  // fewer than 29 bits, and the quotient, a whole number over 2^8 5^8, lies at least 2^-20 of an
  // ulp from any halfway point, where the corrected value lands within 2^-52 of an ulp of it.
  const __m512d reciprocal = LoadDoubles(Wide.Reciprocal);
  const __m512d power = LoadDoubles(Wide.Power);
  const __m512d quotient = _mm512_mul_pd(times, reciprocal);
  const __m512d remainder = _mm512_fnmadd_pd(quotient, power, times);
  const __m512d value = _mm512_fmadd_pd(remainder, reciprocal, quotient);
  const __m512d withSigns =
      _mm512_mask_xor_pd(value, in.Negatives, value, LoadDoubles(Wide.SignBit64));
  return _mm512_maskz_permutexvar_pd(AllQuads, Load(Wide.Firsts), withSigns);
}

#endif

}  // namespace lumivex
