#include "objfile/reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <new>
#include <string_view>
#include <vector>

#include "objfile/vertex_line.h"

namespace lumivex {

namespace {

// Large enough that a file of typical lines costs one read call per few thousand lines.
constexpr std::size_t ReadBlockSize = 256 * 1024;

// Finds the line ends of one block. Every CR and every LF ends a line; a CR LF pair therefore
// also yields an empty line between the two, which the reader skips like any other empty line,
// so CR, LF and CR LF files all give the same vertex lines. Each kind of end is searched for
// once past the last one found, so a file with only one kind costs no rescans.
class TLineEndFinder {
 public:
  TLineEndFinder(const char* begin, const char* end)
      : End(end), NextLf(Find(begin, '\n')), NextCr(Find(begin, '\r')) {}

  // The first line end at or after `from`, or the end of the block.
  const char* Next(const char* from) {
    if (NextLf < from) NextLf = Find(from, '\n');
    if (NextCr < from) NextCr = Find(from, '\r');
    return std::min(NextLf, NextCr);
  }

 private:
  const char* Find(const char* from, char c) const {
    const void* found = std::memchr(from, c, static_cast<std::size_t>(End - from));
    return found != nullptr ? static_cast<const char*>(found) : End;
  }

  const char* End;
  const char* NextLf;
  const char* NextCr;
};

// Stores the point of each vertex line unless the table is full; the hue advances only for
// points stored, so it restarts at 0 after 360 along the stored points.
class TVertexSink {
 public:
  explicit TVertexSink(TScene& scene) : Scene(scene) {}

  // Takes the line the parser holds and starts the parser on the next one.
  void EndLine(TVertexLineParser& line) {
    TVertexValues values;
    const bool vertex = line.Finish(values);
    line.Begin();
    if (!vertex) return;
    ++VertexLines;
    if (Scene.PointCount >= Capacity()) return;
    TPoint3D& point = Scene.Points[Scene.PointCount];
    point.X = values.X;
    point.Y = values.Y;
    point.Z = values.Z;
    point.Hue = Hue;
    ++Scene.PointCount;
    Hue = NextHue(Hue);
  }

  std::uint64_t VertexLineCount() const { return VertexLines; }

 private:
  // A scene whose table was made smaller than MaxPoints is never written past its end.
  std::uint32_t Capacity() const {
    return static_cast<std::uint32_t>(std::min<std::size_t>(MaxPoints, Scene.Points.size()));
  }

  TScene& Scene;
  std::uint64_t VertexLines = 0;
  std::int32_t Hue = 0;
};

// Reads a stream in blocks straight from its buffer, so that the stream's own state and
// exception mask play no part. Each block is only what the buffer already holds (at most
// ReadBlockSize), so that a buffer that throws while fetching more, as a file's does on a device
// error, has handed over every byte before the failure. A throw ends the file there; an
// allocation failure is passed on.
class TBlockReader {
 public:
  explicit TBlockReader(std::istream& in) : Buffer(in.rdbuf()), Block(ReadBlockSize) {}

  // The next block; empty at the end of the file and after a failure.
  std::string_view Next() {
    if (Buffer == nullptr || Failure) return {};
    try {
      if (std::streambuf::traits_type::eq_int_type(Buffer->sgetc(),
                                                   std::streambuf::traits_type::eof())) {
        return {};
      }
      const std::streamsize held = std::clamp<std::streamsize>(
          Buffer->in_avail(), 1, static_cast<std::streamsize>(Block.size()));
      const std::streamsize count = Buffer->sgetn(Block.data(), held);
      return std::string_view(Block.data(), count > 0 ? static_cast<std::size_t>(count) : 0);
    } catch (const std::bad_alloc&) {
      throw;
    } catch (...) {
      Failure = true;
      return {};
    }
  }

  // The read ended at a failure of the buffer, not at the end of the file.
  bool Failed() const { return Failure; }

 private:
  std::streambuf* Buffer;
  std::vector<char> Block;
  bool Failure = false;
};

// A file stream that reads in blocks of ReadBlockSize; the storage outlives the stream's buffer,
// which is closed first.
struct TReadStorage {
  std::unique_ptr<char[]> Bytes = std::make_unique<char[]>(ReadBlockSize);
};

class TFileStream : private TReadStorage, public std::ifstream {
 public:
  explicit TFileStream(const std::string& path) {
    rdbuf()->pubsetbuf(Bytes.get(), static_cast<std::streamsize>(ReadBlockSize));
    open(path, std::ios::in | std::ios::binary);
  }
};

bool IsRegularFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

TLoadResult ReadObjectStream(TScene& scene, std::istream& in) {
  scene.PointCount = 0;
  TVertexSink sink(scene);
  TBlockReader reader(in);
  // The line being read; a line that runs past the end of a block goes on in the next one.
  TVertexLineParser line;
  for (std::string_view block = reader.Next(); !block.empty(); block = reader.Next()) {
    const char* begin = block.data();
    const char* const end = block.data() + block.size();
    TLineEndFinder lineEnds(begin, end);
    while (begin != end) {
      const char* const lineEnd = lineEnds.Next(begin);
      line.Feed(std::string_view(begin, static_cast<std::size_t>(lineEnd - begin)));
      if (lineEnd == end) break;
      sink.EndLine(line);
      begin = lineEnd + 1;
    }
  }
  TLoadResult result;
  if (reader.Failed()) {
    // The line the failure broke off is not whole: it is dropped.
    result.Outcome = TLoadOutcome::CutShort;
  } else {
    // A last line without a line end counts.
    sink.EndLine(line);
  }
  result.VertexLines = sink.VertexLineCount();
  return result;
}

std::unique_ptr<std::istream> OpenForReading(const std::string& path) {
  auto file = std::make_unique<TFileStream>(path);
  if (!file->is_open()) return nullptr;
  return file;
}

TLoadResult LoadObjectFile(TScene& scene, const std::string& path, double modelZoom,
                           const TFileOpener& open) {
  TLoadResult result;
  if (!IsRegularFile(path)) {
    result.Outcome = TLoadOutcome::Missing;
    return result;
  }
  scene.PointCount = 0;
  scene.Zoom = 1.0;
  try {
    std::unique_ptr<std::istream> in = open(path);
    if (!in || !in->good()) {
      result.Outcome = TLoadOutcome::NotOpened;
      return result;
    }
    result = ReadObjectStream(scene, *in);
  } catch (const std::bad_alloc&) {
    scene.PointCount = 0;
    result = TLoadResult{TLoadOutcome::NotOpened, 0};
    return result;
  }
  scene.Zoom = modelZoom;
  return result;
}

}  // namespace lumivex
