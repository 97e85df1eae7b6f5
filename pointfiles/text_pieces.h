// The pieces of a text file that several cores read side by side. A big file is cut near every
// few megabytes at the next line start, so that each line lies whole in one piece: the one where
// it starts. A counting pass counts each piece on its own and notes its few lines that are no
// points; the first point of each piece is then the sum of the counts before it, and a storing
// pass stores each piece's share of the table on its own. A small file is one piece, read as a
// single pass over it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "files/file_source.h"
#include "files/line_scanner.h"

namespace lumivex {

// The non-empty lines of a piece that are not points, noted by the counting pass while they are
// few (a header, a comment or two), so that the storing pass need not judge every other line
// again: it then only finds line ends and converts the lines it keeps. Empty lines (also those
// between the CR and LF of a CR LF end) are never points, and not numbered.
class TOtherLines {
 public:
  void Note(std::uint64_t line) {
    if (Count < Lines.size()) Lines[Count] = line;
    ++Count;
  }
  bool Known() const { return Count <= Lines.size(); }
  // Whether non-empty line `line` was a point; asked for lines in increasing order.
  bool WasPoint(std::uint64_t line) {
    while (Next < Count && Lines[Next] < line) ++Next;
    return Next == Count || Lines[Next] != line;
  }

 private:
  std::array<std::uint64_t, 64> Lines{};
  std::uint64_t Count = 0;
  std::uint64_t Next = 0;
};

struct TTextPiece {
  std::uint64_t Begin = 0;   // the file offset of its first line
  std::uint64_t End = 0;     // the offset of the next piece's first line, or the file's size
  std::uint64_t Points = 0;  // what the counting pass found in it
  TOtherLines Others;        // numbered from the piece's first non-empty line
};

// Where a file is cut.
struct TTextCuts {
  std::uint64_t SplitFrom = 4 << 20;  // a smaller file is one piece
  std::uint64_t PieceSize = 1 << 20;  // the distance between two cuts before each moves on to
                                      // a line start
  std::size_t MaxPieces = 4096;       // a bigger file has longer pieces
};

// The pieces of the source's bytes, in file order, none empty: a line that a cut would split
// goes whole to the piece where it starts (and a line longer than a piece leaves no piece to
// the cuts within it). Only the bytes around each cut are read, and they are no work done: the
// passes read them again. No piece when the file is empty or the source stopped.
std::vector<TTextPiece> CutAtLineStarts(TFileSource& source, const TTextCuts& cuts = {});

// Calls work(i, buffer) for every piece index i in [first, end), on every core the process may
// use, each thread with its buffer of its own; one index is run on this thread. An exception
// thrown by the work (a read call that throws) comes out here, once the threads stopped.
void ForEachPiece(std::size_t first, std::size_t end,
                  const std::function<void(std::size_t, TScanBuffer&)>& work);

}  // namespace lumivex
