/*
 * Turns text into bit masks, 64 bytes at a time, one mask per kind of byte, where bit i stands for
 * byte i of the group. The byte-by-byte classifier spells out the rule; the SSE2, AVX2 and AVX-512
 * ones reach the same masks by comparing or looking up many bytes at once. ClassifyGroups settles
 * on one way at its first call and keeps it, while ClassifyGroupsBy lets the caller pick after
 * asking ClassifierRuns. Input is read in whole groups, so a short tail still needs 64 readable
 * bytes.
 */
#include "pointfiles/byte_kinds.h"

#include "pointfiles/numbers.h"
#include "pointfiles/text_fields.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define LUMIVEX_AVX2_DISPATCH 1
#endif

namespace lumivex {

namespace {

// A byte sets a bit in one mask at most, except that a minus sets both Signs and Minus; a
// separator sets none. When a group starts with "-1.5 x" and LF, those seven bytes give Signs and
// Minus 0x01, Digits 0x0A, Points 0x04, Others 0x20 and Ends 0x40.
void ClassifyGroupByBytes(const char* p, TByteKinds& kinds) {
  kinds = {};
  for (int i = 0; i < 64; ++i) {
    const char c = p[i];
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (c == '\n' || c == '\r') {
      kinds.Ends |= bit;
    } else if (IsDecimalDigit(c)) {
      kinds.Digits |= bit;
    } else if (c == '.') {
      kinds.Points |= bit;
    } else if (c == '-' || c == '+') {
      kinds.Signs |= bit;
      if (c == '-') kinds.Minus |= bit;
    } else if (!IsXyzSeparator(c)) {
      kinds.Others |= bit;
    }
  }
}

#if defined(__SSE2__)
std::uint64_t BitsOf(__m128i bytes, int quarter) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(bytes)))
         << (16 * quarter);
}

void ClassifyGroupSse2(const char* p, TByteKinds& kinds) {
  // The quarters are ORed in below, so whatever the caller's masks held has to be cleared first.
  kinds = {};
  std::uint64_t known = 0;
  for (int quarter = 0; quarter < 4; ++quarter) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * quarter));
    const auto is = [&bytes](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
    // '0'..'9' moved to -128..-119, below every other byte in a signed compare.
    const __m128i digit =
        _mm_cmplt_epi8(_mm_add_epi8(bytes, _mm_set1_epi8(0x80 - '0')), _mm_set1_epi8(-128 + 10));
    const __m128i end = _mm_or_si128(is('\n'), is('\r'));
    const __m128i point = is('.');
    const __m128i minus = is('-');
    const __m128i sign = _mm_or_si128(minus, is('+'));
    // Separators have no mask of their own but must count as known, or they would come out in
    // Others.
    const __m128i blank = _mm_or_si128(_mm_or_si128(is(' '), is('\t')), is(','));
    const __m128i any = _mm_or_si128(_mm_or_si128(digit, end), _mm_or_si128(point, sign));
    kinds.Ends |= BitsOf(end, quarter);
    kinds.Digits |= BitsOf(digit, quarter);
    kinds.Points |= BitsOf(point, quarter);
    kinds.Signs |= BitsOf(sign, quarter);
    kinds.Minus |= BitsOf(minus, quarter);
    known |= BitsOf(_mm_or_si128(any, blank), quarter);
  }
  // Whatever no comparison matched is left over, bytes of 128 and above included.
  kinds.Others = ~known;
}
#endif

#if defined(LUMIVEX_AVX2_DISPATCH)
// The target attribute lets AVX2 intrinsics compile in a build for the baseline; call this only
// from code that already requires AVX2.
[[gnu::target("avx2")]] inline __m256i Is(__m256i bytes, char c) {
  return _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(c));
}

[[gnu::target("avx2")]] inline std::uint64_t HalfBitsOf(__m256i bytes, int half) {
  // A match in byte 31 makes the int negative. Without the step through uint32_t it would widen
  // with ones and set bits 32 to 63 as well.
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(bytes)))
         << (32 * half);
}

// Twice the bytes of an SSE2 register at each step.
[[gnu::target("avx2")]] void ClassifyGroupsAvx2(const char* p, std::size_t groups,
                                                TByteKinds* kinds) {
  for (std::size_t i = 0; i < groups; ++i) {
    TByteKinds out;
    std::uint64_t known = 0;
    for (int half = 0; half < 2; ++half) {
      const __m256i bytes =
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 64 * i + 32 * half));
      // '0'..'9' moved to -128..-119, below every other byte in a signed compare.
      const __m256i digit = _mm256_cmpgt_epi8(_mm256_set1_epi8(-128 + 10),
                                              _mm256_add_epi8(bytes, _mm256_set1_epi8(0x80 - '0')));
      const __m256i end = _mm256_or_si256(Is(bytes, '\n'), Is(bytes, '\r'));
      const __m256i point = Is(bytes, '.');
      const __m256i minus = Is(bytes, '-');
      const __m256i sign = _mm256_or_si256(minus, Is(bytes, '+'));
      const __m256i blank =
          _mm256_or_si256(_mm256_or_si256(Is(bytes, ' '), Is(bytes, '\t')), Is(bytes, ','));
      const __m256i any =
          _mm256_or_si256(_mm256_or_si256(digit, end), _mm256_or_si256(point, sign));
      out.Ends |= HalfBitsOf(end, half);
      out.Digits |= HalfBitsOf(digit, half);
      out.Points |= HalfBitsOf(point, half);
      out.Signs |= HalfBitsOf(sign, half);
      out.Minus |= HalfBitsOf(minus, half);
      known |= HalfBitsOf(_mm256_or_si256(any, blank), half);
    }
    out.Others = ~known;
    kinds[i] = out;
  }
}

