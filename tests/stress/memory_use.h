// The memory the test process holds, from /proc/self/status, to show that reading a file costs
// memory in proportion to its longest line, not to its size.
#pragma once

#include <cstdint>
#include <optional>

namespace lumivex::stress {

struct TMemoryUse {
  std::uint64_t PeakBytes = 0;      // VmHWM: the most resident memory since the last reset
  std::uint64_t ResidentBytes = 0;  // VmRSS: resident now
};

// Empty where the process status cannot be read (not Linux).
std::optional<TMemoryUse> ReadMemoryUse();
// Lowers the peak to the memory resident now, so a later peak belongs to what follows; false
// where the kernel does not offer it. Without it the peak may stem from earlier work, which only
// makes a growth look smaller.
bool ResetPeakMemory();

}  // namespace lumivex::stress
