#include "objfile/writer.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <string_view>
#include <vector>

#include "objfile/fixed_text.h"

namespace lumivex {

namespace {

// "v ", three coordinates, two blanks and CR LF: no line is longer.
constexpr std::size_t MaxLineLength = 2 + 3 * MaxFixed6Length + 2 + 2;

// Lines are gathered and written in blocks of this size.
constexpr std::size_t WriteBlockSize = 1024 * 1024;

// Writes the line of `point` at `out`, which has room for MaxLineLength characters; returns the
// end of what was written.
char* AppendVertexLine(char* out, const TPoint3D& point) {
  *out++ = 'v';
  *out++ = ' ';
  out = AppendFixed6(out, point.X);
  *out++ = ' ';
  out = AppendFixed6(out, point.Y);
  *out++ = ' ';
  out = AppendFixed6(out, point.Z);
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

bool WritePoints(TByteSink& sink, const std::vector<TPoint3D>& points, std::uint32_t count,
                 std::vector<char>& block) {
  char* out = block.data();
  auto flush = [&] {
    const std::string_view bytes(block.data(), static_cast<std::size_t>(out - block.data()));
    out = block.data();
    return sink.Write(bytes);
  };
  for (std::uint32_t i = 0; i < count; ++i) {
    if (static_cast<std::size_t>(block.data() + block.size() - out) < MaxLineLength && !flush()) {
      return false;
    }
    out = AppendVertexLine(out, points[i]);
  }
  return flush();
}

}  // namespace

std::string FormatVertexLine(const TPoint3D& point) {
  char line[MaxLineLength];
  return std::string(line, AppendVertexLine(line, point));
}

TSaveResult SaveObjectFile(const TScene& scene, const std::string& path, TFileOperations& files) {
  const std::uint32_t count =
      static_cast<std::uint32_t>(std::min<std::size_t>(scene.PointCount, scene.Points.size()));
  try {
    std::vector<char> block(WriteBlockSize);
    const TSafeWriteResult written = WriteFileSafely(
        path, [&](TByteSink& sink) { return WritePoints(sink, scene.Points, count, block); },
        files);
    if (!written.Written()) return {false, 0, written.Error};
  } catch (const std::bad_alloc&) {
    return {false, 0, ENOMEM};
  }
  return {true, count};
}

}  // namespace lumivex
