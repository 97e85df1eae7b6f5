#include "pointfiles/pcd_lzf.h"

#include <lzf.h>

namespace lumivex {

bool DecompressLzf(const char* in, std::uint32_t inSize, char* out, std::uint32_t outSize) {
  // liblzf reads a first control byte whatever the length it is given, and its 0 for an error
  // is also the length of an empty result: every stream of a byte or more gives a byte or more.
  if (inSize == 0 || outSize == 0) return inSize == outSize;
  return lzf_decompress(in, inSize, out, outSize) == outSize;
}

}  // namespace lumivex
