// Bytes of a file from an offset on, through one fixed buffer: a binary body is walked record by
// record, and skipped spans that need no look are not read at all.
//
// A skip past the buffered bytes only moves the offset. The refill after a long skip reads a
// page, not a whole buffer: in a body of long lists (a hostile file's, say) the next record is a
// few bytes and the next list starts right after it, so a whole buffer would be read only to be
// skipped again, for every record. Each refill that follows the last one without a long skip
// between reads twice as much, up to the buffer, so a run of records is read in large reads again.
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
  // Skips `count` bytes; false when the file ends first. The bytes passed without being read
  // count as work done.
  bool Skip(std::uint64_t count);

 private:
  TFileSource& Source;
  std::unique_ptr<char[]> Buffer;
  char* Pos;
  char* End;
  std::uint64_t EndOffset;   // the file offset of End
  std::size_t Window;        // how many bytes the next refill asks for
  bool SkippedLong = false;  // a long skip since the last refill
};

}  // namespace lumivex
