/*
 * Cuts a text file into byte ranges that begin at line starts, and runs work over piece indices in
 * parallel. Cuts are tried at multiples of one piece size; each moves on to a line start, which
 * ends one piece and begins the next, so the pieces cover the file without gap or overlap. The
 * cutting itself runs on the calling thread.
 */
#include "pointfiles/text_pieces.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/enumerable_thread_specific.h>
#include <oneapi/tbb/parallel_for.h>

#include <algorithm>

namespace lumivex {

namespace {

// The first line start at or after `offset` (0 < offset < the file's size): just past the first
// CR or LF from offset - 1 on, or the file's size.
std::uint64_t LineStartFrom(TFileSource& source, std::uint64_t offset) {
  char bytes[4096];
  // One byte early, so that an offset already at a line start stays put: with a line end at byte
  // 99, offset 100 gives 100.
  for (std::uint64_t at = offset - 1;;) {
    const std::size_t got = source.PeekAt(at, bytes, sizeof bytes);
    if (got == 0) return source.Size();
    char* const end = bytes + got;
    char* const lineEnd = std::min(FindByte(bytes, end, '\n'), FindByte(bytes, end, '\r'));
    if (lineEnd != end) return at + static_cast<std::uint64_t>(lineEnd - bytes) + 1;
    at += got;
  }
}

TTextPiece PieceOf(std::uint64_t begin, std::uint64_t end) {
  TTextPiece piece;
  piece.Begin = begin;
  piece.End = end;
  return piece;
}

}  // namespace

std::vector<TTextPiece> CutAtLineStarts(TFileSource& source, const TTextCuts& cuts) {
  const std::uint64_t size = source.Size();
  std::vector<TTextPiece> pieces;
  if (size == 0) return pieces;
  if (size < cuts.SplitFrom) {
    pieces.push_back(PieceOf(0, size));
    return pieces;
  }
  // The rounded-up quotient keeps the count within MaxPieces: 10 GiB over 4096 gives pieces of 2.5
  // MiB. The 1 keeps the loop below advancing.
  const std::uint64_t pieceSize = std::max<std::uint64_t>(
      {cuts.PieceSize, 1, (size + cuts.MaxPieces - 1) / std::max<std::size_t>(cuts.MaxPieces, 1)});
  std::uint64_t begin = 0;
  for (std::uint64_t cut = pieceSize; cut < size && begin < size; cut += pieceSize) {
    // A cut within the line that ended the last piece falls at the same line start.
    if (cut <= begin) continue;
    const std::uint64_t end = LineStartFrom(source, cut);
    // Checked before `end` is used, since a stopped search need not have found a line start.
    if (source.Stopped()) return {};
    pieces.push_back(PieceOf(begin, end));
    begin = end;
  }
  if (begin < size) pieces.push_back(PieceOf(begin, size));
  return pieces;
}

void ForEachPiece(std::size_t first, std::size_t end,
                  const std::function<void(std::size_t, TScanBuffer&)>& work) {
  if (first >= end) return;
  if (end - first == 1) {
    TScanBuffer buffer;
    work(first, buffer);
    return;
  }
  // A thread's buffer is reused from piece to piece, so the work must not expect a fresh one.
  tbb::enumerable_thread_specific<TScanBuffer> buffers;
  tbb::parallel_for(tbb::blocked_range<std::size_t>(first, end, 1),
                    [&](const tbb::blocked_range<std::size_t>& range) {
                      TScanBuffer& buffer = buffers.local();
                      for (std::size_t i = range.begin(); i != range.end(); ++i) work(i, buffer);
                    });
}

}  // namespace lumivex
