#include "pointfiles/xyz_reader.h"

#include <new>
#include <optional>
#include <span>
#include <vector>

#include "pointfiles/one_pass_pieces.h"
#include "pointfiles/open_outcomes.h"
#include "pointfiles/text_passes.h"

namespace lumivex {

namespace {

// What a pass that counts and stores at once left.
struct TOnePass {
  std::optional<TPointTable> Table;  // set once the pass took the rest of the file
  bool Changed = false;              // a first piece no longer held the points it was counted with
  bool NoScratch = false;            // a piece's scratch buffer could not grow
};

// The points a file of `size` bytes likely holds from the `counted` points of its first
// `countedBytes`.
std::uint64_t LikelyPoints(std::uint64_t counted, std::uint64_t countedBytes, std::uint64_t size) {
  return static_cast<std::uint64_t>(
      static_cast<double>(counted) *
      (static_cast<double>(size) / static_cast<double>(countedBytes)));
}

// The table a read in one pass stores into, or nothing when the file is better counted first: a
// file that likely holds more points than the limit, or notably more than the caller's table,
// will be sampled, which needs its count; a request that cannot trim what it makes, or that
// cannot make the table asked for (the file may hold fewer points), is asked once the file is
// counted. A table made is for a few more points than likely, so that it mostly holds them all.
std::optional<TPointTable> OnePassTable(const TTableSource& tables, std::uint64_t likely) {
  const TOpenControl& control = tables.Control;
  if (control.MakeTable) {
    const std::uint64_t expected = likely + likely / 50 + 64;
    if (!control.TrimTable || expected > control.PointLimit) return std::nullopt;
    return control.MakeTable(static_cast<std::uint32_t>(expected), false);
  }
  const TPointTable given = Limited(tables.Given, control.PointLimit);
  const std::uint64_t room = given.Points.size();
  if (likely > room + room / 20 + 64) return std::nullopt;
  return given;
}

// The rest of a file of plain x y z lines counted and stored at once, when its table can be had;
// false to leave it to the counting pass.
bool CountAndStoreRest(TFileSource& source, const TTableSource& tables, TTextCount& count,
                       std::size_t first, TOnePass& pass) {
  const std::span<TTextPiece> pieces(count.Pieces);
  std::uint64_t counted = 0;
  for (const TTextPiece& piece : pieces.first(first)) counted += piece.Points;
  if (counted == 0) return false;
  const std::optional<TPointTable> table =
      OnePassTable(tables, LikelyPoints(counted, pieces[first].Begin, source.Size()));
  if (!table || table->Points.size() < counted) return false;
  pass.Table = table;
  // The first pieces are counted again as they are stored, side by side with the others, and
  // must hold what they held: every byte is read once, and those of the first pieces twice.
  std::vector<std::uint64_t> firstCounts;
  for (TTextPiece& piece : pieces.first(first)) {
    firstCounts.push_back(piece.Points);
    piece.Points = 0;
    piece.Others = TOtherLines();
  }
  source.ExpectPassesFrom(1, 0);
  try {
    CountAndStorePlainPieces(source, pieces, table->Points, 0);
  } catch (const std::bad_alloc&) {
    pass.NoScratch = true;
  }
  for (std::size_t i = 0; i < first; ++i) {
    pass.Changed = pass.Changed || pieces[i].Points != firstCounts[i];
  }
  return true;
}

}  // namespace

TOpenResult ReadXyzLines(TFileSource& source, const TTableSource& tables, const TXyzReading& how) {
  TOnePass pass;
  TPlainRest rest;
  if (how.OnePass) {
    rest = [&](TTextCount& count, std::size_t first) {
      return CountAndStoreRest(source, tables, count, first, pass);
    };
  }
  TTextCount count = CountXyzPoints(source, how.Cuts, rest);
  if (source.Stopped()) return Stopped(source);
  if (pass.Changed) return Loaded(false, 0, 0, tables.Given);
  if (pass.NoScratch) return NoMemory();
  if (count.Points == 0) return Refused(TOpenOutcome::NoPoint, 0);
  if (pass.Table && count.Points <= pass.Table->Points.size()) {
    const auto stored = static_cast<std::uint32_t>(count.Points);
    if (tables.Control.MakeTable) tables.Control.TrimTable(stored);
    TOpenResult result =
        Loaded(true, stored, count.Points, TPointTable(pass.Table->Points.first(stored)));
    result.Fields = count.Fields;
    return result;
  }
  // More points than the table expected: stored as after a counting pass, with the count found.
  if (pass.Table) source.ExpectPassesFrom(1, 0);
  return StoreCountedLines(source, tables, count, StoreXyzPoints);
}

}  // namespace lumivex