// A group in one register: its bytes' kinds by one look-up, each kind's mask by one test.
[[gnu::target("avx512f,avx512bw,avx512vbmi")]] void ClassifyGroupsAvx512(const char* p,
                                                                         std::size_t groups,
                                                                         TByteKinds* kinds) {
  // These aligned loads rely on the alignas(64) of the table; the input below may lie at any
  // address.
  const __m512i low = _mm512_load_si512(KindTable.Bits);
  const __m512i high = _mm512_load_si512(KindTable.Bits + 64);
  for (std::size_t i = 0; i < groups; ++i) {
    const __m512i bytes = _mm512_loadu_si512(p + 64 * i);
    // The look-up uses only the low seven bits of a byte, so 0xB0 would read the entry of 0x30,
    // the digit 0. The mask zeroes the result for bytes with the top bit set.
    const __m512i kind =
        _mm512_maskz_permutex2var_epi8(~_mm512_movepi8_mask(bytes), low, bytes, high);
    TByteKinds out;
    out.Ends = _mm512_test_epi8_mask(kind, _mm512_set1_epi8(EndBit));
    out.Digits = _mm512_test_epi8_mask(kind, _mm512_set1_epi8(DigitBit));
    out.Points = _mm512_test_epi8_mask(kind, _mm512_set1_epi8(PointBit));
    out.Signs = _mm512_test_epi8_mask(kind, _mm512_set1_epi8(SignBit));
    // The entry of "-" is 8 + 16 + 32 = 56, so it passes both this test and the one for Signs.
    out.Minus = _mm512_test_epi8_mask(kind, _mm512_set1_epi8(MinusBit));
    // testn sets a bit where KnownBit is clear, which covers the bytes zeroed above; a blank,
    // being 32 alone, appears in no mask.
    out.Others = _mm512_testn_epi8_mask(kind, _mm512_set1_epi8(KnownBit));
    kinds[i] = out;
  }
}
#endif

}  // namespace

bool ClassifierRuns(TKindsClassifier classifier) {
#if defined(LUMIVEX_AVX2_DISPATCH)
  // Makes the feature tests below valid even when this runs during static initialisation, before
  // the runtime's own set-up.
  __builtin_cpu_init();
  switch (classifier) {
    case TKindsClassifier::Baseline: return true;
    case TKindsClassifier::Avx2: return __builtin_cpu_supports("avx2") != 0;
    case TKindsClassifier::Avx512:
      // All three are needed, matching the target list of ClassifyGroupsAvx512.
      return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0 &&
             __builtin_cpu_supports("avx512vbmi") != 0;
  }
  return false;
#else
  return classifier == TKindsClassifier::Baseline;
#endif
}

void ClassifyGroupsBy(TKindsClassifier classifier, const char* p, std::size_t groups,
                      TByteKinds* kinds) {
#if defined(LUMIVEX_AVX2_DISPATCH)
  // Nothing is checked here: on a processor without these instructions the call would end in an
  // illegal instruction.
  if (classifier == TKindsClassifier::Avx512) return ClassifyGroupsAvx512(p, groups, kinds);
  if (classifier == TKindsClassifier::Avx2) return ClassifyGroupsAvx2(p, groups, kinds);
#endif
  (void)classifier;
  ClassifyGroupsBaseline(p, groups, kinds);
}

namespace {

using TClassifier = void (*)(const char*, std::size_t, TByteKinds*);

TClassifier ChooseClassifier() {
#if defined(LUMIVEX_AVX2_DISPATCH)
  // Widest first, since a processor that passes this test usually passes the next one too.
  if (ClassifierRuns(TKindsClassifier::Avx512)) return ClassifyGroupsAvx512;
  if (ClassifierRuns(TKindsClassifier::Avx2)) return ClassifyGroupsAvx2;
#endif
  return ClassifyGroupsBaseline;
}

}  // namespace

void ClassifyGroups(const char* p, std::size_t groups, TByteKinds* kinds) {
  // Initialised once, even when several threads make the first call together; later calls go
  // straight through the pointer.
  static const TClassifier classify = ChooseClassifier();
  classify(p, groups, kinds);
}

void ClassifyGroupsBaseline(const char* p, std::size_t groups, TByteKinds* kinds) {
  for (std::size_t i = 0; i < groups; ++i) {
#if defined(__SSE2__)
    ClassifyGroupSse2(p + 64 * i, kinds[i]);
#else
    ClassifyGroupByBytes(p + 64 * i, kinds[i]);
#endif
  }
}

void ClassifyGroupsPlainly(const char* p, std::size_t groups, TByteKinds* kinds) {
  for (std::size_t i = 0; i < groups; ++i) ClassifyGroupByBytes(p + 64 * i, kinds[i]);
}

}  // namespace lumivex
