// Bytes of a file from an offset on, through one fixed buffer: a binary body is walked record by
// record, and skipped spans that need no look are not read at all.
#pragma once

#include <cstdint>
#include <memory>

#include "files/file_source.h"

namespace lumivex {

class TByteCursor {
 public:
  TByteCursor(TFileSource& source, std::uint64_t offset);

  // Makes `count` bytes (at most ReadBufferSize) available at Data(); false when the file ends
  // first or the source stopped.
  bool Ensure(std::size_t count);
  const char* Data() const { return Pos; }
  std::size_t Available() const { return static_cast<std::size_t>(End - Pos); }
  void Advance(std::size_t count) { Pos += count; }
  // Skips `count` bytes; false when the file ends first.
  bool Skip(std::uint64_t count);

 private:
  TFileSource& Source;
  std::unique_ptr<char[]> Buffer;
  char* Pos;
  char* End;
  std::uint64_t EndOffset;  // the file offset of End
};

}  // namespace lumivex
