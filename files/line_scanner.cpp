#include "files/line_scanner.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumivex {

namespace {

// The part of a long line past the buffer is scanned in pieces of this size.
constexpr std::size_t SkipPieceSize = 64 * 1024;

// Line ends are found 64 bytes at a time; the buffer has that much room past its end so that
// the last group can be loaded whole (the bytes past the data are masked off).
constexpr std::size_t GroupSize = 64;

// One bit per byte of the 64 at `p` that is a CR or an LF.
std::uint64_t LineEndBits(const char* p) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  std::uint64_t bits = 0;
  for (int i = 0; i < 4; ++i) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr));
    bits |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(ends)))
            << (16 * i);
  }
  return bits;
#else
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < GroupSize; ++i) {
    bits |= static_cast<std::uint64_t>(p[i] == '\n' || p[i] == '\r') << i;
  }
  return bits;
#endif
}

}  // namespace

TLineScanner::TLineScanner(TFileSource& source, std::uint64_t offset)
    : Source(source),
      Buffer(new char[ReadBufferSize + GroupSize]()),
      Pos(Buffer.get()),
      End(Buffer.get()),
      EndOffset(offset) {
  ScanFrom(Pos);
}

// Restarts the search for line ends at `from` (the group it lies in).
void TLineScanner::ScanFrom(char* from) {
  *End = '\0';
  const std::size_t into = static_cast<std::size_t>(from - Buffer.get()) % GroupSize;
  MaskBase = from - into;
  Mask = MaskBase < End ? LineEndBits(MaskBase) : 0;
  Mask &= ~std::uint64_t{0} << into;
  const std::size_t left = static_cast<std::size_t>(End - MaskBase);
  if (left < GroupSize) Mask &= (std::uint64_t{1} << left) - 1;
}

char* TLineScanner::FindLineEnd() {
  while (Mask == 0) {
    if (MaskBase + GroupSize >= End) return End;
    MaskBase += GroupSize;
    Mask = LineEndBits(MaskBase);
    const std::size_t left = static_cast<std::size_t>(End - MaskBase);
    if (left < GroupSize) Mask &= (std::uint64_t{1} << left) - 1;
  }
  char* const lineEnd = MaskBase + __builtin_ctzll(Mask);
  Mask &= Mask - 1;
  return lineEnd;
}

// Keeps the unfinished line at the front of the buffer and reads after it; false when nothing
// more came.
bool TLineScanner::Refill() {
  const std::size_t kept = static_cast<std::size_t>(End - Pos);
  std::memmove(Buffer.get(), Pos, kept);
  Pos = Buffer.get();
  End = Pos + kept;
  const std::size_t got = Source.ReadAt(EndOffset, End, ReadBufferSize - kept);
  End += got;
  EndOffset += got;
  if (got == 0) AtFileEnd = true;
  ScanFrom(Pos);
  return got > 0;
}

// Reads past the buffer up to the line's end, noting a ";" on the way; the next line starts after
// that end.
void TLineScanner::SkipRestOfLine(TLine& line) {
  char piece[SkipPieceSize];
  line.Source = &Source;
  line.RestOffset = EndOffset;
  for (;;) {
    const std::size_t got = Source.ReadAt(EndOffset, piece, sizeof piece);
    if (got == 0) {
      AtFileEnd = true;
      break;
    }
    char* const pieceEnd = piece + got;
    char* const lineEnd =
        std::min(FindByte(piece, pieceEnd, '\n'), FindByte(piece, pieceEnd, '\r'));
    if (FindByte(piece, lineEnd, ';') != lineEnd) line.RestHasSemicolon = true;
    line.RestLength += static_cast<std::uint64_t>(lineEnd - piece);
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
    // The whole lines read before a failure still come out; the line it broke off does not.
    char* const lineEnd = FindLineEnd();
    if (lineEnd != End) {
      line.Begin = Pos;
      line.End = lineEnd;
      Pos = lineEnd + 1;
      return true;
    }
    if (Source.Stopped()) return false;
    if (Pos == Buffer.get() && End == Buffer.get() + ReadBufferSize) {
      // A line longer than the buffer: its start is handed out once the rest is scanned, which
      // reads into a buffer of its own and leaves the start in place until the next call.
      line.Begin = Pos;
      line.End = End;
      line.Truncated = true;
      if (!AtFileEnd) SkipRestOfLine(line);
      Pos = End;  // the buffer is read afresh from the next line on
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
