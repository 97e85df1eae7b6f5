// Where a file writer sends its bytes: a format writer produces its content piece by piece into a
// sink, and the sink decides where the bytes go (a file written safely, a memory buffer in tests).
#pragma once

#include <string_view>

namespace lumivex {

class TByteSink {
 public:
  virtual ~TByteSink() = default;
  // Appends the bytes; false once anything went wrong, after which the writer stops and the
  // whole save counts as failed.
  [[nodiscard]] virtual bool Write(std::string_view bytes) = 0;
};

}  // namespace lumivex
