/*
 * Picks up to three numbers out of a line that may arrive in pieces of any size. Begin clears the
 * state, Feed takes the pieces in order, and Finish reads off the values. A token cut by the end
 * of a piece goes on in the next, because InToken and Index outlive the call.
 */
#include "objfile/vertex_line.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "objfile/number_text.h"

namespace lumivex {

namespace {

// "e" belongs to a token so that "1e5" stays one token, which then counts as 0, instead of
// splitting into 1 and 5.
constexpr std::array<bool, 256> TokenChars = [] {
  std::array<bool, 256> table{};
  for (const char c : std::string_view("-.e0123456789")) {
    table[static_cast<unsigned char>(c)] = true;
  }
  return table;
}();

bool IsTokenChar(char c) { return TokenChars[static_cast<unsigned char>(c)]; }

// Stopping at 2 keeps a long run of signs or points from wrapping the 8-bit count back to an
// acceptable value.
std::uint8_t CountToTwo(std::uint8_t count) { return count < 2 ? count + 1 : 2; }

}  // namespace

void TVertexLineParser::TToken::Start(char first) {
  Started = true;
  SignFirst = first == '-';
  KeptCount = 0;
  Signs = 0;
  Points = 0;
  Other = false;
}

void TVertexLineParser::TToken::Add(const char* begin, const char* end) {
  // Text past KeptLength is dropped, yet the loop below still scans the whole run, so a late "e"
  // spoils the number all the same.
  const std::size_t kept =
      std::min<std::size_t>(KeptLength - KeptCount, static_cast<std::size_t>(end - begin));
  std::memcpy(Kept + KeptCount, begin, kept);
  KeptCount += kept;
  // Of the token characters only "-", "." and the digits can make a number.
  for (const char* p = begin; p != end; ++p) {
    if (*p == '-') {
      Signs = CountToTwo(Signs);
    } else if (*p == '.') {
      Points = CountToTwo(Points);
    } else if (*p == 'e') {
      Other = true;
    }
  }
}

bool TVertexLineParser::TToken::IsNumber() const {
  // "1-2" has a single sign but does not start with it, so it fails.
  return !Other && Signs <= 1 && Points <= 1 && (Signs == 0 || SignFirst);
}

double TVertexLineParser::TToken::Value() const {
  // A token the line never reached is 0: "v 1 2" gives Z = 0.
  if (!Started || !IsNumber()) return 0.0;
  return ParseNumber(std::string_view(Kept, KeptCount));
}

void TVertexLineParser::Begin() {
  Started = false;
  Vertex = false;
  InToken = false;
  Index = 0;
  // Enough to forget the old line: Start resets the other fields.
  for (TToken& token : Tokens) token.Started = false;
}

void TVertexLineParser::Feed(std::string_view bytes) {
  if (!Started) {
    if (bytes.empty()) return;
    Started = true;
    Vertex = bytes.front() == 'v';
    bytes.remove_prefix(1);
  }
  if (Vertex && Index < 3) FeedTokens(bytes);
}

void TVertexLineParser::FeedTokens(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p != end) {
    if (!InToken) {
      while (p != end && !IsTokenChar(*p)) ++p;
      if (p == end) return;
      InToken = true;
      Tokens[Index].Start(*p);
    }
    const char* runEnd = p;
    while (runEnd != end && IsTokenChar(*runEnd)) ++runEnd;
    // With the pieces "v 12" and "3 4", the second call adds "3" to the same token, making 123.
    Tokens[Index].Add(p, runEnd);
    // A run that reaches the end of the piece may go on in the next one.
    if (runEnd == end) return;
    p = runEnd;
    InToken = false;
    if (++Index == 3) return;
  }
}

bool TVertexLineParser::Finish(TVertexValues& values) const {
  if (!Vertex) return false;
  values.X = Tokens[0].Value();
  values.Y = Tokens[1].Value();
  values.Z = Tokens[2].Value();
  return true;
}

}  // namespace lumivex
