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
static_assert(TScanBuffer::Room >= GroupSize);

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

// The last CR or LF in [from, end), or null: where the whole lines of a buffer end. Searched from
// the end, 16 bytes at a time, since a buffer's last line end is mostly within its last line.
const char* LastLineEnd(const char* from, const char* end) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  while (end - from >= 16) {
    end -= 16;
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end));
    const int ends =
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr)));
    if (ends != 0) return end + 31 - __builtin_clz(static_cast<unsigned>(ends));
  }
#endif
  while (end != from) {
    --end;
    if (*end == '\n' || *end == '\r') return end;
  }
  return nullptr;
}

}  // namespace

TLineScanner::TLineScanner(TFileSource& source, std::uint64_t offset)
    : Source(source),
      Owned(std::make_unique<TScanBuffer>()),
      Buffer(Owned->Data()),
      Pos(Buffer),
      End(Buffer),
      EndOffset(offset),
      Limit(source.Size()) {
  ScanFrom(Pos);
}

TLineScanner::TLineScanner(TFileSource& source, TScanBuffer& buffer, std::uint64_t begin,
                           std::uint64_t end)
    : Source(source),
      Buffer(buffer.Data()),
      Pos(Buffer),
      End(Buffer),
      EndOffset(begin),
      Limit(std::min(end, source.Size())) {
  ScanFrom(Pos);
}

// Reads the next bytes of the piece; a piece read to its end reads nothing more, as the file
// does at its own end.
std::size_t TLineScanner::ReadMore(char* out, std::size_t count) {
  if (EndOffset >= Limit) return 0;
  const std::size_t want =
      static_cast<std::size_t>(std::min<std::uint64_t>(count, Limit - EndOffset));
  const std::size_t got = Source.ReadAt(EndOffset, out, want);
  EndOffset += got;
  return got;
}

// Restarts the search for line ends at `from` (the group it lies in).
void TLineScanner::ScanFrom(char* from) {
  *End = '\0';
  const std::size_t into = static_cast<std::size_t>(from - Buffer) % GroupSize;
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
  std::memmove(Buffer, Pos, kept);
  Pos = Buffer;
  End = Pos + kept;
  const std::size_t got = ReadMore(End, ReadBufferSize - kept);
  End += got;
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
    const std::size_t got = ReadMore(piece, sizeof piece);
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
      // The bytes read past the line's end are read again with the buffer.
      EndOffset -= static_cast<std::uint64_t>(pieceEnd - lineEnd) - 1;
      break;
    }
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
    if (Pos == Buffer && End == Buffer + ReadBufferSize) {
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

bool TLineScanner::NextLines(TLines& lines) {
  for (;;) {
    if (const char* const last = LastLineEnd(Pos, End)) {
      lines = {Pos, const_cast<char*>(last) + 1};
      Pos = lines.End;
      ScanFrom(Pos);
      return true;
    }
    // The whole lines read before a failure came out; what follows is not the file seen.
    if (Source.Stopped()) return false;
    // A line longer than the buffer, or the last line without an end: one for Next.
    if ((Pos == Buffer && End == Buffer + ReadBufferSize) || AtFileEnd || !Refill()) return false;
  }
}

}  // namespace lumivex
