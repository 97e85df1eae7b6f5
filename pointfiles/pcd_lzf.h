// LZF data, the compression of a PCD file's binary_compressed body, undone by liblzf. An LZF
// stream is a run of literal runs (a control byte, then 1 to 32 bytes as they are) and back
// references (two or three bytes that repeat 3 to 264 bytes already written), so each of its
// bytes gives at most 264 / 3 = 88 bytes: a claim of more than that is no LZF stream, and is
// refused before memory is asked for it.
#pragma once

#include <cstdint>

namespace lumivex {

inline constexpr std::uint64_t MaxLzfExpansion = 88;

// Decompresses the `inSize` bytes at `in` into the `outSize` bytes at `out`; true when they are
// LZF data of exactly `outSize` bytes. Neither buffer is read or written past its size.
[[nodiscard]] bool DecompressLzf(const char* in, std::uint32_t inSize, char* out,
                                 std::uint32_t outSize);

}  // namespace lumivex
