// The body of a PCD file of DATA binary_compressed: two little-endian uint32, the compressed
// size and the uncompressed size, then that many bytes of LZF data (pointfiles/pcd_lzf.h).
// Decompressed, the data hold each field for every point in turn: all of the first field's
// values, then all of the second's, and so on.
//
// This body is the one exception to the readers' fixed buffer: liblzf decompresses a stream in
// one call, so the compressed bytes are read whole and the points decompressed whole. Neither is
// asked for before the sizes are checked: the uncompressed size must be POINTS x the record
// size, the compressed bytes must lie within the file, and the uncompressed size must be one
// the compressed bytes can give (at most MaxLzfExpansion times as many). What is held is thus
// bounded by the file's own size (the compressed bytes) and 88 times it (the points). The
// compressed bytes are let go once decompressed, and the two passes walk the points in memory.
#pragma once

#include <cstdint>
#include <memory>

#include "files/file_source.h"
#include "files/sampling.h"
#include "pointfiles/pcd_header.h"

namespace lumivex {

// Whether a body whose two sizes are `compressed` and `uncompressed`, with `available` bytes of
// the file after them, can hold the header's points: TruncatedBody when the compressed bytes
// go past the file's end, BadCompressed when the sizes do not fit the points or each other.
TPcdFault CheckPcdCompressedSizes(const TPcdHeader& header, std::uint32_t compressed,
                                  std::uint32_t uncompressed, std::uint64_t available);

class TPcdCompressedBody {
 public:
  // Reads the body and decompresses it. TPcdFault::None when it holds every point; a stopped
  // source also ends the load (the caller asks it why), and so does an allocation that failed
  // (OutOfMemory).
  TPcdFault Load(TFileSource& source, const TPcdHeader& header);
  bool OutOfMemory() const { return NoMemory; }

  // Hands every point to `points` in order (pointfiles/pcd_values.h), after a Load without fault.
  void Walk(const TPcdHeader& header, TPointCollector& points) const;

 private:
  std::unique_ptr<char[]> Unpacked;  // the decompressed fields
  bool NoMemory = false;
};

}  // namespace lumivex
