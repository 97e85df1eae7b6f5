// Opening point files of the sizes users bring, through real files (read from the page cache):
// XYZ text of 10,000,000, 1,000,000 and 120,000 lines "x y z" with six decimals, as many lines "x y
// z r g b" with colours 0-255 (BM_OpenXyzColours) and "x y z nx ny nz" with normals, whose negative
// values make them no colours (BM_OpenXyzNormals), O3D text of as many lines "v x y z" (as
// "Sauve Data" writes them), PLY of 1,000,000 float vertices, binary and ASCII, and binary with a
// colour per vertex as scanners write them: uchar red, green and blue with a float intensity
// (BM_OpenPlyColoured), or float channels in 0-1, whose scale the counting pass must learn from
// every point (BM_OpenPlyFloatColoured), and PCD of 1,000,000 float points with rgb, binary and
// binary_compressed (by liblzf). Unless said below, each is opened to a table of 120,000 points
// (with room for intensities), sampled when larger. BM_OpenPlySparse opens the binary PLY a
// hostile file could be: vertices each followed by a list of 4 MiB that no coordinate
// needs, its items holes of a sparse file (no disk, and the page cache holds only what is read).
// BM_OpenXyz and BM_OpenPlyBinary read into a table of one entry per point, allocated and touched
// before the timing, so that every line or vertex is converted (BM_OpenXyzSampled keeps the
// 120,000-point sample of the 1,000,000-line file); BM_FloorXyzLineEnds and BM_FloorPlyBinary are
// their floors: the file read once with the readers' buffer, its line ends found by their scanner
// or its vertices' x, y and z copied as doubles into a table already touched. The text files of
// 4 MiB or more are read on every core; LUMIVEX_BENCH_THREADS=1 (or 2) gives the figures of one
// (or two) cores. The names stay exactly "BM_OpenXyz/1000000" and so on, so that figures can be
// compared from outside: medians and minima come from --benchmark_repetitions.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <lzf.h>
#include <oneapi/tbb/global_control.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/file_source.h"
#include "files/line_scanner.h"
#include "files/read_calls.h"
#include "objfile/fixed_text.h"
#include "pointfiles/byte_kinds.h"
#include "pointfiles/plain_fields.h"
#include "pointfiles/plain_xyz_values.h"
#include "pointfiles/point_files.h"
#include "tests/support/temp_folder.h"

