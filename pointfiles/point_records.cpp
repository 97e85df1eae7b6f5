/*
 * Turns one point into the bytes of its record for a given format. Each helper writes at `out` and
 * returns the position just past its bytes, so calls chain, and AppendPointRecord picks the chain
 * by format. Nothing here checks for room or adds a closing NUL, so the caller must provide the
 * space and use the returned end.
 */
#include "pointfiles/point_records.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace lumivex {

namespace {

// No leading zeros: 7 gives "7", while 205 gives "2", then 205 / 10 % 10 = 0, then "5".
char* AppendByteText(char* out, std::uint8_t value) {
  if (value >= 100) *out++ = static_cast<char>('0' + value / 100);
  if (value >= 10) *out++ = static_cast<char>('0' + value / 10 % 10);
  *out++ = static_cast<char>('0' + value % 10);
  return out;
}

// Each channel behind `separator`: as its integer, or as its fraction of 255.
char* AppendColourText(char* out, const TPoint3D& p, char separator, bool fraction) {
  for (const std::uint8_t channel : {p.Red, p.Green, p.Blue}) {
    *out++ = separator;
    // The divisor is a double because an integer division would give 0 for every channel below
    // 255; 51 becomes 0.200000.
    out = fraction ? AppendFixed6(out, channel / 255.0) : AppendByteText(out, channel);
  }
  return out;
}

// "X<sep>Y<sep>Z", the colour when asked, and the line end, each coordinate with six decimals.
char* AppendTextPoint(char* out, const TPoint3D& p, char separator, bool colour, bool fraction,
                      std::string_view ending) {
  out = AppendFixed6Coordinates(out, p, separator);
  if (colour) out = AppendColourText(out, p, separator, fraction);
  std::memcpy(out, ending.data(), ending.size());
  return out + ending.size();
}

// Shifting the lowest byte out first gives the same file whatever the machine's byte order: 1.0,
// whose bits are 0x3FF0000000000000, becomes six zero bytes, then F0 and 3F.
char* AppendLittleEndianDouble(char* out, double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) *out++ = static_cast<char>((bits >> (8 * i)) & 0xFF);
  return out;
}

// X, Y and Z as doubles, then the colour's three bytes when asked.
char* AppendPlyRecord(char* out, const TPoint3D& point, bool colour) {
  out = AppendLittleEndianDouble(out, point.X);
  out = AppendLittleEndianDouble(out, point.Y);
  out = AppendLittleEndianDouble(out, point.Z);
  if (!colour) return out;
  *out++ = static_cast<char>(point.Red);
  *out++ = static_cast<char>(point.Green);
  *out++ = static_cast<char>(point.Blue);
  return out;
}

char* AppendVertexKeyword(char* out) {
  *out++ = 'v';
  *out++ = ' ';
  return out;
}

}  // namespace

char* AppendPointRecord(char* out, const TPoint3D& point, TPointFormat format, bool colour) {
  switch (format) {
    case TPointFormat::O3d: return AppendVertexRecord(out, point);
    case TPointFormat::Obj:
      return AppendTextPoint(AppendVertexKeyword(out), point, ' ', colour, true, "\n");
    case TPointFormat::Xyz:
    case TPointFormat::Txt: return AppendTextPoint(out, point, ' ', colour, false, "\n");
    case TPointFormat::Csv: return AppendTextPoint(out, point, ';', colour, false, "\n");
    case TPointFormat::Ply:
    case TPointFormat::Pcd: break;
  }
  // Pcd would get a Ply record here, but WritePointFile hands that format to WritePcdFile before
  // any record is built.
  return AppendPlyRecord(out, point, colour);
}

}  // namespace lumivex
