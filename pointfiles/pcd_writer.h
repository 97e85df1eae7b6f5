// Saving points as PCD: the header
//   VERSION 0.7, FIELDS x y z[ rgb], SIZE 8 8 8[ 4], TYPE F F F[ F], COUNT 1 1 1[ 1], WIDTH N,
//   HEIGHT 1, VIEWPOINT 0 0 0 1 0 0 0, POINTS N, DATA binary
// (each line ended by LF), then per point X, Y and Z as little-endian IEEE doubles, so that the
// coordinates keep every bit, and with colours its Red, Green and Blue as the little-endian
// uint32 0x00RRGGBB.
#pragma once

#include <span>

#include "files/byte_sink.h"
#include "scene/scene_state.h"

namespace lumivex {

// Writes `points` into `sink`, each plus `centre` (a zero centre writes them exactly as they
// are); false as soon as the sink refuses a write.
[[nodiscard]] bool WritePcdFile(TByteSink& sink, std::span<const TPoint3D> points,
                                const TCentreTaken& centre, bool colours);

}  // namespace lumivex
