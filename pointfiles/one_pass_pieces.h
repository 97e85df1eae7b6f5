// The pieces of a file of plain x y z lines counted and stored in one pass, when the table can be
// had before the file is counted: each line is read, judged and converted once, where two passes
// read and judge it twice. On one thread the pieces are walked in order, their points written
// straight into the table; on several, each piece is counted and converted into a scratch buffer
// of its own side by side with the others, and the buffers are copied into the table in file
// order, each where the points before it end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "files/file_source.h"
#include "pointfiles/text_pieces.h"
#include "scene/scene_state.h"

namespace lumivex {

// Counts the pieces [first, end) of `pieces` (each one's Points and Others, as a counting pass
// finds them) and stores their points in file order from the table's entry `at` on while it has
// room, with the hues of their entries; past its room they are only counted. Returns the points
// counted. Stops soon after the source stopped. Throws std::bad_alloc when a scratch buffer
// cannot grow.
std::uint64_t CountAndStorePlainPieces(TFileSource& source, std::span<TTextPiece> pieces,
                                       std::span<TPoint3D> table, std::uint64_t at);

}  // namespace lumivex