namespace lumivex {
namespace {

// LUMIVEX_BENCH_THREADS=N runs the whole program on N worker threads at most (the machines the
// viewer runs on may have only two cores): unset, every core.
const std::unique_ptr<tbb::global_control> Threads = [] {
  const char* const threads = std::getenv("LUMIVEX_BENCH_THREADS");
  const int count = threads != nullptr ? std::atoi(threads) : 0;
  return count > 0 ? std::make_unique<tbb::global_control>(
                         tbb::global_control::max_allowed_parallelism, count)
                   : nullptr;
}();

// The files' folder, removed when the benchmark program ends. Making it throws with the reason
// when no folder can be made; a later call tries again.
const test_support::TTempFolder& Folder() {
  static const test_support::TTempFolder folder("lumivex-bench");
  return folder;
}

// Scan-sized coordinates, the same on every run.
std::vector<TPoint3D> Points(std::size_t count) {
  std::mt19937 random(20240607);
  std::uniform_real_distribution<double> coordinate(-100.0, 100.0);
  std::vector<TPoint3D> points(count);
  for (TPoint3D& p : points) p = {coordinate(random), coordinate(random), coordinate(random), 0};
  return points;
}

std::string XyzText(const std::vector<TPoint3D>& points, const char* before,
                    const char* vertex = "", const char* end = "\n") {
  std::string text = before;
  char line[3 * MaxFixed6Length + 3];
  for (const TPoint3D& p : points) {
    text += vertex;
    char* out = AppendFixed6(line, p.X);
    *out++ = ' ';
    out = AppendFixed6(out, p.Y);
    *out++ = ' ';
    out = AppendFixed6(out, p.Z);
    text.append(line, out);
    text += end;
  }
  return text;
}

// "x y z" and three more columns per line: colours 0-255, or normals of six decimals.
std::string XyzExtrasText(const std::vector<TPoint3D>& points, bool colours) {
  std::mt19937 random(20240614);
  std::uniform_int_distribution<int> channel(0, 255);
  std::uniform_real_distribution<double> normal(-1.0, 1.0);
  std::string text;
  char line[6 * MaxFixed6Length + 6];
  for (const TPoint3D& p : points) {
    char* out = line;
    for (const double coordinate : {p.X, p.Y, p.Z}) {
      out = AppendFixed6(out, coordinate);
      *out++ = ' ';
    }
    for (int i = 0; i < 3; ++i) {
      if (colours) {
        const std::string value = std::to_string(channel(random));
        out = std::copy(value.begin(), value.end(), out);
      } else {
        out = AppendFixed6(out, normal(random));
      }
      *out++ = i < 2 ? ' ' : '\n';
    }
    text.append(line, out);
  }
  return text;
}

std::string PlyBinary(const std::vector<TPoint3D>& points) {
  std::string text = "ply\nformat binary_little_endian 1.0\nelement vertex " +
                     std::to_string(points.size()) +
                     "\nproperty float x\nproperty float y\nproperty float z\nend_header\n";
  for (const TPoint3D& p : points) {
    const float xyz[3] = {static_cast<float>(p.X), static_cast<float>(p.Y),
                          static_cast<float>(p.Z)};
    text.append(reinterpret_cast<const char*>(xyz), sizeof xyz);
  }
  return text;
}

// A channel in 0-1 from a coordinate, the same on every run: what it holds below its hundredths.
double Channel(double coordinate) { return std::fmod(std::fabs(coordinate) * 100.0, 1.0); }

std::string PlyColouredBinary(const std::vector<TPoint3D>& points, bool floatChannels) {
  const std::string channel = floatChannels ? "float" : "uchar";
  std::string text = "ply\nformat binary_little_endian 1.0\nelement vertex " +
                     std::to_string(points.size()) +
                     "\nproperty float x\nproperty float y\nproperty float z\nproperty " + channel +
                     " red\nproperty " + channel + " green\nproperty " + channel + " blue\n" +
                     (floatChannels ? "" : "property float intensity\n") + "end_header\n";
  for (const TPoint3D& p : points) {
    const float xyz[3] = {static_cast<float>(p.X), static_cast<float>(p.Y),
                          static_cast<float>(p.Z)};
    text.append(reinterpret_cast<const char*>(xyz), sizeof xyz);
    if (floatChannels) {
      const float rgb[3] = {static_cast<float>(Channel(p.X)), static_cast<float>(Channel(p.Y)),
                            static_cast<float>(Channel(p.Z))};
      text.append(reinterpret_cast<const char*>(rgb), sizeof rgb);
    } else {
      const unsigned char rgb[3] = {static_cast<unsigned char>(Channel(p.X) * 255),
                                    static_cast<unsigned char>(Channel(p.Y) * 255),
                                    static_cast<unsigned char>(Channel(p.Z) * 255)};
      const float intensity = static_cast<float>(p.X + p.Y);
      text.append(reinterpret_cast<const char*>(rgb), sizeof rgb);
      text.append(reinterpret_cast<const char*>(&intensity), sizeof intensity);
    }
  }
  return text;
}

std::string PlyAscii(const std::vector<TPoint3D>& points) {
  return XyzText(points, ("ply\nformat ascii 1.0\nelement vertex " + std::to_string(points.size()) +
                          "\nproperty float x\nproperty float y\nproperty float z\nend_header\n")
                             .c_str());
}

// Floats x, y, z and an rgb of 0x00RRGGBB: by point in a binary body, by field in a compressed one.
std::string PcdFile(const std::vector<TPoint3D>& points, bool compressed) {
  const std::string n = std::to_string(points.size());
  std::string text =
      "VERSION 0.7\nFIELDS x y z rgb\nSIZE 4 4 4 4\nTYPE F F F U\nCOUNT 1 1 1 1\n"
      "WIDTH " +
      n + "\nHEIGHT 1\nVIEWPOINT 0 0 0 1 0 0 0\nPOINTS " + n + "\nDATA " +
      (compressed ? "binary_compressed\n" : "binary\n");
  const auto field = [&](std::size_t point, int f) {
    const TPoint3D& p = points[point];
    const float xyz[3] = {static_cast<float>(p.X), static_cast<float>(p.Y),
                          static_cast<float>(p.Z)};
    const std::uint32_t rgb = static_cast<std::uint32_t>(point * 2654435761u) & 0xFFFFFF;
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), f < 3 ? static_cast<const void*>(&xyz[f]) : &rgb, 4);
    return bytes;
  };
  std::string body;
  for (std::size_t i = 0; !compressed && i < points.size(); ++i) {
    for (int f = 0; f < 4; ++f) body += field(i, f);
  }
  for (int f = 0; compressed && f < 4; ++f) {
    for (std::size_t i = 0; i < points.size(); ++i) body += field(i, f);
  }
  if (!compressed) return text + body;
  std::string packed(body.size() + body.size() / 8 + 64, '\0');
  const auto size =
      static_cast<std::uint32_t>(lzf_compress(body.data(), static_cast<unsigned>(body.size()),
                                              packed.data(), static_cast<unsigned>(packed.size())));
  if (size == 0) throw std::runtime_error("lzf_compress failed");
  const auto raw = static_cast<std::uint32_t>(body.size());
  text.append(reinterpret_cast<const char*>(&size), 4);
  text.append(reinterpret_cast<const char*>(&raw), 4);
  return text.append(packed, 0, size);
}

