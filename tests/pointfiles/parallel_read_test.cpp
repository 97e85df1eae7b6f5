// A text file read in pieces on every core against the same file read in one piece, on many
// random files: the same points in the same order with the same hues, colours and intensities,
// the same facts of the columns, the same outcome when a read fails, the file changes or a read
// call throws. Also where the pieces are cut, and a collector's shares against the collector.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/file_source.h"
#include "files/sampling.h"
#include "pointfiles/text_passes.h"
#include "pointfiles/text_pieces.h"
#include "tests/pointfiles/read_helpers.h"
#include "tests/pointfiles/text_fixtures.h"
#include "tests/support/failing_reads.h"
#include "tests/support/memory_file.h"

namespace lumivex {
namespace {

using test_support::TMemoryFile;

enum class TText : std::uint8_t { Xyz, Obj };

// A file in one piece, as a small file is read, or cut every `pieceSize` bytes.
using test_support::OnePiece;
using test_support::PiecesOf;

// What both passes gave, and how the source ended.
struct TPasses {
  std::uint64_t Points = 0;
  TPointFields Fields;
  TTextColumns Columns;
  bool UnitColours = false;
  std::size_t Pieces = 0;
  bool Complete = false;
  std::uint32_t Stored = 0;
  std::vector<TPoint3D> Table;
  std::vector<float> Intensities;
  bool Failed = false;
  int Error = 0;
  bool Cancelled = false;
};

TPasses ReadPasses(TText text, const std::string& bytes, const TTextCuts& cuts,
                   std::size_t capacity, const TOpenControl& control = {}) {
  const TMemoryFile file(bytes);
  TFileSource source(file.Descriptor(), bytes.size(), control);
  TPasses passes;
  TTextCount count =
      text == TText::Xyz ? CountXyzPoints(source, cuts) : CountObjPoints(source, cuts);
  passes.Points = count.Points;
  passes.Fields = count.Fields;
  passes.Columns = count.Columns;
  passes.UnitColours = count.UnitColours;
  passes.Pieces = count.Pieces.size();
  passes.Table.resize(capacity);
  passes.Intensities.resize(capacity, -1.0f);
  if (!source.Stopped() && count.Points > 0) {
    TPointCollector points(TPointTable(passes.Table, passes.Intensities), count.Points);
    if (text == TText::Xyz) {
      StoreXyzPoints(source, count, points);
    } else {
      StoreObjPoints(source, count, points);
    }
    passes.Complete = points.Complete();
    passes.Stored = points.PointsStored();
  }
  passes.Failed = source.Failed();
  passes.Error = source.Error();
  passes.Cancelled = source.Cancelled();
  return passes;
}

std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// Every fact and every stored point, bit for bit (a -0 is no 0).
void ExpectSamePasses(const TPasses& pieces, const TPasses& whole, const std::string& what) {
  EXPECT_EQ(pieces.Points, whole.Points) << what;
  EXPECT_EQ(pieces.Fields, whole.Fields) << what;
  EXPECT_TRUE(pieces.Columns == whole.Columns) << what;
  EXPECT_EQ(pieces.UnitColours, whole.UnitColours) << what;
  EXPECT_EQ(pieces.Complete, whole.Complete) << what;
  EXPECT_EQ(pieces.Stored, whole.Stored) << what;
  EXPECT_EQ(pieces.Failed, whole.Failed) << what;
  EXPECT_EQ(pieces.Error, whole.Error) << what;
  EXPECT_EQ(pieces.Cancelled, whole.Cancelled) << what;
  ASSERT_EQ(pieces.Table.size(), whole.Table.size()) << what;
  for (std::size_t k = 0; k < whole.Stored && k < pieces.Table.size(); ++k) {
    const TPoint3D& a = pieces.Table[k];
    const TPoint3D& b = whole.Table[k];
    ASSERT_TRUE(Bits(a.X) == Bits(b.X) && Bits(a.Y) == Bits(b.Y) && Bits(a.Z) == Bits(b.Z) &&
                a.Hue == b.Hue && a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue)
        << what << ", point " << k << ": (" << a.X << " " << a.Y << " " << a.Z << ") against ("
        << b.X << " " << b.Y << " " << b.Z << ")";
    ASSERT_EQ(Bits(pieces.Intensities[k]), Bits(whole.Intensities[k])) << what << ", point " << k;
  }
}

// ---------------------------------------------------------------------------------------------
// Random files

class TRandomText {
 public:
  explicit TRandomText(std::uint32_t seed) : Random(seed) {}

