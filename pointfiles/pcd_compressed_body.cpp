/*
 * Unpacks the whole body into memory before any point is taken. Load reads the two sizes, has them
 * checked before it allocates by them, then reads and decompresses the data; Walk steps one
 * pointer per slot through the result, where the values of a field lie together. Walk reads the
 * unpacked bytes unchecked, so it may follow only a Load that returned None and left NoMemory
 * unset.
 */
#include "pointfiles/pcd_compressed_body.h"

#include <algorithm>
#include <new>

#include "pointfiles/pcd_lzf.h"
#include "pointfiles/pcd_values.h"

namespace lumivex {

namespace {

constexpr std::uint64_t SizesLength = 8;

// The `count` bytes at `offset` into `out`, read a buffer's worth at a time so that the progress
// moves and a cancel is seen; false when the file gave fewer.
bool ReadWhole(TFileSource& source, std::uint64_t offset, char* out, std::uint64_t count) {
  for (std::uint64_t done = 0; done < count;) {
    const auto wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(ReadBufferSize, count - done));
    // A short read ends the loop at once, whether the file ended or the source stopped.
    if (source.ReadAt(offset + done, out + done, wanted) != wanted) return false;
    done += wanted;
  }
  return true;
}

}  // namespace

TPcdFault CheckPcdCompressedSizes(const TPcdHeader& header, std::uint32_t compressed,
                                  std::uint32_t uncompressed, std::uint64_t available) {
  std::uint64_t expected = 0;
  // 1000 points of 16 bytes must unpack to exactly 16000; a product past 64 bits is refused like a
  // mismatch.
  if (__builtin_mul_overflow(header.Points, header.RecordSize, &expected) ||
      expected != uncompressed) {
    return TPcdFault::BadCompressed;
  }
  if (compressed > available) return TPcdFault::TruncatedBody;
  // Keeps a few packed bytes from claiming a huge buffer.
  if (uncompressed > MaxLzfExpansion * compressed) return TPcdFault::BadCompressed;
  return TPcdFault::None;
}

TPcdFault TPcdCompressedBody::Load(TFileSource& source, const TPcdHeader& header) {
  const std::uint64_t start = header.BodyOffset;
  char sizes[SizesLength];
  // The first comparison keeps the subtraction after it from wrapping.
  if (start > source.Size() || source.Size() - start < SizesLength ||
      source.ReadAt(start, sizes, SizesLength) != SizesLength) {
    return TPcdFault::TruncatedBody;
  }
  const auto compressed = LoadLittle<std::uint32_t>(sizes);
  const auto uncompressed = LoadLittle<std::uint32_t>(sizes + 4);
  const TPcdFault fault = CheckPcdCompressedSizes(header, compressed, uncompressed,
                                                  source.Size() - start - SizesLength);
  if (fault != TPcdFault::None) return fault;
  const std::unique_ptr<char[]> packed(new (std::nothrow) char[compressed]);
  Unpacked.reset(new (std::nothrow) char[uncompressed]);
  if (!packed || !Unpacked) {
    // Reported through the flag, not the fault, so the caller has to look at both.
    NoMemory = true;
    return TPcdFault::None;
  }
  if (!ReadWhole(source, start + SizesLength, packed.get(), compressed)) {
    return TPcdFault::TruncatedBody;
  }
  if (!DecompressLzf(packed.get(), compressed, Unpacked.get(), uncompressed)) {
    return TPcdFault::BadCompressed;
  }
  return TPcdFault::None;
}

void TPcdCompressedBody::Walk(const TPcdHeader& header, TPointCollector& points) const {
  // The run of each field starts after the runs of the fields before it, all POINTS long.
  TPcdValueBytes at;
  for (std::size_t s = 0; s < PcdSlotCount; ++s) {
    // With 1000 points and 4-byte x, y, z at offsets 0, 4 and 8, the runs start at bytes 0, 4000
    // and 8000.
    at[s] = Unpacked.get() + header.Points * header.Slots[s].Offset;
  }
  for (std::uint64_t k = 0; k < header.Points; ++k) {
    TakePcdPoint(header, at, points);
    for (std::size_t s = 0; s < PcdSlotCount; ++s) at[s] += header.Slots[s].Size;
  }
}

}  // namespace lumivex
