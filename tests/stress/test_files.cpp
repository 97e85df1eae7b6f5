/*
 * Builds model text and seeded noise in memory, counts vertex lines, and streams pieces to disk.
 * The generators depend only on their arguments, so a failing input can be rebuilt from its size
 * and seed. StreamToFile pulls content from a callback, so a file need not fit in memory.
 */
#include "test_files.h"

#include <cmath>
#include <cstdio>
#include <random>

#include "objfile/writer.h"

namespace lumivex::stress {

std::string HelixModel(int count) {
  std::string content;
  for (int i = 0; i < count; ++i) {
    const double t = 0.01 * i;
    TPoint3D point;
    point.X = 0.6 * std::cos(t);
    point.Y = 0.6 * std::sin(t);
    // Z starts at -0.8 and stops short of 0.8: with count 4 it takes -0.8, -0.4, 0 and 0.4.
    point.Z = -0.8 + 1.6 * i / count;
    content += FormatVertexLine(point);
  }
  return content;
}

std::string CountingModel(int count) {
  std::string content;
  // The longest line, such as "v 99.5 -36 10.25\n", takes 17 bytes, so 20 avoids regrowth; count
  // must not be negative.
  content.reserve(static_cast<std::size_t>(count) * 20);
  for (int i = 0; i < count; ++i) {
    content += "v " + std::to_string(i % 100) + ".5 -" + std::to_string(i % 37) + " " +
               std::to_string(i % 11) + ".25\n";
  }
  return content;
}

std::string RandomBytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
  return bytes;
}

std::string ReaderAlphabetBytes(std::size_t size, std::uint32_t seed) {
  static constexpr char Alphabet[] = "vvvv 0123456789--..eE+,\t\r\n\n\0\x80\xff";
  constexpr std::size_t AlphabetSize = sizeof(Alphabet) - 1;  // the literal's own NUL excluded
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  // Repeated characters are drawn more often: 'v' fills 4 of 30 slots.
  for (char& byte : bytes) byte = Alphabet[generator() % AlphabetSize];
  return bytes;
}

std::uint64_t CountVertexLines(std::string_view content) {
  std::uint64_t count = 0;
  bool lineStart = true;
  for (const char c : content) {
    if (lineStart && c == 'v') ++count;
    // "\r\n" sets the flag twice but counts nothing itself.
    lineStart = c == '\r' || c == '\n';
  }
  return count;
}

bool StreamToFile(const std::string& path, const std::function<bool(std::string&)>& next) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool written = true;
  std::string piece;
  while (written && next(piece)) {
    written = std::fwrite(piece.data(), 1, piece.size(), file) == piece.size();
    piece.clear();
  }
  // fclose comes first so the file is closed even after a failed write.
  return std::fclose(file) == 0 && written;
}

}  // namespace lumivex::stress
