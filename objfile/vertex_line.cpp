#include "objfile/vertex_line.h"

#include <array>

#include "objfile/number_text.h"

namespace lumivex {

namespace {

constexpr std::array<bool, 256> TokenChars = [] {
  std::array<bool, 256> table{};
  for (const char c : std::string_view("-.e0123456789")) {
    table[static_cast<unsigned char>(c)] = true;
  }
  return table;
}();

bool IsTokenChar(char c) { return TokenChars[static_cast<unsigned char>(c)]; }

std::uint8_t CountToTwo(std::uint8_t count) { return count < 2 ? count + 1 : 2; }

}  // namespace

void TVertexLineParser::TToken::Start(char first) {
  Started = true;
  SignFirst = first == '-';
  KeptCount = 0;
  Signs = 0;
  Points = 0;
  Other = false;
  Add(first);
}

void TVertexLineParser::TToken::Add(char c) {
  if (KeptCount < KeptLength) Kept[KeptCount++] = c;
  // Of the token characters only "-", "." and the digits can make a number.
  if (c == '-') {
    Signs = CountToTwo(Signs);
  } else if (c == '.') {
    Points = CountToTwo(Points);
  } else if (c == 'e') {
    Other = true;
  }
}

bool TVertexLineParser::TToken::IsNumber() const {
  return !Other && Signs <= 1 && Points <= 1 && (Signs == 0 || SignFirst);
}

double TVertexLineParser::TToken::Value() const {
  if (!Started || !IsNumber()) return 0.0;
  return ParseNumber(std::string_view(Kept, KeptCount));
}

void TVertexLineParser::Begin() {
  Started = false;
  Vertex = false;
  InToken = false;
  Index = 0;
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
  for (const char c : bytes) {
    if (IsTokenChar(c)) {
      if (InToken) {
        Tokens[Index].Add(c);
      } else {
        InToken = true;
        Tokens[Index].Start(c);
      }
    } else if (InToken) {
      InToken = false;
      if (++Index == 3) return;
    }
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