// The file of `kind` with `count` points, written once.
std::string FileOf(const std::string& kind, std::size_t count) {
  static std::map<std::string, std::string> made;
  const std::string extension = kind.starts_with("xyz")   ? ".xyz"
                                : kind == "o3d"           ? ".o3d"
                                : kind.starts_with("pcd") ? ".pcd"
                                                          : ".ply";
  const std::string name = kind + "-" + std::to_string(count) + extension;
  if (made.contains(name)) return made[name];
  const std::vector<TPoint3D> points = Points(count);
  const std::string bytes = kind == "xyz"           ? XyzText(points, "")
                            : kind == "xyzcolours"  ? XyzExtrasText(points, true)
                            : kind == "xyznormals"  ? XyzExtrasText(points, false)
                            : kind == "o3d"         ? XyzText(points, "", "v ", "\r\n")
                            : kind == "plybin"      ? PlyBinary(points)
                            : kind == "plyrgb"      ? PlyColouredBinary(points, false)
                            : kind == "plyfloatrgb" ? PlyColouredBinary(points, true)
                            : kind == "pcdbin"      ? PcdFile(points, false)
                            : kind == "pcdlzf"      ? PcdFile(points, true)
                                                    : PlyAscii(points);
  const std::string path = Folder().File(name);
  std::ofstream(path, std::ios::binary) << bytes;
  return made[name] = path;
}

constexpr std::uint32_t SparseListLength = 4 << 20;

// `count` vertices x, y, z (floats), each followed by a list of SparseListLength bytes left as a
// hole: the file is count times 4 MiB long but holds only its header and vertices.
std::string SparsePlyFile(std::size_t count) {
  static std::map<std::size_t, std::string> made;
  if (made.contains(count)) return made[count];
  const std::string header = "ply\nformat binary_little_endian 1.0\nelement vertex " +
                             std::to_string(count) +
                             "\nproperty float x\nproperty float y\nproperty float z\n"
                             "property list uint uchar skipped\nend_header\n";
  const std::uint64_t stride = 4 * sizeof(float) + SparseListLength;
  const std::string path = Folder().File("sparse-" + std::to_string(count) + ".ply");
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot make " + path);
  bool written =
      ::ftruncate(fd, static_cast<off_t>(header.size() + count * stride)) == 0 &&
      ::pwrite(fd, header.data(), header.size(), 0) == static_cast<ssize_t>(header.size());
  const std::vector<TPoint3D> points = Points(count);
  for (std::size_t i = 0; written && i < count; ++i) {
    const float x = static_cast<float>(points[i].X);
    const float y = static_cast<float>(points[i].Y);
    const float z = static_cast<float>(points[i].Z);
    const std::uint32_t length = SparseListLength;
    char record[4 * sizeof(float)];
    std::memcpy(record, &x, sizeof x);
    std::memcpy(record + 4, &y, sizeof y);
    std::memcpy(record + 8, &z, sizeof z);
    std::memcpy(record + 12, &length, sizeof length);
    written = ::pwrite(fd, record, sizeof record, static_cast<off_t>(header.size() + i * stride)) ==
              static_cast<ssize_t>(sizeof record);
  }
  ::close(fd);
  if (!written) throw std::runtime_error("cannot write " + path);
  return made[count] = path;
}

