#include "pointfiles/byte_cursor.h"

#include <cstring>

namespace lumivex {

TByteCursor::TByteCursor(TFileSource& source, std::uint64_t offset)
    : Source(source),
      Buffer(new char[ReadBufferSize]),
      Pos(Buffer.get()),
      End(Buffer.get()),
      EndOffset(offset) {}

bool TByteCursor::Ensure(std::size_t count) {
  if (Available() >= count) return true;
  const std::size_t kept = Available();
  std::memmove(Buffer.get(), Pos, kept);
  Pos = Buffer.get();
  End = Pos + kept;
  while (Available() < count) {
    const std::size_t got = Source.ReadAt(EndOffset, End, ReadBufferSize - Available());
    if (got == 0) return false;
    End += got;
    EndOffset += got;
  }
  return true;
}

bool TByteCursor::Skip(std::uint64_t count) {
  if (count <= Available()) {
    Pos += count;
    return true;
  }
  count -= Available();
  Pos = End = Buffer.get();
  if (count > Source.Size() || EndOffset > Source.Size() - count) return false;
  EndOffset += count;
  return true;
}

}  // namespace lumivex
