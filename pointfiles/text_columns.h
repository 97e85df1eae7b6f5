// Where the values of a point lie among the fields of an XYZ, CSV or TXT line (text_fields.h),
// decided once for the whole file: by a first line that names the columns, else by the number of
// fields of the first line that makes a point.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "files/line_scanner.h"

namespace lumivex {

enum class TTextRole : std::uint8_t { X, Y, Z, Intensity, Red, Green, Blue };
inline constexpr std::size_t TextRoleCount = 7;

// The bit of a role in a mask of roles.
constexpr std::uint8_t RoleBit(TTextRole role) {
  return static_cast<std::uint8_t>(1u << static_cast<unsigned>(role));
}
inline constexpr std::uint8_t ColourRoles =
    RoleBit(TTextRole::Red) | RoleBit(TTextRole::Green) | RoleBit(TTextRole::Blue);

// The field (0-based) of each role. X, Y and Z always have one; red, green and blue have one
// each or none.
class TTextColumns {
 public:
  // x y z in the first three fields, nothing else.
  TTextColumns();

  void Place(TTextRole role, std::uint32_t field);
  void Drop(TTextRole role);
  void DropColours();

  bool Has(TTextRole role) const { return (Placed & RoleBit(role)) != 0; }
  bool HasColours() const { return Has(TTextRole::Red); }
  std::uint32_t FieldOf(TTextRole role) const { return Fields[static_cast<std::size_t>(role)]; }
  // Whether x y z are the first three fields and nothing else is placed: the lines are then
  // judged by the quick rule (XyzLinePoint).
  bool PlainXyz() const;
  // The placed roles by increasing field, for one walk along a line.
  std::span<const TTextRole> InFieldOrder() const { return {Order.data(), Count}; }

  bool operator==(const TTextColumns& other) const {
    return Placed == other.Placed && Fields == other.Fields;
  }

 private:
  void Arrange();

  std::array<std::uint32_t, TextRoleCount> Fields{};
  std::array<TTextRole, TextRoleCount> Order{};
  std::size_t Count = 0;
  std::uint8_t Placed = 0;
};

// The columns that a first point line of `fields` fields gives: 3 are x y z; 4 x y z i; 6 x y z
// r g b; 7 x y z i r g b; any other count x y z only.
TTextColumns ColumnsOfFieldCount(std::size_t fields);

// The columns a line names, when every field of it is a name and x, y and z are among them;
// nothing otherwise. The line may start with "//" or "#" (after blanks), and each name may stand
// in double or single quotes. A name starts with a letter or "_" and goes on with letters,
// digits, "_", "-" or "."; names compare without case: x, y, z; r, red, diffuse_red; g, green,
// diffuse_green; b, blue, diffuse_blue; i, intensity. Other names are skipped columns, as are
// later fields of a name already placed, and red, green and blue unless all three are named.
std::optional<TTextColumns> ColumnsOfHeader(const TLine& line);

}  // namespace lumivex
