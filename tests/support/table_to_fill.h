// The table a test's stand-in reader writes its points into, taken as the real reader takes it:
// through the control's request when it has one (an opening's), else the table it was given.
#pragma once

#include <cstdint>
#include <optional>

#include "files/read_control.h"
#include "files/sampling.h"

namespace lumivex::test_support {

// Nothing when the request could not make the table: the reader then says NoMemory.
inline std::optional<TPointTable> TableToFill(TPointTable given, const TOpenControl& control,
                                              std::uint32_t points, bool intensities) {
  if (!control.MakeTable) return given;
  return control.MakeTable(points, intensities);
}

}  // namespace lumivex::test_support
