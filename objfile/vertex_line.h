// One line of an object file, read from pieces in memory that does not grow with the line: what a
// reader with a fixed buffer needs to turn a line of any length into its point.
//
// The rules are those of the format. A line whose first byte is "v" is a vertex line; every other
// line (an empty one included) is not. From its second byte on, a vertex line is cut into tokens:
// a token is a maximal run of "-", ".", "0"-"9" and lowercase "e"; every other byte separates
// (blank, tab, "+", ",", "E", NUL, bytes of 128 or more). The first three tokens are X, Y and Z;
// later ones are ignored. A token that is missing, or is not a number by IsNumber, reads as 0;
// a number reads as ParseNumber gives it. Both are judged over the whole token, however long:
// of each token only its first 255 characters are kept for the conversion, and the number test
// runs over every character with counters (signs, points, any other character). So a token of
// 255 "1" followed by ".5.5" is still no number.
//
// Cost: constant memory, and after the third token (or after the first byte of a line that is
// no vertex) a piece costs nothing more whatever its length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lumivex {

// The coordinates of one vertex line, in model units.
struct TVertexValues {
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;
};

class TVertexLineParser {
 public:
  // Starts the next line, forgetting the previous one. A new parser is at the start of a line.
  void Begin();
  // Takes the next bytes of the current line, without its line end. A line may be cut into
  // pieces anywhere, even inside a token, and empty pieces change nothing: the result is that of
  // the line whole.
  void Feed(std::string_view bytes);
  // Whether the line fed since Begin is a vertex line; if it is, `values` gets its point, else
  // `values` is left alone. The line stays as it is: Finish may be asked again.
  [[nodiscard]] bool Finish(TVertexValues& values) const;
  // Whether more of the line can no longer change what Finish gives: the line is no vertex, or
  // its three tokens are complete.
  bool Settled() const { return Started && (!Vertex || Index == 3); }

 private:
  // The text the conversion uses: the conversion the format was defined with refuses longer
  // text whole and falls back to these first characters.
  static constexpr std::size_t KeptLength = 255;

  struct TToken {
    char Kept[KeptLength];
    std::size_t KeptCount = 0;
    bool Started = false;
    bool SignFirst = false;
    // Counts stop at 2: one more than a number may hold.
    std::uint8_t Signs = 0;
    std::uint8_t Points = 0;
    bool Other = false;  // an "e": no number, whatever else the token holds

    void Start(char first);  // the first character is then added with the rest of its run
    void Add(const char* begin, const char* end);
    bool IsNumber() const;
    double Value() const;
  };

  void FeedTokens(std::string_view bytes);

  bool Started = false;  // the line's first byte was seen
  bool Vertex = false;
  bool InToken = false;
  std::size_t Index = 0;  // the token being read; 3 once the three are complete
  TToken Tokens[3];
};

}  // namespace lumivex
