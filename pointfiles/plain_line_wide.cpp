#include "pointfiles/plain_line_wide.h"

namespace lumivex {

bool WideLinesRun() {
#if defined(LUMIVEX_WIDE_LINES)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0 &&
         __builtin_cpu_supports("avx512dq") != 0 && __builtin_cpu_supports("avx512vl") != 0 &&
         __builtin_cpu_supports("avx512vbmi") != 0 && __builtin_cpu_supports("avx512vbmi2") != 0 &&
         __builtin_cpu_supports("bmi") != 0 && __builtin_cpu_supports("bmi2") != 0 &&
         __builtin_cpu_supports("popcnt") != 0 && __builtin_cpu_supports("fma") != 0;
#else
  return false;
#endif
}

namespace {

#if defined(LUMIVEX_WIDE_LINES)
[[gnu::target(LUMIVEX_WIDE_TARGET)]] bool WideLine(const char* line, unsigned length,
                                                   double* values) {
  __m512d xyz;
  if (!WidePlainXyz(line, length, xyz)) return false;
  _mm512_mask_storeu_pd(values, 0x07, xyz);
  return true;
}
#endif

}  // namespace

bool WidePlainXyzHere(const char* line, unsigned length, double* values) {
#if defined(LUMIVEX_WIDE_LINES)
  static const bool runs = WideLinesRun();
  if (runs && length < 64) return WideLine(line, length, values);
#endif
  (void)line, (void)length, (void)values;
  return false;
}

}  // namespace lumivex
