// The lines of a file, one at a time, in one fixed buffer. Every CR and every LF ends a line (a
// CR LF pair also yields an empty line between the two, which no format takes for a point); a
// last line without an end counts. A line longer than the buffer comes as its first
// ReadBufferSize bytes, marked Truncated; the rest is only scanned for its end and its ";".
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

class TLineScanner {
 public:
  // Starts at `offset` of the source.
  TLineScanner(TFileSource& source, std::uint64_t offset = 0);

  // The next line; false at the end of the file, or once the source stopped and every whole
  // line read before that came out.
  bool Next(TLine& line);

 private:
  bool Refill();
  char* FindLineEnd();
  void ScanFrom(char* from);
  void SkipRestOfLine(TLine& line);

  TFileSource& Source;
  std::unique_ptr<char[]> Buffer;  // ReadBufferSize bytes and a margin for whole-word loads
  char* Pos;
  char* End;
  std::uint64_t EndOffset;  // the file offset of End
  bool AtFileEnd = false;
  // The line ends among the bytes from MaskBase on, one bit per byte, those before Pos cleared.
  char* MaskBase = nullptr;
  std::uint64_t Mask = 0;
};

}  // namespace lumivex