  int Pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(Random); }
  bool Chance(int percent) { return Pick(100) < percent; }

  // A number as files write them: mostly a fixed count of decimals, sometimes an exponent, a
  // plus sign, a bare point, many digits.
  std::string Number() {
    std::string text;
    if (Chance(40)) text += '-';
    if (Chance(3)) text += '+';
    const int intDigits = Chance(5) ? Pick(20) : Pick(4);
    for (int i = 0; i < intDigits; ++i) text += static_cast<char>('0' + Pick(10));
    const int decimals = Chance(10) ? Pick(18) : 6;
    if (decimals > 0 || intDigits == 0) {
      text += '.';
      for (int i = 0; i < decimals; ++i) text += static_cast<char>('0' + Pick(10));
      if (intDigits == 0 && decimals == 0) text += '5';
    }
    if (Chance(4)) text += (Chance(50) ? "e" : "E") + std::to_string(Pick(40) - 20);
    return text;
  }

  std::string Channel(bool fractions) {
    if (fractions) return "0." + std::to_string(Pick(1000));
    return std::to_string(Chance(2) ? Pick(300) : Pick(256));
  }

  std::string Separator() {
    static const char* const Separators[] = {" ", " ", " ", "  ", "\t", ",", ", ", " \t"};
    return Separators[Pick(8)];
  }

  std::string LineEnd() {
    if (Chance(5)) return "\r";
    if (Chance(5)) return "\r\n";
    return "\n";
  }

  // A line of an XYZ file whose point lines have `fields` values; mostly such a point line.
  std::string XyzLine(int fields, bool fractions) {
    const int kind = Pick(100);
    if (kind < 3) return "# " + std::string(static_cast<std::size_t>(Pick(30)), 'c');
    if (kind < 5) return "";
    if (kind < 6) return Number() + " " + Number();  // too few fields: no point
    if (kind < 7) return Number() + " x " + Number();
    if (kind < 9) return Number() + ";" + Number() + " ; " + Number();  // decimal commas
    std::string line = Chance(3) ? " " : "";
    const int count = Chance(3) ? fields + Pick(3) - 1 : fields;
    for (int i = 0; i < count; ++i) {
      if (i > 0) line += Separator();
      const bool colour = (fields == 6 && i >= 3) || (fields == 7 && i >= 4);
      line += colour ? Channel(fractions) : Chance(1) ? "-0.1" : Number();
    }
    if (Chance(2)) line += Separator();
    return line;
  }

  std::string Xyz(int lines) {
    static const int Layouts[] = {3, 3, 3, 4, 6, 7};
    const int fields = Layouts[Pick(6)];
    const bool fractions = Chance(30);
    std::string text;
    if (Chance(15)) text += (Chance(50) ? "x y z r g b i" : "# X,Y,Z,Intensity") + LineEnd();
    for (int i = 0; i < lines; ++i) text += XyzLine(fields, fractions) + LineEnd();
    if (Chance(50)) text += XyzLine(fields, fractions);  // a last line without an end
    return text;
  }

  std::string ObjLine() {
    const int kind = Pick(100);
    if (kind < 4) return "vn " + Number() + " " + Number() + " " + Number();
    if (kind < 7) return "f 1 2 3";
    if (kind < 9) return "# v 1 2 3";
    if (kind < 11) return "";
    std::string line =
        std::string(Chance(5) ? " " : "") + "v " + Number() + " " + Number() + " " + Number();
    if (Chance(ColouredPercent)) line += " " + Channel(true) + " " + Channel(true) + " 0.5";
    if (Chance(3)) line += " 1";
    return line;
  }

