// The lines of a file, one at a time, in one fixed buffer. Every CR and every LF ends a line (a
// CR LF pair also yields an empty line between the two, which no format takes for a point); a
// last line without an end counts. A line longer than the buffer comes as its first
// ReadBufferSize bytes, marked Truncated; the rest is only scanned for its end and its ";".
// A scanner may also hand out every whole line left in its buffer at once, for a reader that
// judges lines by whole buffers, and may read only a piece of the file.
//
// The byte at a line's End is always its CR, its LF or a NUL put there, so that a scan of the
// line may stop at the first byte that cannot continue what it reads without checking End.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "files/file_source.h"

namespace lumivex {

// The first `c` in [from, end), or `end`: how a line's bytes are searched.
inline char* FindByte(char* from, char* end, char c) {
  void* found = std::memchr(from, c, static_cast<std::size_t>(end - from));
  return found != nullptr ? static_cast<char*>(found) : end;
}

struct TLine {
  char* Begin = nullptr;  // the line's bytes, which the reader may change in place
  char* End = nullptr;
  bool Truncated = false;         // the line goes on past End
  bool RestHasSemicolon = false;  // a ";" in the part past End (only when Truncated)
  // Where the part past End lies in the file, for a rule that reads a long line whole in pieces
  // (only when Truncated).
  TFileSource* Source = nullptr;
  std::uint64_t RestOffset = 0;
  std::uint64_t RestLength = 0;
};

// Whole lines side by side: [Begin, End) holds one line or more, each ended by its CR or LF, the
// last byte of the run being the last line's end.
struct TLines {
  char* Begin = nullptr;
  char* End = nullptr;
};

// The buffer of a scanner: ReadBufferSize bytes, with room after them for loads of a whole group
// of 64 bytes, and of 16 bytes at any byte of the 64 that follow a line's start. A reader that
// reads many pieces of a file one after the other keeps one and lends it to each scanner.
class TScanBuffer {
 public:
  static constexpr std::size_t Room = 128;

  TScanBuffer() : Bytes(new char[ReadBufferSize + Room]()) {}
  char* Data() { return Bytes.get(); }

 private:
  std::unique_ptr<char[]> Bytes;
};

class TLineScanner {
 public:
  // Starts at `offset` of the source, in a buffer of its own.
  TLineScanner(TFileSource& source, std::uint64_t offset = 0);
  // Reads the bytes [begin, end) of the source only (end cut to its size), in `buffer`.
  TLineScanner(TFileSource& source, TScanBuffer& buffer, std::uint64_t begin, std::uint64_t end);

  // The next line; false at the end of the file, or once the source stopped and every whole
  // line read before that came out.
  bool Next(TLine& line);

  // Every whole line left in the buffer, at least one, reading more when none is left; false
  // when the buffer holds none (the next line is longer than the buffer, or the last one without
  // an end: Next gives it) and at the end, as Next. The lines come out of Next no more.
  bool NextLines(TLines& lines);

  // The file offset up to which the scanner read: the bytes of its piece from there on are
  // still to read.
  std::uint64_t ReadEnd() const { return EndOffset; }

 private:
  bool Refill();
  std::size_t ReadMore(char* out, std::size_t count);
  char* FindLineEnd();
  void ScanFrom(char* from);
  void SkipRestOfLine(TLine& line);

  TFileSource& Source;
  std::unique_ptr<TScanBuffer> Owned;  // the buffer, unless the caller lent one
  char* Buffer;                        // ReadBufferSize bytes with room around them
  char* Pos;
  char* End;
  std::uint64_t EndOffset;  // the file offset of End
  std::uint64_t Limit;      // the end of the bytes read
  bool AtFileEnd = false;
  // The line ends among the bytes from MaskBase on, one bit per byte, those before Pos cleared.
  char* MaskBase = nullptr;
  std::uint64_t Mask = 0;
};

}  // namespace lumivex
