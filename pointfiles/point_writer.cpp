#include <cstring>
#include <memory>
#include <string>

#include "objfile/fixed_text.h"
#include "objfile/writer.h"
#include "pointfiles/point_files.h"

namespace lumivex {

namespace {

// Lines are gathered and handed to the sink in blocks of this size.
constexpr std::size_t WriteBlockSize = 64 * 1024;
// Three coordinates, two separators, a "v " and a line end: no line is longer.
constexpr std::size_t MaxLineLength = 2 + 3 * MaxFixed6Length + 2 + 2;

// Gathers bytes into blocks for the sink; remembers the first refusal.
class TBlockWriter {
 public:
  explicit TBlockWriter(TByteSink& sink) : Sink(sink) {}

  // Room for one more line of at most MaxLineLength bytes.
  char* Reserve() {
    if (WriteBlockSize - Used < MaxLineLength) Flush();
    return Block + Used;
  }
  void Commit(const char* end) { Used = static_cast<std::size_t>(end - Block); }
  void Append(std::string_view bytes) {
    if (bytes.size() > WriteBlockSize - Used) Flush();
    if (bytes.size() > WriteBlockSize) {
      Ok = Ok && Sink.Write(bytes);
      return;
    }
    std::memcpy(Block + Used, bytes.data(), bytes.size());
    Used += bytes.size();
  }
  [[nodiscard]] bool Finish() {
    Flush();
    return Ok;
  }
  bool Failed() const { return !Ok; }

 private:
  void Flush() {
    if (Used > 0) Ok = Ok && Sink.Write(std::string_view(Block, Used));
    Used = 0;
  }

  TByteSink& Sink;
  char Block[WriteBlockSize];
  std::size_t Used = 0;
  bool Ok = true;
};

// "X<sep>Y<sep>Z" and the line end, each coordinate with six decimals.
char* AppendTextPoint(char* out, const TPoint3D& p, char separator, char ending) {
  out = AppendFixed6(out, p.X);
  *out++ = separator;
  out = AppendFixed6(out, p.Y);
  *out++ = separator;
  out = AppendFixed6(out, p.Z);
  *out++ = ending;
  return out;
}

char* AppendLittleEndianDouble(char* out, double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) *out++ = static_cast<char>((bits >> (8 * i)) & 0xFF);
  return out;
}

void WritePlyHeader(TBlockWriter& out, std::size_t count) {
  out.Append("ply\nformat binary_little_endian 1.0\nelement vertex ");
  out.Append(std::to_string(count));
  out.Append("\nproperty double x\nproperty double y\nproperty double z\nend_header\n");
}

void WritePoint(TBlockWriter& out, const TPoint3D& p, TPointFormat format) {
  char* line = out.Reserve();
  switch (format) {
    case TPointFormat::O3d: out.Append(FormatVertexLine(p)); return;
    case TPointFormat::Obj:
      *line++ = 'v';
      *line++ = ' ';
      line = AppendTextPoint(line, p, ' ', '\n');
      break;
    case TPointFormat::Xyz:
    case TPointFormat::Txt: line = AppendTextPoint(line, p, ' ', '\n'); break;
    case TPointFormat::Csv: line = AppendTextPoint(line, p, ';', '\n'); break;
    case TPointFormat::Ply:
      line = AppendLittleEndianDouble(line, p.X);
      line = AppendLittleEndianDouble(line, p.Y);
      line = AppendLittleEndianDouble(line, p.Z);
      break;
  }
  out.Commit(line);
}

}  // namespace

bool WritePointFile(TByteSink& sink, std::span<const TPoint3D> points, TPointFormat format) {
  // The block lives on the heap once per save: too large for a worker thread's stack.
  auto out = std::make_unique<TBlockWriter>(sink);
  if (format == TPointFormat::Ply) WritePlyHeader(*out, points.size());
  for (const TPoint3D& p : points) {
    WritePoint(*out, p, format);
    if (out->Failed()) return false;
  }
  return out->Finish();
}

}  // namespace lumivex
