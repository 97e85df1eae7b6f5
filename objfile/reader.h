// The object file reader. The format is plain text, one vertex per line: a line whose first
// character is "v" is a vertex, every other line is skipped; the rest of the line is cut into
// tokens of "-", ".", digits and "e", the first three being X, Y and Z; a token that is not a
// plain decimal number, or a missing one, reads as 0. Hues are not stored: the k-th stored point
// gets hue (k - 1) mod 361.
//
// Lines end at LF, CR or CR LF; a last line without an end counts; a byte-order mark is part of
// the first line (which then is no vertex). Only the current line is held in memory (of a line
// that is no vertex, only its first byte); the file is read to its end and vertex lines past
// MaxPoints are counted, not stored. Numbers convert the same whatever the locale.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

#include "scene/scene_state.h"

namespace lumivex {

// Only digits, points and signs; at most one point; at most one sign, and then first.
bool IsNumber(std::string_view text);
// The decimal value of text such as a token that passed IsNumber, correctly rounded: only its
// first 255 characters count; past a character that cannot continue the number ("1.2.3",
// "--1") the convertible prefix before it counts; text without a digit before that is 0 (a
// plain 0, never -0). "+" is taken as a sign although no token holds one.
double ParseNumber(std::string_view text);
// The three token texts of a vertex line (from its second character on), empty when missing.
// A token is a maximal run of "-", ".", "0"-"9" and lowercase "e"; every other byte separates
// (blank, "+", ",", "E", bytes of 128 or more); tokens after the third are ignored.
std::array<std::string, 3> SplitVertexLine(std::string_view line);
// The same tokens as views into `line`, valid as long as the line is.
std::array<std::string_view, 3> SplitVertexTokens(std::string_view line);

enum class TLoadOutcome {
  Loaded,     // read to its end; see VertexLines for the warning
  Missing,    // no such file (a directory does not count): the scene is unchanged
  NotOpened,  // exists but could not be opened: the table is emptied, Zoom is 1
};

struct TLoadResult {
  TLoadOutcome Outcome = TLoadOutcome::Loaded;
  std::uint64_t VertexLines = 0;  // all vertex lines met, stored or not
  bool TooManyVertices() const { return VertexLines > MaxPoints; }
};

// Replaces the table (PointCount, Points, hues) with the vertex lines of `in`, read to its end;
// touches nothing else. Returns the number of vertex lines met, stored or not. A read failure
// part-way ends the file there: the points read so far stay.
std::uint64_t ReadObjectStream(TScene& scene, std::istream& in);

// Opens a file for reading; returns null when it cannot. Replaceable so that an open failure can
// be tested where permissions do not stop the process (root).
using TFileOpener = std::function<std::unique_ptr<std::istream>(const std::string& path)>;
std::unique_ptr<std::istream> OpenForReading(const std::string& path);

// Loads the object file `path`: Missing leaves the scene as it is; otherwise PointCount := 0 and
// Zoom := 1, then on NotOpened nothing more; when Loaded, the points are read and Zoom becomes
// `modelZoom`. The caller turns the outcome into the messages.
[[nodiscard]] TLoadResult LoadObjectFile(TScene& scene, const std::string& path, double modelZoom,
                                         const TFileOpener& open = OpenForReading);

}  // namespace lumivex
