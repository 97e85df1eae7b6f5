/*
 * Scans the kernel's status text line by line for two memory figures; the peak reset goes through
 * another kernel file, so both functions share only the kernel's own counter.
 */
#include "memory_use.h"

#include <fstream>
#include <sstream>
#include <string>

namespace lumivex::stress {

namespace {

// A "Name:   1234 kB" line of the status file, in bytes.
bool ReadKilobyteField(const std::string& line, const char* name, std::uint64_t& bytes) {
  const std::string prefix = std::string(name) + ":";
  if (line.rfind(prefix, 0) != 0) return false;
  // Extraction skips the padding and stops before "kB": "VmRSS:   1234 kB" gives 1234, hence
  // 1263616 bytes.
  std::istringstream fields(line.substr(prefix.size()));
  std::uint64_t kilobytes = 0;
  if (!(fields >> kilobytes)) return false;
  bytes = kilobytes * 1024;
  return true;
}

}  // namespace

std::optional<TMemoryUse> ReadMemoryUse() {
  std::ifstream status("/proc/self/status");
  if (!status) return std::nullopt;
  TMemoryUse use;
  bool peak = false;
  bool resident = false;
  for (std::string line; std::getline(status, line);) {
    // The flag stands last so that later lines, which don't match, keep it set.
    peak = ReadKilobyteField(line, "VmHWM", use.PeakBytes) || peak;
    resident = ReadKilobyteField(line, "VmRSS", use.ResidentBytes) || resident;
  }
  // One figure alone would leave the other at 0, which reads like a measurement.
  if (!peak || !resident) return std::nullopt;
  return use;
}

bool ResetPeakMemory() {
  std::ofstream clearRefs("/proc/self/clear_refs");
  clearRefs << "5";
  // The write is buffered; flushing makes a kernel refusal show in the stream state returned
  // below.
  clearRefs.flush();
  return static_cast<bool>(clearRefs);
}

}  // namespace lumivex::stress
