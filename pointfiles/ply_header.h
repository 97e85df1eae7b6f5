// The header of a PLY file: "ply", one "format" line (ascii, binary_little_endian or
// binary_big_endian, version 1.0) before any element, then elements with their properties,
// comments and obj_info anywhere, and "end_header". Lines end in LF or CR LF; blank runs
// separate the words. Every element and property is kept so that the body can be walked past
// the elements before "vertex".
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "pointfiles/point_files.h"

namespace lumivex {

enum class TPlyType : std::uint8_t { Int8, UInt8, Int16, UInt16, Int32, UInt32, Float32, Float64 };

std::size_t PlyTypeSize(TPlyType type);

enum class TPlyEncoding : std::uint8_t { Ascii, BinaryLittleEndian, BinaryBigEndian };

struct TPlyProperty {
  TPlyType Type = TPlyType::Float32;  // a list's item type
  bool IsList = false;
  TPlyType CountType = TPlyType::UInt8;  // a list's count type (an integer type)
};

struct TPlyElement {
  std::uint64_t Count = 0;
  std::uint32_t FirstProperty = 0;  // index into TPlyHeader::Properties
  std::uint32_t PropertyCount = 0;
};

struct TPlyHeader {
  TPlyEncoding Encoding = TPlyEncoding::Ascii;
  std::array<TPlyProperty, MaxPlyProperties> Properties{};
  std::size_t PropertyCount = 0;
  std::array<TPlyElement, MaxPlyElements> Elements{};
  std::size_t ElementCount = 0;
  std::size_t VertexElement = 0;  // the first element named "vertex"
  // The properties x, y and z, as indices among the vertex element's own.
  std::array<std::uint32_t, 3> Coordinates{};
  std::uint64_t BodyOffset = 0;  // the first byte after "end_header" and its line end
};

// Whether the bytes start with the line "ply" (LF or CR LF).
bool StartsAsPly(std::string_view start);

// Parses the header at the start of `text` (the file's first bytes, as many as the buffer held);
// TPlyFault::None when it is whole and valid.
TPlyFault ParsePlyHeader(std::string_view text, TPlyHeader& header);

}  // namespace lumivex
