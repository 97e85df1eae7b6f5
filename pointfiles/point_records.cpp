#include "pointfiles/point_records.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace lumivex {

namespace {

// "X<sep>Y<sep>Z" and the line end, each coordinate with six decimals.
char* AppendTextPoint(char* out, const TPoint3D& p, char separator, std::string_view ending) {
  out = AppendFixed6Coordinates(out, p, separator);
  std::memcpy(out, ending.data(), ending.size());
  return out + ending.size();
}

char* AppendLittleEndianDouble(char* out, double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) *out++ = static_cast<char>((bits >> (8 * i)) & 0xFF);
  return out;
}

char* AppendVertexKeyword(char* out) {
  *out++ = 'v';
  *out++ = ' ';
  return out;
}

}  // namespace

char* AppendPointRecord(char* out, const TPoint3D& point, TPointFormat format) {
  switch (format) {
    case TPointFormat::O3d: return AppendVertexRecord(out, point);
    case TPointFormat::Obj: return AppendTextPoint(AppendVertexKeyword(out), point, ' ', "\n");
    case TPointFormat::Xyz:
    case TPointFormat::Txt: return AppendTextPoint(out, point, ' ', "\n");
    case TPointFormat::Csv: return AppendTextPoint(out, point, ';', "\n");
    case TPointFormat::Ply:
    case TPointFormat::Pcd: break;
  }
  out = AppendLittleEndianDouble(out, point.X);
  out = AppendLittleEndianDouble(out, point.Y);
  return AppendLittleEndianDouble(out, point.Z);
}

}  // namespace lumivex
