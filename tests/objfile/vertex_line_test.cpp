// One line read from pieces: which lines are vertices, how they cut into tokens, which tokens are
// numbers, however the line is cut and however long its tokens are.
#include "objfile/vertex_line.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "objfile/number_text.h"

namespace lumivex {
namespace {

using TPoint = std::optional<std::array<double, 3>>;  // empty: no vertex line

// Feeds `line` in pieces of `piece` bytes (0: whole) to a parser that has read another line
// before, and returns what it makes of it.
TPoint ReadLine(std::string_view line, std::size_t piece = 0) {
  TVertexLineParser parser;
  parser.Feed("v 99 99 99");  // a previous line, which Begin must forget
  parser.Begin();
  if (piece == 0) piece = line.size() + 1;
  for (std::size_t at = 0; at < line.size(); at += piece) parser.Feed(line.substr(at, piece));
  TVertexValues values{-1, -1, -1};
  if (!parser.Finish(values)) return std::nullopt;
  return std::array<double, 3>{values.X, values.Y, values.Z};
}

// The line's point worked out from the format's rules with whole strings, as a check on the
// parser, which holds no line.
TPoint ReferencePoint(std::string_view line) {
  if (line.empty() || line.front() != 'v') return std::nullopt;
  auto tokenChar = [](char c) {
    return c == '-' || c == '.' || c == 'e' || (c >= '0' && c <= '9');
  };
  std::array<std::string, 3> tokens;
  std::size_t index = 0;
  bool inToken = false;
  for (std::size_t i = 1; i < line.size() && index < 3; ++i) {
    if (tokenChar(line[i])) {
      tokens[index] += line[i];
      inToken = true;
    } else if (inToken) {
      ++index;
      inToken = false;
    }
  }
  std::array<double, 3> point{};
  for (std::size_t i = 0; i < 3; ++i) {
    point[i] = !tokens[i].empty() && IsNumber(tokens[i]) ? ParseNumber(tokens[i]) : 0.0;
  }
  return point;
}

void ExpectSame(const TPoint& actual, const TPoint& expected, const std::string& context) {
  ASSERT_EQ(actual.has_value(), expected.has_value()) << context;
  if (!expected) return;
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ((*actual)[i], (*expected)[i]) << context << " coordinate " << i;
    EXPECT_EQ(std::signbit((*actual)[i]), std::signbit((*expected)[i])) << context << " sign " << i;
  }
}

TEST(TVertexLineParser, CutsRunsOfTokenCharactersFromTheSecondByteWhereverThePiecesEnd) {
  const struct {
    std::string Line;
    TPoint Expected;
  } cases[] = {
      {"v 1.5 -2 3", {{1.5, -2, 3}}},
      {"v 1,5 2", {{1, 5, 2}}},
      {"v 1.5E3 2 3", {{1.5, 3, 2}}},
      {"vertex 1 2 3", {{0, 0, 1}}},  // "e", "e", "1"
      {"v 1e-5 2 3", {{0, 2, 3}}},
      {"v -1-2-3", {{0, 0, 0}}},
      {"v +1 +2 +3", {{1, 2, 3}}},
      {"v", {{0, 0, 0}}},
      {"v   ", {{0, 0, 0}}},
      {"v 1 2 3 4", {{1, 2, 3}}},
      {"v1\t2  \t 3", {{1, 2, 3}}},
      {"v\xFF-1\x80.5\xC3\xA9", {{-1, 0.5, 0}}},
      {std::string("v 1\0-2\0\0003", 10), {{1, -2, 3}}},
      {"vv 1", {{1, 0, 0}}},
      {"v . - -.", {{0, 0, 0}}},
      {"v 5. .5 -.5", {{5, 0.5, -0.5}}},
      {"v -0 -0.0 0", {{-0.0, -0.0, 0}}},
      {"v 1.2.3 --4 5-", {{0, 0, 0}}},
      {"vn 0 0 1", {{0, 0, 1}}},
      {"", std::nullopt},
      {"V 1 2 3", std::nullopt},
      {" v 1 2 3", std::nullopt},
      {"f 1 2 3", std::nullopt},
      {"\xEF\xBB\xBFv 1 2 3", std::nullopt},
  };
  for (const auto& c : cases) {
    for (std::size_t piece = 0; piece <= 3; ++piece) {
      ExpectSame(ReadLine(c.Line, piece), c.Expected,
                 '"' + c.Line + "\" in pieces of " + std::to_string(piece));
    }
  }
}

TEST(TVertexLineParser, JudgesEveryTokenWholeAndConvertsItsFirst255Characters) {
  // Built by appending: GCC 12 misreads literal + string here as an overlapping copy.
  auto repeated = [](const char* before, std::size_t count, char c, const char* after = "") {
    return std::string(before).append(count, c).append(after);
  };
  const std::string ones255 = repeated("", 255, '1');
  const struct {
    std::string Token;
    double Expected;
  } cases[] = {
      {repeated("", 255, '1', ".5.5"), 0.0},  // a second point past the kept characters
      {repeated("", 255, '1', "e"), 0.0},
      {repeated("", 300, '1', "-"), 0.0},
      {repeated("-", 300, '0', "-"), 0.0},
      {repeated("", 255, '1', ".5"), std::strtod(ones255.c_str(), nullptr)},
      {repeated("1", 299, '0'), 1e254},
      {repeated("-0.", 251, '0', "5"), -5e-252},  // the 5 is the 255th character
      {repeated("-0.", 252, '0', "5"), -0.0},     // one further: dropped
      {repeated("1", 1'000'000, '0', "7"), 1e254},
  };
  for (const auto& c : cases) {
    const std::string line =
        std::string("v ").append(c.Token).append(" ").append(c.Token).append("\t").append(c.Token);
    const TPoint expected = std::array<double, 3>{c.Expected, c.Expected, c.Expected};
    for (const std::size_t piece :
         {std::size_t{0}, std::size_t{1}, std::size_t{254}, std::size_t{4096}}) {
      ExpectSame(
          ReadLine(line, piece), expected,
          "token of " + std::to_string(c.Token.size()) + " in pieces of " + std::to_string(piece));
    }
    ExpectSame(ReadLine(line), ReferencePoint(line), "reference");
  }
}

TEST(TVertexLineParser, ReadsRandomLinesAsTheFormatsRulesDoWhateverThePieces) {
  // Lines drawn from the bytes the format looks at, with runs long enough to pass the kept
  // length now and then.
  static constexpr char Alphabet[] = "vvv 0123456789--..eE+,\t\x80\xff";
  std::mt19937 random(20241222);
  for (int i = 0; i < 20000; ++i) {
    std::string line;
    const std::size_t length = std::uniform_int_distribution<std::size_t>(0, 40)(random);
    for (std::size_t k = 0; k < length; ++k) {
      const char c = Alphabet[random() % (sizeof Alphabet - 1)];
      line.append(random() % 50 == 0 ? 260 : 1, c);
    }
    const std::size_t piece = std::uniform_int_distribution<std::size_t>(0, 9)(random);
    ExpectSame(ReadLine(line, piece), ReferencePoint(line), "random line " + std::to_string(i));
    if (HasFatalFailure() || HasNonfatalFailure()) return;
  }
}

}  // namespace
}  // namespace lumivex
