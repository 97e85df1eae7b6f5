// Points from a stream (standard input, a pipe): the stream copied into memory on the reading
// thread (files/stream_copy.h), then that copy read as a ".txt" file is read — PLY when its
// first line is "ply", else XYZ, else O3D when no line makes an XYZ point (point_files.h).
#pragma once

#include "files/read_control.h"
#include "files/stream_copy.h"
#include "pointfiles/point_files.h"

namespace lumivex {

// Reads `bytes` as the point file of a ".txt" name, as ReadPointFile reads a file (its table,
// its sampling, its counts, its cancel and progress); control.Calls are not used.
[[nodiscard]] TOpenResult ReadPointBytes(const TMemoryBytes& bytes, TPointTable table,
                                         const TOpenControl& control = {});

// Copies `fd` to its end, holding at most control.StreamBytes bytes, then reads the copy with
// ReadPointBytes, its table limited to min(control.PointLimit, what is left of StreamBytes at
// BytesPerPoint). Outcomes: as ReadPointBytes; Cancelled when the cancel flag rose during the
// copy; NoMemory (ENOMEM) when the stream holds more than StreamBytes, or leaves no room for a
// point; CannotRead with the errno when a wait or a read of `fd` failed; NoPoint for an empty
// stream. The descriptor is not closed.
[[nodiscard]] TOpenResult ReadPointStream(int fd, TPointTable table, const TOpenControl& control);

}  // namespace lumivex
