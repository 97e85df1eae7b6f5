/*
 * Writes points as a binary PCD 0.7 file: a text header, then one record per point, through a
 * single block writer. The header fixes the layout that the records must follow byte for byte, so
 * both change together. Coordinates are written as doubles with the centre added.
 */
#include "pointfiles/pcd_writer.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "files/block_writer.h"

namespace lumivex {

namespace {

// The longest record, 3 x 8 + 4 = 28 bytes; a new field must raise it.
constexpr std::size_t MaxRecordLength = 3 * sizeof(double) + sizeof(std::uint32_t);

void WriteHeader(TBlockWriter& out, std::size_t count, bool colours) {
  const std::string n = std::to_string(count);
  out.Append(colours ? "VERSION 0.7\nFIELDS x y z rgb\nSIZE 8 8 8 4\nTYPE F F F F\nCOUNT 1 1 1 1\n"
                     : "VERSION 0.7\nFIELDS x y z\nSIZE 8 8 8\nTYPE F F F\nCOUNT 1 1 1\n");
  out.Append("WIDTH " + n + "\nHEIGHT 1\nVIEWPOINT 0 0 0 1 0 0 0\nPOINTS " + n + "\nDATA binary\n");
}

// Shifting takes the lowest byte first whatever the machine's byte order; returns the position
// after the last byte.
char* AppendLittleEndian(char* out, std::uint64_t bits, int bytes) {
  for (int i = 0; i < bytes; ++i) *out++ = static_cast<char>((bits >> (8 * i)) & 0xFF);
  return out;
}

char* AppendDouble(char* out, double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return AppendLittleEndian(out, bits, 8);
}

char* AppendRecord(char* out, const TPoint3D& p, bool colours) {
  out = AppendDouble(out, p.X);
  out = AppendDouble(out, p.Y);
  out = AppendDouble(out, p.Z);
  if (!colours) return out;
  // Red 255, green 128, blue 0 pack to 0x00FF8000, written as 00 80 FF 00; the header's TYPE F
  // only labels these integer bits.
  const std::uint32_t rgb = std::uint32_t{p.Red} << 16 | std::uint32_t{p.Green} << 8 | p.Blue;
  return AppendLittleEndian(out, rgb, 4);
}

}  // namespace

bool WritePcdFile(TByteSink& sink, std::span<const TPoint3D> points, const TCentreTaken& centre,
                  bool colours) {
  // The block lives on the heap once per save: too large for a worker thread's stack.
  auto out = std::make_unique<TBlockWriter>(sink);
  WriteHeader(*out, points.size(), colours);
  // Adding a zero would turn a -0 into a 0: a set never centred is written as it stands.
  const bool shifted = !centre.IsZero();
  const auto record = [shifted, colours, &centre](char* at, const TPoint3D& p) {
    if (!shifted) return AppendRecord(at, p, colours);
    TPoint3D own = p;
    own.X += centre.X;
    own.Y += centre.Y;
    own.Z += centre.Z;
    return AppendRecord(at, own, colours);
  };
  // A failed append skips Finish and returns false.
  return AppendRecords(*out, points, MaxRecordLength, record) && out->Finish();
}

}  // namespace lumivex
