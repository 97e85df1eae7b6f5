// The scalars of a binary PLY body: a value of any of the header's types, in either byte order,
// loaded from unaligned bytes.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "pointfiles/ply_header.h"

namespace lumivex {

inline std::uint16_t ByteSwap(std::uint16_t v) { return __builtin_bswap16(v); }
inline std::uint32_t ByteSwap(std::uint32_t v) { return __builtin_bswap32(v); }
inline std::uint64_t ByteSwap(std::uint64_t v) { return __builtin_bswap64(v); }

// The T at `p`, its bytes reversed first with `swap` (a file of the other byte order).
template <typename T>
T Load(const char* p, bool swap) {
  using TBits = std::conditional_t<
      sizeof(T) == 1, std::uint8_t,
      std::conditional_t<sizeof(T) == 2, std::uint16_t,
                         std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
  TBits bits;
  std::memcpy(&bits, p, sizeof bits);
  if constexpr (sizeof(T) > 1) {
    if (swap) bits = ByteSwap(bits);
  }
  return std::bit_cast<T>(bits);
}

// The value of `type` at `p`, exactly: every type's values are doubles.
inline double DecodeScalar(const char* p, TPlyType type, bool swap) {
  switch (type) {
    case TPlyType::Int8: return Load<std::int8_t>(p, swap);
    case TPlyType::UInt8: return Load<std::uint8_t>(p, swap);
    case TPlyType::Int16: return Load<std::int16_t>(p, swap);
    case TPlyType::UInt16: return Load<std::uint16_t>(p, swap);
    case TPlyType::Int32: return Load<std::int32_t>(p, swap);
    case TPlyType::UInt32: return Load<std::uint32_t>(p, swap);
    case TPlyType::Float32: return Load<float>(p, swap);
    case TPlyType::Float64: return Load<double>(p, swap);
  }
  return 0.0;
}

}  // namespace lumivex
