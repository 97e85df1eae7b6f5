// Arbitrary bytes as a PLY file (the table's capacity by the first byte): any header, any body,
// ASCII or binary, must give a fault or points, and the counting and storing passes must agree.
#include "fuzz/point_fuzz.h"

using namespace lumivex;
using namespace lumivex::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::span<TPoint3D> table = TableFor(data[0]);
  TMemoryFile file(data + 1, size - 1);
  ReadAndCheck(file.Fd, "f.ply", table);
  return 0;
}
