#include "objfile/reader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace lumivex {

namespace {

// Longer text is refused whole by the conversion the format was defined with, which then
// falls back to the first 255 characters.
constexpr std::size_t MaxConvertedLength = 255;

// Large enough that a file of typical lines costs one read call per few thousand lines.
constexpr std::size_t ReadBlockSize = 256 * 1024;

constexpr std::int32_t MaxHue = 360;

bool IsSign(char c) { return c == '-' || c == '+'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr std::array<bool, 256> TokenChars = [] {
  std::array<bool, 256> table{};
  for (const char c : std::string_view("-.e0123456789")) {
    table[static_cast<unsigned char>(c)] = true;
  }
  return table;
}();

bool IsTokenChar(char c) { return TokenChars[static_cast<unsigned char>(c)]; }

// Finds the line ends of one block. Every CR and every LF ends a line; a CR LF pair therefore
// also yields an empty line between the two, which the reader skips like any other empty line,
// so CR, LF and CR LF files all give the same vertex lines. Each kind of end is searched for
// once past the last one found, so a file with only one kind costs no rescans.
class TLineEndFinder {
 public:
  TLineEndFinder(const char* begin, const char* end)
      : End(end), NextLf(Find(begin, '\n')), NextCr(Find(begin, '\r')) {}

  // The first line end at or after `from`, or the end of the block.
  const char* Next(const char* from) {
    if (NextLf < from) NextLf = Find(from, '\n');
    if (NextCr < from) NextCr = Find(from, '\r');
    return std::min(NextLf, NextCr);
  }

 private:
  const char* Find(const char* from, char c) const {
    const void* found = std::memchr(from, c, static_cast<std::size_t>(End - from));
    return found != nullptr ? static_cast<const char*>(found) : End;
  }

  const char* End;
  const char* NextLf;
  const char* NextCr;
};

// Whole numbers up to 2^53 and powers of ten up to 10^22 are exact doubles, so their quotient
// is rounded once and equals the correctly rounded value that from_chars gives.
constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The value of plain "digits[.digits]" text with few enough digits to be computed exactly;
// false for anything else.
bool ConvertShortDecimal(std::string_view text, double& value) {
  constexpr std::size_t MaxDigits = 15;  // any 15 digits stay below 2^53
  std::uint64_t digits = 0;
  std::size_t digitCount = 0;
  std::size_t decimals = 0;
  bool point = false;
  for (const char c : text) {
    if (IsDigit(c) && digitCount < MaxDigits) {
      digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
      ++digitCount;
      decimals += point ? 1 : 0;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (digitCount == 0) return false;
  value = static_cast<double>(digits) / ExactPowersOfTen[decimals];
  return true;
}

// The value of the longest prefix of `text` that is an unsigned decimal with at most one point;
// false when there is none (no digit, or a sign first).
bool ConvertUnsigned(std::string_view text, double& value) {
  if (ConvertShortDecimal(text, value)) return true;
  // Neither a sign nor an exponent may follow here: the caller took the one sign, and the
  // format knows no exponent.
  if (text.empty() || IsSign(text.front())) return false;
  const auto result =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  return result.ec == std::errc();
}

double TokenValue(std::string_view token) {
  if (token.empty() || !IsNumber(token)) return 0.0;
  return ParseNumber(token);
}

// Stores one vertex line's point unless the table is full; the hue advances only for points
// stored, so it restarts at 0 after 360 along the stored points.
class TVertexSink {
 public:
  explicit TVertexSink(TScene& scene) : Scene(scene) {}

  void AddLine(std::string_view line) {
    if (line.empty() || line.front() != 'v') return;
    ++VertexLines;
    if (Scene.PointCount >= Capacity()) return;
    const std::array<std::string_view, 3> tokens = SplitVertexTokens(line);
    TPoint3D& point = Scene.Points[Scene.PointCount];
    point.X = TokenValue(tokens[0]);
    point.Y = TokenValue(tokens[1]);
    point.Z = TokenValue(tokens[2]);
    point.Hue = Hue;
    ++Scene.PointCount;
    Hue = Hue == MaxHue ? 0 : Hue + 1;
  }

  std::uint64_t VertexLineCount() const { return VertexLines; }

 private:
  // A scene whose table was made smaller than MaxPoints is never written past its end.
  std::uint32_t Capacity() const {
    return static_cast<std::uint32_t>(std::min<std::size_t>(MaxPoints, Scene.Points.size()));
  }

  TScene& Scene;
  std::uint64_t VertexLines = 0;
  std::int32_t Hue = 0;
};

// Reads a stream in blocks straight from its buffer, so that the stream's own state and
// exception mask play no part. A buffer that throws, as a file's does on a device error, ends
// the file there: a broken device stops the read, not the program. What the failing block held
// before the failure is lost with it.
class TBlockReader {
 public:
  explicit TBlockReader(std::istream& in) : Buffer(in.rdbuf()), Block(ReadBlockSize) {}

  // The next block; empty at the end of the file and after a failure.
  std::string_view Next() {
    if (Buffer == nullptr || Failed) return {};
    try {
      const std::streamsize count =
          Buffer->sgetn(Block.data(), static_cast<std::streamsize>(Block.size()));
      return std::string_view(Block.data(), count > 0 ? static_cast<std::size_t>(count) : 0);
    } catch (const std::exception&) {
      Failed = true;
      return {};
    }
  }

  bool Failed = false;

 private:
  std::streambuf* Buffer;
  std::vector<char> Block;
};

// Keeps the part of a line that ran past the end of a block. Only a vertex line needs more
// than its first character, so a long comment or face line costs one byte, not its length.
void HoldLineStart(std::string& pending, const char* begin, const char* end) {
  if (!pending.empty() && pending.front() != 'v') return;
  if (pending.empty() && *begin != 'v') end = begin + 1;
  pending.append(begin, end);
}

}  // namespace

bool IsNumber(std::string_view text) {
  int signs = 0;
  int points = 0;
  for (const char c : text) {
    if (IsSign(c)) {
      ++signs;
    } else if (c == '.') {
      ++points;
    } else if (!IsDigit(c)) {
      return false;
    }
    if (signs > 1 || points > 1) return false;
  }
  return signs == 0 || IsSign(text.front());
}

double ParseNumber(std::string_view text) {
  text = text.substr(0, MaxConvertedLength);
  if (text.empty()) return 0.0;
  // from_chars takes no "+", and a sign must not hide a second one behind it ("--1" is 0).
  const bool negative = text.front() == '-';
  if (IsSign(text.front())) text.remove_prefix(1);
  double magnitude = 0.0;
  // Text without a convertible number is a plain 0, never a negative zero.
  if (!ConvertUnsigned(text, magnitude)) return 0.0;
  return negative ? -magnitude : magnitude;
}

std::array<std::string_view, 3> SplitVertexTokens(std::string_view line) {
  std::array<std::string_view, 3> tokens{};
  std::size_t index = 0;
  std::size_t start = 0;
  bool inToken = false;
  for (std::size_t i = 1; i < line.size() && index < tokens.size(); ++i) {
    if (IsTokenChar(line[i])) {
      if (!inToken) start = i;
      inToken = true;
    } else if (inToken) {
      tokens[index++] = line.substr(start, i - start);
      inToken = false;
    }
  }
  if (inToken && index < tokens.size()) tokens[index] = line.substr(start);
  return tokens;
}

std::array<std::string, 3> SplitVertexLine(std::string_view line) {
  const std::array<std::string_view, 3> views = SplitVertexTokens(line);
  return {std::string(views[0]), std::string(views[1]), std::string(views[2])};
}

std::uint64_t ReadObjectStream(TScene& scene, std::istream& in) {
  scene.PointCount = 0;
  TVertexSink sink(scene);
  TBlockReader reader(in);
  // The start of a line that runs past the end of a block; lines inside a block are read in
  // place, so this only ever holds the one line being read.
  std::string pending;
  for (std::string_view block = reader.Next(); !block.empty(); block = reader.Next()) {
    const char* begin = block.data();
    const char* const end = block.data() + block.size();
    TLineEndFinder lineEnds(begin, end);
    while (begin != end) {
      const char* const lineEnd = lineEnds.Next(begin);
      if (lineEnd == end) {
        HoldLineStart(pending, begin, end);
        break;
      }
      if (pending.empty()) {
        sink.AddLine(std::string_view(begin, static_cast<std::size_t>(lineEnd - begin)));
      } else {
        if (pending.front() == 'v') pending.append(begin, lineEnd);
        sink.AddLine(pending);
        pending.clear();
      }
      begin = lineEnd + 1;
    }
  }
  // A last line without a line end counts, unless the read broke off inside it.
  if (!reader.Failed) sink.AddLine(pending);
  return sink.VertexLineCount();
}

std::unique_ptr<std::istream> OpenForReading(const std::string& path) {
  auto file = std::make_unique<std::ifstream>(path, std::ios::in | std::ios::binary);
  if (!file->is_open()) return nullptr;
  return file;
}

TLoadResult LoadObjectFile(TScene& scene, const std::string& path, double modelZoom,
                           const TFileOpener& open) {
  TLoadResult result;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    result.Outcome = TLoadOutcome::Missing;
    return result;
  }
  scene.PointCount = 0;
  scene.Zoom = 1.0;
  std::unique_ptr<std::istream> in = open(path);
  if (!in || !in->good()) {
    result.Outcome = TLoadOutcome::NotOpened;
    return result;
  }
  result.VertexLines = ReadObjectStream(scene, *in);
  scene.Zoom = modelZoom;
  result.Outcome = TLoadOutcome::Loaded;
  return result;
}

}  // namespace lumivex
