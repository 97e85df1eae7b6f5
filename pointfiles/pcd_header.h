// The header of a PCD file, versions 0.6 and 0.7: the lines VERSION, FIELDS, SIZE, TYPE, COUNT,
// WIDTH, HEIGHT, VIEWPOINT, POINTS and DATA, in that order, each at most once, with lines whose
// first word starts with "#" (comments) and blank lines anywhere before DATA. Keywords are
// upper case as the format writes them; values are separated by blanks and tabs; lines end in LF
// or CR LF. The body starts right after the DATA line's end.
//
// - VERSION: 0.6, .6, 0.7 or .7.
// - FIELDS, SIZE, TYPE, COUNT: one word per field each. TYPE F has SIZE 4 or 8; I and U have
//   SIZE 1, 2, 4 or 8; COUNT is at least 1. A field of COUNT n holds n values of its type.
// - WIDTH, HEIGHT, POINTS: unsigned integers with WIDTH x HEIGHT = POINTS. A 0.6 file may lack
//   WIDTH (then POINTS) and HEIGHT (then 1); POINTS may be missing when WIDTH and HEIGHT give it.
// - VIEWPOINT: read and ignored; may be missing.
// - DATA: ascii, binary or binary_compressed.
//
// Of the fields, the reader takes x, y and z (TYPE F, SIZE 4 or 8, COUNT 1), a colour (rgb or
// rgba, the first of them: SIZE 4, COUNT 1, whatever its TYPE) and intensity (any type, COUNT 1);
// the first field of each name counts, and every other field is passed over by SIZE x COUNT.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pointfiles/point_files.h"

namespace lumivex {

enum class TPcdEncoding : std::uint8_t { Ascii, Binary, BinaryCompressed };

enum class TPcdType : std::uint8_t { Float, Signed, Unsigned };

// Where one field the reader takes lies in a point.
struct TPcdSlot {
  std::uint64_t Offset = 0;      // the bytes of the fields before it, in a binary record
  std::uint64_t ValueIndex = 0;  // the values of the fields before it, on an ASCII line
  TPcdType Type = TPcdType::Float;
  std::uint8_t Size = 4;  // bytes
};

// The fields the reader takes, as indices of TPcdHeader::Slots.
enum TPcdSlotName : std::size_t { PcdX, PcdY, PcdZ, PcdColour, PcdIntensity, PcdSlotCount };

struct TPcdHeader {
  TPcdEncoding Encoding = TPcdEncoding::Ascii;
  std::array<TPcdSlot, PcdSlotCount> Slots{};
  bool HasColour = false;
  bool HasIntensity = false;
  bool HasNormals = false;       // fields normal_x, normal_y and normal_z, which the reader skips
  std::uint64_t Points = 0;      // POINTS, or WIDTH x HEIGHT
  std::uint64_t RecordSize = 0;  // the bytes of one point: the sum of SIZE x COUNT
  std::uint64_t ValueCount = 0;  // the values of one point: the sum of COUNT
  std::uint64_t BodyOffset = 0;  // the first byte after the DATA line
};

// The slots the file has (x, y and z, and its colour and intensity when it has them), in the
// order of their fields: of their offsets and of their value indices alike.
struct TPcdSlotOrder {
  std::array<TPcdSlotName, PcdSlotCount> Slot{};
  std::size_t Count = 0;
};
TPcdSlotOrder PcdSlotsInFieldOrder(const TPcdHeader& header);

// No record is longer: the sums and their products by a point count stay far from overflow.
inline constexpr std::uint64_t MaxPcdRecordSize = std::uint64_t{1} << 40;

// Parses the header at the start of `text` (the file's first bytes, as many as the buffer held);
// `wholeFile` says that `text` is the whole file, so that a DATA line without a line end is
// the file's last. TPcdFault::None when the header is whole and valid.
TPcdFault ParsePcdHeader(std::string_view text, bool wholeFile, TPcdHeader& header);

}  // namespace lumivex
