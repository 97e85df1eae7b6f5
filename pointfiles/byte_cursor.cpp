#include "pointfiles/byte_cursor.h"

#include <algorithm>
#include <cstring>

namespace lumivex {

namespace {

// The refill after a long skip: a page, the least a read costs anyway.
constexpr std::size_t SmallWindow = std::min<std::size_t>(4096, ReadBufferSize);
// Skips shorter than this cost less to read through than the extra read per record that small
// refills take, so they keep the window as it is.
constexpr std::uint64_t LongSkip = 16 * 1024;

}  // namespace

TByteCursor::TByteCursor(TFileSource& source, std::uint64_t offset)
    : Source(source),
      Buffer(new char[ReadBufferSize]),
      Pos(Buffer.get()),
      End(Buffer.get()),
      EndOffset(offset),
      Window(ReadBufferSize) {}

bool TByteCursor::Ensure(std::size_t count) {
  if (Available() >= count) return true;
  const std::size_t kept = Available();
  std::memmove(Buffer.get(), Pos, kept);
  Pos = Buffer.get();
  End = Pos + kept;
  if (!SkippedLong) Window = std::min(2 * Window, ReadBufferSize);
  SkippedLong = false;
  while (Available() < count) {
    const std::size_t wanted = std::max(count, Window) - Available();
    const std::size_t got =
        Source.ReadAt(EndOffset, End, std::min(wanted, ReadBufferSize - Available()));
    if (got == 0) return false;
    End += got;
    EndOffset += got;
  }
  return true;
}

bool TByteCursor::Skip(std::uint64_t count) {
  // Records apart by long skips: what a larger refill would read past the next record would
  // likely be skipped too, whether this skip ends in the buffer or past it.
  if (count >= LongSkip) {
    Window = SmallWindow;
    SkippedLong = true;
  }
  if (count <= Available()) {
    Pos += count;
    return true;
  }
  count -= Available();
  Pos = End = Buffer.get();
  if (count > Source.Size() || EndOffset > Source.Size() - count) return false;
  EndOffset += count;
  Source.Passed(count);
  return true;
}

}  // namespace lumivex
