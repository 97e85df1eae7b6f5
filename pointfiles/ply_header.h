// The header of a PLY file: "ply", one "format" line (ascii, binary_little_endian or
// binary_big_endian, version 1.0) before any element, then elements with their properties,
// comments and obj_info anywhere, and "end_header". Lines end in LF or CR LF; blank runs
// separate the words. Every element and property is kept so that the body can be walked past
// the elements before "vertex".
//
// Besides x, y and z, the vertex element may give a colour and an intensity, each from a scalar
// property (a list of such a name is none); the first property of a channel, by any of its names,
// counts, and so does the first of the intensity:
// - the channels red, green and blue, each named by any of "red", "diffuse_red", "r" (and so on
//   for green and blue), channel by channel; a colour only when all three channels are there;
// - "intensity" or "scalar_intensity".
// "alpha" is a property as any other: passed over.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "pointfiles/point_files.h"

namespace lumivex {

enum class TPlyType : std::uint8_t { Int8, UInt8, Int16, UInt16, Int32, UInt32, Float32, Float64 };

std::size_t PlyTypeSize(TPlyType type);

enum class TPlyEncoding : std::uint8_t { Ascii, BinaryLittleEndian, BinaryBigEndian };

// No property: a colour channel or an intensity the vertex element does not have.
inline constexpr std::uint32_t NoPlyProperty = 0xFFFFFFFFu;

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
  // The properties red, green and blue, as indices among the vertex element's own; all three
  // NoPlyProperty unless the element has all three.
  std::array<std::uint32_t, 3> Colours{NoPlyProperty, NoPlyProperty, NoPlyProperty};
  std::uint32_t Intensity = NoPlyProperty;  // among the vertex element's own
  std::uint64_t BodyOffset = 0;             // the first byte after "end_header" and its line end
  // Which of the scalar properties nx, ny and nz the vertex element has; the reader takes no
  // normal, but tells whether the file has them.
  std::array<bool, 3> Normals{};

  bool HasColours() const { return Colours[0] != NoPlyProperty; }
  bool HasIntensity() const { return Intensity != NoPlyProperty; }
  bool HasNormals() const { return Normals[0] && Normals[1] && Normals[2]; }
  // The vertex element's property `i` (among its own).
  const TPlyProperty& VertexProperty(std::uint32_t i) const {
    return Properties[Elements[VertexElement].FirstProperty + i];
  }
};

// Whether the bytes start with the line "ply" (LF or CR LF).
bool StartsAsPly(std::string_view start);

// Parses the header at the start of `text` (the file's first bytes, as many as the buffer held);
// TPlyFault::None when it is whole and valid.
TPlyFault ParsePlyHeader(std::string_view text, TPlyHeader& header);

}  // namespace lumivex
