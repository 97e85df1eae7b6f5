#include <cstring>
#include <memory>
#include <string>

#include "pointfiles/point_files.h"
#include "pointfiles/point_records.h"

namespace lumivex {

namespace {

// Records are gathered and handed to the sink in blocks of this size: a full table of "Sauve
// Data" lines takes a handful of writes.
constexpr std::size_t WriteBlockSize = 1024 * 1024;

// Gathers bytes into blocks for the sink; remembers the first refusal.
class TBlockWriter {
 public:
  explicit TBlockWriter(TByteSink& sink) : Sink(sink) {}

  // Room for one more line of at most MaxPointRecordLength bytes.
  char* Reserve() {
    if (WriteBlockSize - Used < MaxPointRecordLength) Flush();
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

void WritePlyHeader(TBlockWriter& out, std::size_t count) {
  out.Append("ply\nformat binary_little_endian 1.0\nelement vertex ");
  out.Append(std::to_string(count));
  out.Append("\nproperty double x\nproperty double y\nproperty double z\nend_header\n");
}

void WritePoint(TBlockWriter& out, const TPoint3D& p, TPointFormat format) {
  out.Commit(AppendPointRecord(out.Reserve(), p, format));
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
