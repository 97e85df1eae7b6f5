#include "pointfiles/one_pass_pieces.h"

#include <oneapi/tbb/enumerable_thread_specific.h>
#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/parallel_pipeline.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <mutex>

#include "files/line_scanner.h"
#include "pointfiles/plain_lines.h"

namespace lumivex {

namespace {

// The room the table has from entry `entry` on.
std::span<TPoint3D> RoomFrom(std::span<TPoint3D> table, std::uint64_t entry) {
  return entry < table.size() ? table.subspan(static_cast<std::size_t>(entry))
                              : std::span<TPoint3D>();
}

// One thread: the pieces in order, their points written straight into the table.
std::uint64_t InOrder(TFileSource& source, std::span<TTextPiece> pieces, std::span<TPoint3D> table,
                      std::uint64_t at) {
  TScanBuffer buffer;
  std::uint64_t entry = at;
  for (TTextPiece& piece : pieces) {
    if (source.Stopped()) break;
    TLineScanner lines(source, buffer, piece.Begin, piece.End);
    CountAndStorePlainXyzLines(lines, piece, RoomFrom(table, entry), entry);
    entry += piece.Points;
  }
  return entry - at;
}

// A piece on its way through the pass, with the buffer its points wait in for their place.
struct TPieceInFlight {
  std::size_t Piece = 0;
  std::uint64_t First = 0;  // the table entry of its first point, once the pieces before counted
  std::vector<TXyzValues> Scratch;
};

// A piece's points copied from its scratch buffer to the table from entry `entry` on, with the
// hues of their entries, as far as the table has room.
void CopyToTable(const std::vector<TXyzValues>& scratch, std::span<TPoint3D> table,
                 std::uint64_t entry) {
  const std::span<TPoint3D> room = RoomFrom(table, entry);
  const std::size_t count = std::min(room.size(), scratch.size());
  auto hue = static_cast<std::int32_t>(entry % HueCycle);
  for (std::size_t k = 0; k < count; ++k) {
    TPoint3D& point = room[k];
    point.X = scratch[k].X;
    point.Y = scratch[k].Y;
    point.Z = scratch[k].Z;
    point.Hue = hue;
    hue = NextHue(hue);
  }
}

// The tokens' buffers not in use: a token takes one as its piece is handed out and gives it back
// once its points are in the table, in whatever order the copies end.
class TFreeFlights {
 public:
  explicit TFreeFlights(std::vector<TPieceInFlight>& flights) {
    for (TPieceInFlight& flight : flights) Free.push_back(&flight);
  }
  // Never empty when asked: there are as many buffers as tokens.
  TPieceInFlight* Take() {
    const std::lock_guard<std::mutex> lock(Lock);
    TPieceInFlight* flight = Free.back();
    Free.pop_back();
    return flight;
  }
  void GiveBack(TPieceInFlight* flight) {
    const std::lock_guard<std::mutex> lock(Lock);
    Free.push_back(flight);
  }

 private:
  std::mutex Lock;
  std::vector<TPieceInFlight*> Free;
};

// Several threads: the pieces handed out in order, each counted and converted into the scratch
// buffer of its token while the others are, given its first entry in file order, where the
// pieces before it end, and copied there side by side with the other copies. A few tokens per
// thread keep every thread busy while a piece waits for the count of the one before it; each
// token's buffer is reused from piece to piece.
std::uint64_t SideBySide(TFileSource& source, std::span<TTextPiece> pieces,
                         std::span<TPoint3D> table, std::uint64_t at, int threads) {
  const std::size_t tokens = 2 * static_cast<std::size_t>(threads);
  std::vector<TPieceInFlight> flights(tokens);
  TFreeFlights free(flights);
  tbb::enumerable_thread_specific<TScanBuffer> buffers;
  std::size_t next = 0;
  std::uint64_t entry = at;
  const auto handOut = [&](tbb::flow_control& control) -> TPieceInFlight* {
    if (next == pieces.size() || source.Stopped()) {
      control.stop();
      return nullptr;
    }
    TPieceInFlight* flight = free.Take();
    flight->Piece = next++;
    flight->Scratch.clear();
    return flight;
  };
  const auto convert = [&](TPieceInFlight* flight) {
    if (source.Stopped()) return flight;
    TTextPiece& piece = pieces[flight->Piece];
    TLineScanner lines(source, buffers.local(), piece.Begin, piece.End);
    CountAndKeepPlainXyzLines(lines, piece, flight->Scratch);
    return flight;
  };
  const auto place = [&](TPieceInFlight* flight) {
    flight->First = entry;
    entry += pieces[flight->Piece].Points;
    return flight;
  };
  const auto copy = [&](TPieceInFlight* flight) {
    CopyToTable(flight->Scratch, table, flight->First);
    free.GiveBack(flight);
  };
  tbb::parallel_pipeline(
      tokens,
      tbb::make_filter<void, TPieceInFlight*>(tbb::filter_mode::serial_in_order, handOut) &
          tbb::make_filter<TPieceInFlight*, TPieceInFlight*>(tbb::filter_mode::parallel, convert) &
          tbb::make_filter<TPieceInFlight*, TPieceInFlight*>(tbb::filter_mode::serial_in_order,
                                                             place) &
          tbb::make_filter<TPieceInFlight*, void>(tbb::filter_mode::parallel, copy));
  source.ReportSharedWork();
  return entry - at;
}

// How many threads the pass may use: those of the arena it runs in, within the process's limit.
int ReadingThreads() {
  const auto allowed =
      tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism);
  return static_cast<int>(std::min<std::size_t>(
      static_cast<std::size_t>(std::max(1, tbb::this_task_arena::max_concurrency())), allowed));
}

}  // namespace

std::uint64_t CountAndStorePlainPieces(TFileSource& source, std::span<TTextPiece> pieces,
                                       std::span<TPoint3D> table, std::uint64_t at) {
  const int threads = ReadingThreads();
  if (threads <= 1 || pieces.size() <= 1) return InOrder(source, pieces, table, at);
  return SideBySide(source, pieces, table, at, threads);
}

}  // namespace lumivex
