// What the tests of the text readers build their files from: numbers written as people write
// them, and the ways a file is cut into pieces.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "pointfiles/byte_kinds.h"
#include "pointfiles/plain_fields.h"
#include "pointfiles/text_pieces.h"

namespace lumivex::test_support {

// A number of up to `most` digits before and after its point, with or without its sign, "5."
// and ".5".
inline std::string RandomNumber(std::mt19937& random, int most) {
  std::uniform_int_distribution<int> count(0, most);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> kind(0, 5);
  std::string text = kind(random) == 0 ? "-" : kind(random) == 0 ? "+" : "";
  const int whole = count(random);
  const int decimals = count(random);
  for (int i = 0; i < whole; ++i) text += static_cast<char>('0' + digit(random));
  if (decimals > 0 || whole == 0 || kind(random) == 0) text += '.';
  for (int i = 0; i < decimals || (whole == 0 && i == 0); ++i) {
    text += static_cast<char>('0' + digit(random));
  }
  return text;
}

// The kinds of the bytes of a line of at most 64 bytes at the start of `group` (64 bytes
// readable), as the byte loop classifies them: none past the line's end.
inline TPlainBytes PlainBytesOf(const char* group, std::size_t length) {
  TByteKinds kinds;
  ClassifyGroupsPlainly(group, 1, &kinds);
  const std::uint64_t inLine = length == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << length) - 1;
  return {kinds.Digits & inLine, kinds.Points & inLine, kinds.Signs & inLine, kinds.Minus & inLine,
          kinds.Others & inLine};
}

// A file in one piece, as a small file is read.
inline TTextCuts OnePiece() {
  TTextCuts cuts;
  cuts.SplitFrom = ~std::uint64_t{0};
  return cuts;
}

// A file cut every `pieceSize` bytes, whatever its size.
inline TTextCuts PiecesOf(std::uint64_t pieceSize) {
  TTextCuts cuts;
  cuts.SplitFrom = 0;
  cuts.PieceSize = pieceSize;
  cuts.MaxPieces = 1 << 20;
  return cuts;
}

}  // namespace lumivex::test_support