  std::string Obj(int lines) {
    ColouredPercent = Chance(50) ? 0 : Pick(3) == 0 ? 1 : 40;
    std::string text;
    for (int i = 0; i < lines; ++i) text += ObjLine() + LineEnd();
    return text;
  }

 private:
  std::mt19937 Random;
  int ColouredPercent = 0;
};

TEST(ParallelRead, RandomFilesReadInPiecesGiveTheirOnePieceReading) {
  TRandomText random(20240701);
  const std::uint64_t pieceSizes[] = {1, 2, 5, 17, 64, 300, 4096};
  for (int file = 0; file < 400; ++file) {
    const TText text = file % 3 == 2 ? TText::Obj : TText::Xyz;
    const int lines = random.Pick(4) == 0 ? random.Pick(5) : random.Pick(600);
    const std::string bytes = text == TText::Xyz ? random.Xyz(lines) : random.Obj(lines);
    // A table that holds every point, or fewer: the shares of a sampled table.
    const std::size_t capacity = random.Chance(50) ? 1000 : 1 + random.Pick(40);
    const TPasses whole = ReadPasses(text, bytes, OnePiece(), capacity);
    ASSERT_EQ(whole.Pieces, bytes.empty() ? 0u : 1u);
    for (const std::uint64_t pieceSize : pieceSizes) {
      const TPasses pieces = ReadPasses(text, bytes, PiecesOf(pieceSize), capacity);
      ExpectSamePasses(pieces, whole,
                       "file " + std::to_string(file) + " in pieces of " +
                           std::to_string(pieceSize) + ":\n" + bytes.substr(0, 2000));
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// Lines longer than the buffer: their start alone is judged, and a cut within one leaves it to
// the piece where it starts.
TEST(ParallelRead, LinesLongerThanTheBufferBelongToThePieceWhereTheyStart) {
  const std::string tail(ReadBufferSize + 1000, '7');
  const std::string cases[] = {
      "1 2 3\n4 5 6 " + tail + "\n7 8 9\n" + tail + "\n10 11 12\n",
      "1 2 3\n4 5 6 " + tail + ";\n7 8 9\r\n",  // a ";" past the buffer: no point
      "x y z\n" + tail + "\n1 2 3 " + tail,     // a long last line without an end
      "1 2 3 4 5 6\n" + tail + " 1 2\n7 8 9 10 11 12\n",
  };
  for (const std::string& bytes : cases) {
    for (const TText text : {TText::Xyz, TText::Obj}) {
      const TPasses whole = ReadPasses(text, bytes, OnePiece(), 100);
      for (const std::uint64_t pieceSize : {std::uint64_t{3}, std::uint64_t{100000}}) {
        ExpectSamePasses(ReadPasses(text, bytes, PiecesOf(pieceSize), 100), whole,
                         bytes.substr(0, 20) + " in pieces of " + std::to_string(pieceSize));
      }
    }
  }
}

// "i 0 0" for i = 0 .. count - 1: a point's X is its index in the file.
std::string IndexedLines(std::uint64_t count) {
  std::string text;
  for (std::uint64_t i = 0; i < count; ++i) text += std::to_string(i) + " 0 0\n";
  return text;
}

// A read call that fails from a byte on fails the read, whichever piece meets it first, with
// the errno of the call; a read call that throws throws out of the read.
TEST(ParallelRead, AReadThatFailsOrThrowsInAnyPieceEndsTheReadAsInOnePiece) {
  const std::string bytes = IndexedLines(20000);
  for (const std::size_t failAt :
       {std::size_t{0}, std::size_t{10}, bytes.size() / 3, bytes.size() - 5}) {
    TOpenControl control;
    control.Calls.Read = test_support::FailingReads(failAt, 512);
    const TPasses whole = ReadPasses(TText::Xyz, bytes + "\n", OnePiece(), 50000, control);
    EXPECT_TRUE(whole.Failed);
    EXPECT_EQ(whole.Error, EIO);
    const TPasses pieces = ReadPasses(TText::Xyz, bytes + "\n", PiecesOf(1000), 50000, control);
    EXPECT_TRUE(pieces.Failed) << failAt;
    EXPECT_EQ(pieces.Error, EIO) << failAt;
    EXPECT_FALSE(pieces.Complete && pieces.Points == 20000) << failAt;
  }
  TOpenControl throwing;
  throwing.Calls.Read = test_support::FailingReads(
      bytes.size() / 2, 4096, [] { throw std::runtime_error("out of memory"); });
  for (const TTextCuts& cuts : {OnePiece(), PiecesOf(1000)}) {
    EXPECT_THROW(ReadPasses(TText::Xyz, bytes, cuts, 50000, throwing), std::runtime_error);
  }
}

// A point line made a comment between the counting and the storing pass: the storing stops
// short in whichever piece meets it.
TEST(ParallelRead, APointThatChangedBetweenThePassesLeavesTheTableIncomplete) {
  const std::string bytes = IndexedLines(5000);
  const std::size_t changed = bytes.find("\n3000 0 0\n") + 1;
  for (const TTextCuts& cuts : {OnePiece(), PiecesOf(700)}) {
    const TMemoryFile file(bytes);
    const TOpenControl control;
    TFileSource source(file.Descriptor(), bytes.size(), control);
    TTextCount count = CountXyzPoints(source, cuts);
    ASSERT_EQ(count.Points, 5000u);
    ASSERT_EQ(::pwrite(file.Descriptor(), "#", 1, static_cast<off_t>(changed)), 1);
    std::vector<TPoint3D> table(5000);
    TPointCollector points(table, count.Points);
    StoreXyzPoints(source, count, points);
    EXPECT_FALSE(points.Complete());
  }
}

TEST(ParallelRead, CancelStopsEveryPiece) {
  const std::string bytes = IndexedLines(20000);
  std::atomic<bool> cancel{false};
  TOpenControl control;
  control.Cancel = &cancel;
  control.Progress = [&](std::uint64_t done, std::uint64_t) {
    if (done > bytes.size() / 2) cancel = true;  // during the counting pass
  };
  const TPasses pieces = ReadPasses(TText::Xyz, bytes, PiecesOf(1000), 50000, control);
  EXPECT_TRUE(pieces.Cancelled);
  EXPECT_EQ(pieces.Stored, 0u);
}

// ---------------------------------------------------------------------------------------------
// Through the reader, on files big enough to be cut by default

// Progress through both passes of a file read in pieces: on the reading thread only, rising at
// every report, ending at its total with the last.
TEST(ParallelRead, ABigFileReportsItsProgressOnTheReadingThreadUpToItsTotal) {
  const std::string bytes = IndexedLines(1000000);  // about 8.9 MB
  ASSERT_GE(bytes.size(), TTextCuts{}.SplitFrom * 2);
  const std::thread::id reader = std::this_thread::get_id();
  std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
  bool elsewhere = false;
  TOpenControl control;
  control.Progress = [&](std::uint64_t done, std::uint64_t total) {
    if (std::this_thread::get_id() != reader) elsewhere = true;
    progress.emplace_back(done, total);
  };
  std::vector<TPoint3D> table(1000000);
  const test_support::TMemoryFile file(bytes);
  control.PointLimit = 1000000;
  const TOpenResult result = ReadPointFileDescriptor(file.Descriptor(), "a.xyz", table, control);
  ASSERT_EQ(result.Outcome, TOpenOutcome::Loaded);
  EXPECT_EQ(result.PointsStored, 1000000u);
  EXPECT_FALSE(elsewhere);
  ASSERT_GE(progress.size(), 2u);
  for (std::size_t i = 0; i + 1 < progress.size(); ++i) {
    ASSERT_LT(progress[i].first, progress[i + 1].first) << i;
    ASSERT_LT(progress[i].first, progress[i].second) << i;
  }
  // Both passes, and the look at the first bytes for "ply".
  EXPECT_GE(progress.back().first, 2 * bytes.size());
  EXPECT_EQ(progress.back().first, progress.back().second);
  for (std::uint32_t k = 0; k < 1000000; k += 999) {
    ASSERT_EQ(table[k].X, static_cast<double>(k));
    ASSERT_EQ(table[k].Hue, static_cast<std::int32_t>(k % HueCycle));
  }
}

// The default cuts against one piece, sampled and whole, through the counting and storing passes
// a reader makes; and the reader's outcome when a read fails far into the file.
TEST(ParallelRead, ABigFileCutByDefaultGivesItsOnePieceReading) {
  TRandomText random(20240702);
  std::string bytes = "x y z i r g b\n";
  while (bytes.size() < 3 * TTextCuts{}.SplitFrom) bytes += random.XyzLine(7, false) + "\n";
  for (const std::size_t capacity : {std::size_t{MaxPoints}, std::size_t{400000}}) {
    const TPasses whole = ReadPasses(TText::Xyz, bytes, OnePiece(), capacity);
    const TPasses pieces = ReadPasses(TText::Xyz, bytes, TTextCuts{}, capacity);
    EXPECT_GT(pieces.Pieces, 4u);
    ExpectSamePasses(pieces, whole, "capacity " + std::to_string(capacity));
  }
  TOpenControl control;
  control.Calls.Read = test_support::FailingReads(bytes.size() - 100000, 1 << 20);
  const test_support::TRead failed = test_support::ReadAs("a.xyz", bytes, MaxPoints, control);
  EXPECT_EQ(failed.Result.Outcome, TOpenOutcome::CannotRead);
  EXPECT_EQ(failed.Result.Error, EIO);
}

// ---------------------------------------------------------------------------------------------
// The cuts and the shares

TEST(TextPieces, CutsFallOnLineStartsAndCoverTheFileOnce) {
  struct TCase {
    const char* What;
    std::string Bytes;
    std::uint64_t PieceSize;
    std::vector<std::uint64_t> Begins;  // of every piece; the last ends at the file's size
  };
  const TCase cases[] = {
      {"a cut at a line start stays", "ab\ncd\nef\n", 3, {0, 3, 6}},
      {"a cut within a line moves to the next start", "abcd\nef\ngh\n", 3, {0, 5, 8}},
      {"a cut on a line end moves past it", "ab\ncd\n", 2, {0, 3}},
      {"CR, LF and CR LF all end lines", "a\rb\r\nc\nd", 2, {0, 2, 4, 7}},
      {"after a CR, the empty line before its LF starts a piece", "ab\r\ncd\n", 3, {0, 3}},
      {"a long line swallows the cuts within it", "abcdefghij\nk\n", 2, {0, 11}},
      {"a cut past the last line end leaves the rest to the piece before", "ab\ncdefg", 4, {0}},
      {"the last piece without a line end", "ab\ncdefg", 3, {0, 3}},
      {"one piece when no line ends", "abcdefgh", 2, {0}},
  };
  for (const TCase& c : cases) {
    const TMemoryFile file(c.Bytes);
    const TOpenControl control;
    TFileSource source(file.Descriptor(), c.Bytes.size(), control);
    TTextCuts cuts = PiecesOf(c.PieceSize);
    const std::vector<TTextPiece> pieces = CutAtLineStarts(source, cuts);
    std::vector<std::uint64_t> begins;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      begins.push_back(pieces[i].Begin);
      EXPECT_LT(pieces[i].Begin, pieces[i].End) << c.What;
      const std::uint64_t end = i + 1 < pieces.size() ? pieces[i + 1].Begin : c.Bytes.size();
      EXPECT_EQ(pieces[i].End, end) << c.What;
    }
    EXPECT_EQ(begins, c.Begins) << c.What;
  }
}

TEST(TextPieces, SmallFilesAreOnePieceAndTheCutsReadNoWork) {
  const std::string bytes = IndexedLines(1000);
  std::uint64_t reported = 0;
  TOpenControl control;
  control.Progress = [&](std::uint64_t done, std::uint64_t) { reported = done; };
  const TMemoryFile file(bytes);
  TFileSource source(file.Descriptor(), bytes.size(), control);
  EXPECT_EQ(CutAtLineStarts(source).size(), 1u);
  TTextCuts many = PiecesOf(100);
  EXPECT_GT(CutAtLineStarts(source, many).size(), 50u);
  many.MaxPieces = 10;  // longer pieces, so that a huge file is not cut into crumbs
  EXPECT_LE(CutAtLineStarts(source, many).size(), 10u);
  EXPECT_EQ(reported, 0u);
  const TMemoryFile empty("");
  TFileSource none(empty.Descriptor(), 0, control);
  EXPECT_TRUE(CutAtLineStarts(none, PiecesOf(1)).empty());
}

// Shares of a collector, each filled on its own, fill the table as the collector alone does.
TEST(PointCollectorShares, StoreWhatTheCollectorStoresWhereItStoresIt) {
  struct TCase {
    std::uint64_t Points;
    std::size_t Capacity;
    std::vector<std::uint64_t> Cuts;  // where a share starts, in points
  };
  const TCase cases[] = {
      {10, 20, {0, 3, 3, 9}},        {1000, 7, {0, 1, 2, 500, 999}},
      {1000, 7, {0, 143, 144, 857}}, {120001, 120000, {0, 60000, 119999}},
      {5, 5, {0, 1, 2, 3, 4}},       {1000, 999, {0, 998}},
      {7, 3, {0, 2, 3, 4, 5, 6}},
  };
  for (const TCase& c : cases) {
    std::vector<TPoint3D> expected(c.Capacity);
    std::vector<float> expectedIntensities(c.Capacity);
    TPointCollector whole(TPointTable(expected, expectedIntensities), c.Points);
    for (std::uint64_t i = 0; i < c.Points; ++i) {
      whole.Take(static_cast<double>(i), 0, 0, TPointExtras{{1, 2, 3}, {}, static_cast<float>(i)});
    }
    std::vector<TPoint3D> table(c.Capacity);
    std::vector<float> intensities(c.Capacity);
    TPointCollector joined(TPointTable(table, intensities), c.Points);
    std::vector<TPointCollector> shares;
    for (std::size_t s = 0; s < c.Cuts.size(); ++s) {
      const std::uint64_t end = s + 1 < c.Cuts.size() ? c.Cuts[s + 1] : c.Points;
      shares.push_back(joined.Part(c.Cuts[s], end));
    }
    // The shares filled from the last to the first, as threads may.
    for (std::size_t s = shares.size(); s-- > 0;) {
      const std::uint64_t end = s + 1 < c.Cuts.size() ? c.Cuts[s + 1] : c.Points;
      for (std::uint64_t i = c.Cuts[s]; i < end && !shares[s].Complete(); ++i) {
        if (shares[s].WantsNext()) {
          shares[s].Take(static_cast<double>(i), 0, 0,
                         TPointExtras{{1, 2, 3}, {}, static_cast<float>(i)});
        } else {
          shares[s].Skip();
        }
      }
      EXPECT_TRUE(shares[s].Complete()) << c.Points << " share " << s;
    }
    for (const TPointCollector& share : shares) joined.Join(share);
    EXPECT_TRUE(joined.Complete()) << c.Points;
    ASSERT_EQ(joined.PointsStored(), whole.PointsStored()) << c.Points;
    for (std::uint32_t k = 0; k < whole.PointsStored(); ++k) {
      EXPECT_EQ(table[k].X, expected[k].X) << c.Points << " point " << k;
      EXPECT_EQ(table[k].Hue, expected[k].Hue) << c.Points << " point " << k;
      EXPECT_EQ(table[k].Blue, 3) << c.Points << " point " << k;
      EXPECT_EQ(intensities[k], expectedIntensities[k]) << c.Points << " point " << k;
    }
  }
}

}  // namespace
}  // namespace lumivex
