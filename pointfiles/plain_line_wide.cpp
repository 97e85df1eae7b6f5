/*
 * Settles whether lines are converted with AVX-512, from a processor check made once at start and
 * a switch that can change at run time, and offers that conversion for a single line.
 */
#include "pointfiles/plain_line_wide.h"

#include <atomic>

namespace lumivex {

bool WideLinesRun() {
#if defined(LUMIVEX_WIDE_LINES)
  // WideLinesRunHere calls this during static initialization, perhaps before the processor's
  // features have been read.
  __builtin_cpu_init();
  // The same features as LUMIVEX_WIDE_TARGET: code built for it may use any of them, so change
  // both together.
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

// Asked once: the readers ask at every run of lines.
const bool WideLinesRunHere = WideLinesRun();
std::atomic<bool> WideLinesTaken{true};

}  // namespace

bool WideLinesInUse() { return WideLinesRunHere && WideLinesTaken.load(std::memory_order_relaxed); }

void TakeWideLines(bool take) { WideLinesTaken.store(take, std::memory_order_relaxed); }

namespace {

#if defined(LUMIVEX_WIDE_LINES)
[[gnu::target(LUMIVEX_WIDE_TARGET)]] bool WideLine(const char* line, unsigned length,
                                                   double* values) {
  TWideDigits digits;
  if (!WideLineDigits(line, length, digits)) return false;
  // The mask stores three doubles only, so `values` needs no more room.
  _mm512_mask_storeu_pd(values, 0x07, WideLineValues(digits));
  return true;
}
#endif

}  // namespace

bool WidePlainXyzHere(const char* line, unsigned length, double* values) {
#if defined(LUMIVEX_WIDE_LINES)
  // TakeWideLines has no effect here. In a 64-byte line, the place after a field ending at byte 63
  // would fall off the mask.
  if (WideLinesRunHere && length < 64) return WideLine(line, length, values);
#endif
  (void)line, (void)length, (void)values;
  return false;
}

}  // namespace lumivex