// The path of the file of `kind` with the benchmark's count of points; empty, with the benchmark
// skipped, when it cannot be made.
std::string PathFor(benchmark::State& state, const std::string& kind) {
  try {
    const std::size_t count = static_cast<std::size_t>(state.range(0));
    return kind == "plysparse" ? SparsePlyFile(count) : FileOf(kind, count);
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return {};
  }
}

// How big a table an opening reads into: the shapes' 120,000 points, so that a bigger file is
// sampled; or one entry per point of the file, every line converted.
enum class TTableSize : std::uint8_t { Shapes, WholeFile };

void Open(benchmark::State& state, const std::string& kind, TTableSize size = TTableSize::Shapes) {
  const std::string path = PathFor(state, kind);
  if (path.empty()) return;
  const std::size_t entries =
      size == TTableSize::Shapes ? MaxPoints : static_cast<std::size_t>(state.range(0));
  // Allocated and touched before the timing starts: the read's own work is what is measured.
  std::vector<TPoint3D> table(entries);
  std::vector<float> intensities(entries);
  TOpenControl control;
  control.PointLimit = static_cast<std::uint32_t>(entries);
  for (auto _ : state) {
    const TOpenResult result = ReadPointFile(path, TPointTable(table, intensities), control);
    if (result.Outcome != TOpenOutcome::Loaded) state.SkipWithError("the file did not open");
    benchmark::DoNotOptimize(table.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The floor of a text opening: the file read once with the readers' buffer and every line end
// found by their scanner, nothing judged or converted.
void BM_FloorXyzLineEnds(benchmark::State& state) {
  const std::string path = PathFor(state, "xyz");
  if (path.empty()) return;
  const TOpenedFile file(path, OpenForReading);
  const TOpenControl control;
  for (auto _ : state) {
    TFileSource source(file.Descriptor(), file.Check().Size, control);
    TLineScanner lines(source);
    TLine line;
    std::uint64_t count = 0;
    while (lines.Next(line)) ++count;
    if (count != static_cast<std::uint64_t>(state.range(0))) state.SkipWithError("lines lost");
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The floor of a binary PLY opening: the file's bytes read once with the readers' buffer, and x,
// y and z of every vertex copied as doubles into a table already touched.
void BM_FloorPlyBinary(benchmark::State& state) {
  const std::string path = PathFor(state, "plybin");
  if (path.empty()) return;
  const TOpenedFile file(path, OpenForReading);
  const std::uint64_t size = file.Check().Size;
  const std::size_t count = static_cast<std::size_t>(state.range(0));
  const std::uint64_t body = size - count * 3 * sizeof(float);
  std::vector<TPoint3D> table(count);
  const std::unique_ptr<char[]> buffer(new char[ReadBufferSize]);
  constexpr std::size_t RecordSize = 3 * sizeof(float);
  for (auto _ : state) {
    std::size_t stored = 0;
    std::size_t kept = 0;  // the bytes of a record cut by the buffer's end, moved to its front
    for (std::uint64_t offset = body; offset < size;) {
      const std::size_t want =
          static_cast<std::size_t>(std::min<std::uint64_t>(ReadBufferSize - kept, size - offset));
      const ssize_t got =
          ::pread(file.Descriptor(), buffer.get() + kept, want, static_cast<off_t>(offset));
      if (got <= 0) return state.SkipWithError("the file did not read");
      offset += static_cast<std::uint64_t>(got);
      const std::size_t bytes = kept + static_cast<std::size_t>(got);
      const std::size_t records = bytes / RecordSize;
      for (std::size_t r = 0; r < records; ++r) {
        float xyz[3];
        std::memcpy(xyz, buffer.get() + r * RecordSize, sizeof xyz);
        TPoint3D& point = table[stored++];
        point.X = xyz[0];
        point.Y = xyz[1];
        point.Z = xyz[2];
      }
      kept = bytes - records * RecordSize;
      std::memmove(buffer.get(), buffer.get() + records * RecordSize, kept);
    }
    if (stored != count) state.SkipWithError("vertices lost");
    benchmark::DoNotOptimize(table.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_OpenXyz(benchmark::State& state) { Open(state, "xyz", TTableSize::WholeFile); }
void BM_OpenXyzSampled(benchmark::State& state) { Open(state, "xyz"); }
void BM_OpenXyzColours(benchmark::State& state) { Open(state, "xyzcolours"); }
void BM_OpenXyzNormals(benchmark::State& state) { Open(state, "xyznormals"); }
void BM_OpenO3d(benchmark::State& state) { Open(state, "o3d"); }
void BM_OpenPlyBinary(benchmark::State& state) { Open(state, "plybin", TTableSize::WholeFile); }
void BM_OpenPlyAscii(benchmark::State& state) { Open(state, "plyascii"); }
void BM_OpenPlySparse(benchmark::State& state) { Open(state, "plysparse"); }
void BM_OpenPcdBinary(benchmark::State& state) { Open(state, "pcdbin"); }
void BM_OpenPcdCompressed(benchmark::State& state) { Open(state, "pcdlzf"); }
void BM_OpenPlyColoured(benchmark::State& state) { Open(state, "plyrgb"); }
void BM_OpenPlyFloatColoured(benchmark::State& state) { Open(state, "plyfloatrgb"); }

// The least of the repetitions beside their median: on a busy machine the fastest run is the one
// least disturbed.
double Least(const std::vector<double>& runs) {
  return *std::min_element(runs.begin(), runs.end());
}

BENCHMARK(BM_FloorXyzLineEnds)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Least);
BENCHMARK(BM_OpenXyz)
    ->Arg(1000000)
    ->Arg(120000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Least);
BENCHMARK(BM_OpenXyzSampled)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Least);
BENCHMARK(BM_OpenXyzColours)
    ->Arg(1000000)
    ->Arg(120000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Least);
BENCHMARK(BM_OpenXyzNormals)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Least);
BENCHMARK(BM_OpenO3d)
    ->Arg(1000000)
    ->Arg(120000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Least);
BENCHMARK(BM_FloorPlyBinary)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Least);
BENCHMARK(BM_OpenPlyBinary)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Least);
BENCHMARK(BM_OpenPlyAscii)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Least);
BENCHMARK(BM_OpenPlySparse)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Least);
BENCHMARK(BM_OpenPcdBinary)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Least);
BENCHMARK(BM_OpenPcdCompressed)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Least);
BENCHMARK(BM_OpenPlyColoured)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Least);
BENCHMARK(BM_OpenPlyFloatColoured)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Least);

}  // namespace
}  // namespace lumivex

