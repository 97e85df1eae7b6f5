#include "pointfiles/line_scanner.h"

#include <algorithm>
#include <cstring>

namespace lumivex {

namespace {

// The part of a long line past the buffer is scanned in pieces of this size.
constexpr std::size_t SkipPieceSize = 64 * 1024;

char* Find(char* from, char* end, char c) {
  void* found = std::memchr(from, c, static_cast<std::size_t>(end - from));
  return found != nullptr ? static_cast<char*>(found) : end;
}

}  // namespace

TLineScanner::TLineScanner(TFileSource& source, std::uint64_t offset)
    : Source(source),
      Buffer(new char[ReadBufferSize]),
      Pos(Buffer.get()),
      End(Buffer.get()),
      EndOffset(offset) {}

// Each kind of end is searched for once past the last one found, so that a file with only one
// kind costs one memchr per line.
char* TLineScanner::FindLineEnd() {
  if (NextLf == nullptr || NextLf < Pos) NextLf = Find(Pos, End, '\n');
  if (NextCr == nullptr || NextCr < Pos) NextCr = Find(Pos, End, '\r');
  return std::min(NextLf, NextCr);
}

// Keeps the unfinished line at the front of the buffer and reads after it; false when nothing
// more came.
bool TLineScanner::Refill() {
  const std::size_t kept = static_cast<std::size_t>(End - Pos);
  std::memmove(Buffer.get(), Pos, kept);
  Pos = Buffer.get();
  End = Pos + kept;
  NextLf = NextCr = nullptr;
  const std::size_t got = Source.ReadAt(EndOffset, End, ReadBufferSize - kept);
  End += got;
  EndOffset += got;
  if (got == 0) AtFileEnd = true;
  return got > 0;
}

// Reads past the buffer up to the line's end, noting a ";" on the way; the next line starts after
// that end.
void TLineScanner::SkipRestOfLine(TLine& line) {
  char piece[SkipPieceSize];
  for (;;) {
    const std::size_t got = Source.ReadAt(EndOffset, piece, sizeof piece);
    if (got == 0) {
      AtFileEnd = true;
      break;
    }
    char* const pieceEnd = piece + got;
    char* const lineEnd = std::min(Find(piece, pieceEnd, '\n'), Find(piece, pieceEnd, '\r'));
    if (Find(piece, lineEnd, ';') != lineEnd) line.RestHasSemicolon = true;
    if (lineEnd != pieceEnd) {
      EndOffset += static_cast<std::uint64_t>(lineEnd - piece) + 1;
      break;
    }
    EndOffset += got;
  }
}

bool TLineScanner::Next(TLine& line) {
  line = TLine{};
  for (;;) {
    if (Source.Stopped()) return false;
    char* const lineEnd = FindLineEnd();
    if (lineEnd != End) {
      line.Begin = Pos;
      line.End = lineEnd;
      Pos = lineEnd + 1;
      return true;
    }
    if (Pos == Buffer.get() && End == Buffer.get() + ReadBufferSize) {
      // A line longer than the buffer: its start is handed out once the rest is scanned, which
      // reads into a buffer of its own and leaves the start in place until the next call.
      line.Begin = Pos;
      line.End = End;
      line.Truncated = true;
      if (!AtFileEnd) SkipRestOfLine(line);
      Pos = End;  // the buffer is read afresh from the next line on
      NextLf = NextCr = nullptr;
      return !Source.Stopped();
    }
    if (!AtFileEnd && Refill()) continue;
    if (Source.Stopped() || Pos == End) return false;
    line.Begin = Pos;  // the last line, without an end
    line.End = End;
    Pos = End;
    return true;
  }
}

}  // namespace lumivex
