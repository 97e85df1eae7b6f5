// Object files made at test time for the stress and hostile-file tests: their contents, a writer
// that streams very large files without holding them, and an independent count of the vertex
// lines a reader should meet.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace lumivex::stress {

// `count` vertex lines in the writer's own form ("v x y z" with six decimals, CR LF), on a
// helix, so that a drawn model shows more than one pixel.
std::string HelixModel(int count);
// `count` LF-ended vertex lines whose values follow the line number.
std::string CountingModel(int count);
// `size` bytes from a generator seeded with `seed`; the same seed gives the same bytes.
std::string RandomBytes(std::size_t size, std::uint32_t seed);
// `size` bytes drawn from the characters the reader treats specially (v, digits, signs, points,
// e and E, blanks, commas, CR, LF, NUL, bytes of 128 and more), so that lines, tokens and numbers
// are hit far more often than by uniform bytes.
std::string ReaderAlphabetBytes(std::size_t size, std::uint32_t seed);

// The number of lines whose first byte is "v", lines being ended by every CR and every LF and a
// last line counting without an end. Written without the reader's code, as a check on it.
std::uint64_t CountVertexLines(std::string_view content);

// Writes a file in pieces: `next` appends the next piece to its argument and returns false when
// there is none left. Only one piece is in memory at a time. False when the file could not be
// written whole.
bool StreamToFile(const std::string& path, const std::function<bool(std::string&)>& next);

}  // namespace lumivex::stress
