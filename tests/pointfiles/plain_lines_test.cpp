// Files of x y z lines counted and stored by whole buffers of lines, against the rule of one line
// (XyzLinePoint) applied to each line alone: the same points, the same other lines, the same
// coordinates bit for bit, on random lines of numbers, blanks, signs, points and stray bytes that
// cross every group of 64 bytes.
#include "pointfiles/plain_lines.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <string>
#include <vector>

#include "files/file_source.h"
#include "files/line_scanner.h"
#include "files/sampling.h"
#include "pointfiles/text_formats.h"
#include "tests/support/memory_file.h"

namespace lumivex {
namespace {

// A line of the rule's own: its bytes, its end byte, then room for whole-word loads.
struct TReference {
  bool Point = false;
  double Xyz[3] = {};
};

TReference ReferenceOf(const std::string& text) {
  std::vector<char> bytes(text.begin(), text.end());
  bytes.push_back('\n');
  bytes.resize(bytes.size() + 80, '\0');
  TLine line;
  line.Begin = bytes.data();
  line.End = bytes.data() + text.size();
  TReference reference;
  reference.Point = XyzLinePoint(line, reference.Xyz);
  return reference;
}

class TRandomLines {
 public:
  explicit TRandomLines(std::uint32_t seed) : Random(seed) {}

  int Pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(Random); }

  std::string Number() {
    std::string text = Pick(3) == 0 ? "-" : Pick(20) == 0 ? "+" : "";
    const int whole = Pick(10) == 0 ? Pick(12) : Pick(4);
    for (int i = 0; i < whole; ++i) text += static_cast<char>('0' + Pick(10));
    if (Pick(8) != 0) {
      text += '.';
      const int decimals = Pick(6) == 0 ? Pick(12) : 6;
      for (int i = 0; i < decimals; ++i) text += static_cast<char>('0' + Pick(10));
    }
    return text;
  }

  // Mostly numbers between separators, some of them spoilt by a byte of the full rule's.
  std::string Line() {
    static const std::string Stray = "..--++eE;x,\t \x01";
    std::string line;
    const int fields = Pick(10) == 0 ? Pick(90) : 2 + Pick(3);
    for (int i = 0; i < fields; ++i) {
      if (i > 0 || Pick(10) == 0) line += Pick(6) == 0 ? (Pick(2) == 0 ? "\t" : " , ") : " ";
      line += Number();
    }
    if (Pick(6) == 0 && !line.empty()) {
      line[static_cast<std::size_t>(Pick(static_cast<int>(line.size())))] =
          Stray[static_cast<std::size_t>(Pick(static_cast<int>(Stray.size())))];
    }
    if (Pick(10) == 0) line += ' ';
    return line;
  }

  std::string End() {
    const int kind = Pick(20);
    return kind == 0 ? "\r" : kind == 1 ? "\r\n" : kind == 2 ? "\n\n" : "\n";
  }

 private:
  std::mt19937 Random;
};

std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

TEST(PlainLines, CountedAndStoredByWholeBuffersAsEachLineAlone) {
  TRandomLines random(20240703);
  for (int file = 0; file < 60; ++file) {
    std::string bytes;
    std::vector<TReference> references;  // of the non-empty lines, in order
    const int lines = 1 + random.Pick(3000);
    for (int i = 0; i < lines; ++i) {
      const std::string line = random.Line();
      if (!line.empty()) references.push_back(ReferenceOf(line));
      bytes += line + random.End();
    }
    std::uint64_t points = 0;
    for (const TReference& reference : references) points += reference.Point ? 1 : 0;

    const test_support::TMemoryFile memory(bytes);
    const TOpenControl control;
    TFileSource source(memory.Descriptor(), bytes.size(), control);
    TTextPiece piece;
    piece.End = bytes.size();
    {
      TLineScanner lines(source, 0);
      CountPlainXyzLines(lines, piece, 0);
    }
    ASSERT_EQ(piece.Points, points) << "file " << file;
    TOtherLines others = piece.Others;
    for (std::size_t i = 0; i < references.size() && others.Known(); ++i) {
      ASSERT_EQ(others.WasPoint(i), references[i].Point) << "file " << file << ", line " << i;
    }

    // Stored line by line after finding the line ends, and from the bytes classified by groups.
    for (const bool keepsEvery : {false, true}) {
      std::vector<TPoint3D> table(points);
      TPointCollector collector(table, points);
      {
        TLineScanner lines(source, 0);
        StorePlainXyzLines(lines, piece.Others, collector, keepsEvery);
      }
      ASSERT_TRUE(collector.Complete()) << "file " << file << ", keepsEvery " << keepsEvery;
      std::size_t k = 0;
      for (const TReference& reference : references) {
        if (!reference.Point) continue;
        const TPoint3D& p = table[k++];
        ASSERT_TRUE(Bits(p.X) == Bits(reference.Xyz[0]) && Bits(p.Y) == Bits(reference.Xyz[1]) &&
                    Bits(p.Z) == Bits(reference.Xyz[2]))
            << "file " << file << ", keepsEvery " << keepsEvery << ", point " << k - 1 << ": "
            << p.X << " " << p.Y << " " << p.Z << " against " << reference.Xyz[0] << " "
            << reference.Xyz[1] << " " << reference.Xyz[2];
      }
    }
  }
}

}  // namespace
}  // namespace lumivex