// The CPU of a plain "x y z" line apart from reading and finding line ends, on the lines of
// BM_OpenXyz held in memory: BM_ClassifyGroups sorts as many bytes as the file's by kind, 64 at a
// time, a read buffer's worth of them over and over (it stays in the cache, as the readers' does);
// BM_JudgePlainBytes judges the kinds of each line's bytes, made before the timing; and
// BM_PlainXyzOfLines converts lines already judged, by batches of 64 as the storing pass hands
// them over, the last two on 8,192 lines held in the cache. Each counts the lines it does in
// items.
namespace lumivex {
namespace {

// The lines of BM_OpenXyz in memory, with room past the end for the wide loads.
struct TPlainText {
  std::string Bytes;
  std::vector<std::size_t> Starts;  // of each line; its end is the next start less one
};

const TPlainText& PlainText(std::size_t lines) {
  static std::map<std::size_t, TPlainText> texts;
  TPlainText& text = texts[lines];
  if (text.Bytes.empty()) {
    text.Bytes = XyzText(Points(lines), "");
    for (std::size_t at = 0; at < text.Bytes.size(); at = text.Bytes.find('\n', at) + 1) {
      text.Starts.push_back(at);
    }
    text.Starts.push_back(text.Bytes.size());
    text.Bytes.append(128, '\0');
  }
  return text;
}

// The kinds of a line's bytes, one by one.
TPlainBytes BytesOfLine(const char* line, std::size_t length) {
  TPlainBytes bytes;
  for (std::size_t i = 0; i < length; ++i) {
    const char c = line[i];
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (c >= '0' && c <= '9') {
      bytes.Digits |= bit;
    } else if (c == '.') {
      bytes.Points |= bit;
    } else if (c == '-' || c == '+') {
      bytes.Signs |= bit;
      if (c == '-') bytes.Minus |= bit;
    } else if (c != ' ' && c != '\t' && c != ',') {
      bytes.Others |= bit;
    }
  }
  return bytes;
}

std::vector<TPlainBytes> LineKinds(const TPlainText& text) {
  std::vector<TPlainBytes> kinds;
  for (std::size_t i = 0; i + 1 < text.Starts.size(); ++i) {
    kinds.push_back(
        BytesOfLine(text.Bytes.data() + text.Starts[i], text.Starts[i + 1] - 1 - text.Starts[i]));
  }
  return kinds;
}

void BM_ClassifyGroups(benchmark::State& state) {
  const TPlainText& text = PlainText(static_cast<std::size_t>(state.range(0)));
  const std::size_t all = (text.Bytes.size() - 128) / 64;
  const std::size_t buffer = std::min(all, ReadBufferSize / 64);
  TByteKinds kinds[KindsChunk];
  for (auto _ : state) {
    std::uint64_t ends = 0;
    for (std::size_t done = 0; done < all; done += buffer) {
      const std::size_t groups = std::min(buffer, all - done);
      for (std::size_t group = 0; group < groups; group += KindsChunk) {
        const std::size_t count = std::min(KindsChunk, groups - group);
        ClassifyGroups(text.Bytes.data() + 64 * group, count, kinds);
        for (std::size_t i = 0; i < count; ++i) ends += kinds[i].Ends ^ kinds[i].Digits;
      }
    }
    benchmark::DoNotOptimize(ends);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(64 * all));
}

// Lines held in the second-level cache, as the readers' buffer and batches are: the judgements
// and conversions of 1,000,000 lines are those of these over and over (1,007,616 of them, whole
// rounds, counted in the items).
constexpr std::size_t CachedLines = 8192;

std::int64_t CachedRounds(std::size_t count) {
  return static_cast<std::int64_t>((count + CachedLines - 1) / CachedLines * CachedLines);
}

void BM_JudgePlainBytes(benchmark::State& state) {
  const std::size_t count = static_cast<std::size_t>(state.range(0));
  std::vector<TPlainBytes> kinds = LineKinds(PlainText(count));
  kinds.resize(CachedLines);
  for (auto _ : state) {
    std::uint64_t starts = 0;
    for (std::size_t done = 0; done < count; done += CachedLines) {
      for (const TPlainBytes& bytes : kinds) {
        TPlainFields plain;
        if (JudgePlainBytes(bytes, plain)) starts += plain.Starts;
      }
    }
    benchmark::DoNotOptimize(starts);
  }
  state.SetItemsProcessed(state.iterations() * CachedRounds(count));
}

void BM_PlainXyzOfLines(benchmark::State& state) {
  const std::size_t count = static_cast<std::size_t>(state.range(0));
  const TPlainText& text = PlainText(count);
  const std::vector<TPlainBytes> kinds = LineKinds(text);
  std::vector<TPlainLine> lines(CachedLines);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    lines[i].Begin = text.Bytes.data() + text.Starts[i];
    if (!JudgePlainBytes(kinds[i], lines[i].Fields)) return state.SkipWithError("a line not plain");
  }
  constexpr std::size_t Batch = 64;
  double xyz[Batch][3];
  bool converted[Batch];
  for (auto _ : state) {
    std::uint64_t bits = 0;
    for (std::size_t done = 0; done < count; done += CachedLines) {
      for (std::size_t first = 0; first < lines.size(); first += Batch) {
        PlainXyzOfLines(lines.data() + first, Batch, xyz, converted);
        for (std::size_t i = 0; i < Batch; ++i) {
          bits ^= std::bit_cast<std::uint64_t>(xyz[i][0]) ^ std::bit_cast<std::uint64_t>(xyz[i][2]);
        }
      }
    }
    benchmark::DoNotOptimize(bits);
  }
  state.SetItemsProcessed(state.iterations() * CachedRounds(count));
}

BENCHMARK(BM_ClassifyGroups)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Least);
BENCHMARK(BM_JudgePlainBytes)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Least);
BENCHMARK(BM_PlainXyzOfLines)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Least);

}  // namespace
}  // namespace lumivex
