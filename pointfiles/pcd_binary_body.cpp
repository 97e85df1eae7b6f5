/*
 * Walks the records in one of two ways, depending on whether one fits in the read buffer. Both end
 * in one pointer per slot, from which TakePcdPoint reads the point: short records are read in
 * place in the cursor's buffer, long ones through copies of their fields.
 */
#include "pointfiles/pcd_binary_body.h"

#include <algorithm>

#include "pointfiles/byte_cursor.h"
#include "pointfiles/pcd_values.h"

namespace lumivex {

namespace {

TPcdFault WalkShortRecords(TByteCursor& cursor, const TPcdHeader& header, TPointCollector& points) {
  const auto size = static_cast<std::size_t>(header.RecordSize);
  for (std::uint64_t remaining = header.Points; remaining > 0;) {
    if (!cursor.Ensure(size)) return TPcdFault::TruncatedBody;
    // Whole records only: with 100 bytes available and records of 16, 6 are taken and the last 4
    // bytes stay for the next Ensure.
    const std::uint64_t inBuffer = std::min<std::uint64_t>(remaining, cursor.Available() / size);
    const char* record = cursor.Data();
    for (std::uint64_t r = 0; r < inBuffer; ++r, record += size) {
      TPcdValueBytes at;
      for (std::size_t s = 0; s < PcdSlotCount; ++s) at[s] = record + header.Slots[s].Offset;
      TakePcdPoint(header, at, points);
    }
    cursor.Advance(static_cast<std::size_t>(inBuffer * size));
    remaining -= inBuffer;
  }
  return TPcdFault::None;
}

// Records longer than the buffer: each field taken is copied out to a slot of its own, and
// what lies between is skipped.
TPcdFault WalkLongRecords(TByteCursor& cursor, const TPcdHeader& header, TPointCollector& points) {
  const TPcdSlotOrder order = PcdSlotsInFieldOrder(header);
  // Eight bytes per slot, so no slot's Size may be larger. The pointers in `at` are set once, as
  // each record overwrites the same storage.
  std::array<std::array<char, 8>, PcdSlotCount> values{};
  TPcdValueBytes at;
  for (std::size_t s = 0; s < PcdSlotCount; ++s) at[s] = values[s].data();
  for (std::uint64_t r = 0; r < header.Points; ++r) {
    std::uint64_t pos = 0;
    for (std::size_t i = 0; i < order.Count; ++i) {
      const TPcdSlotName name = order.Slot[i];
      const TPcdSlot& slot = header.Slots[name];
      // The offsets must rise, as the unsigned difference would wrap otherwise. After a field
      // ending at 12, one at offset 70000 skips 69988 bytes.
      if (!cursor.Skip(slot.Offset - pos) || !cursor.Ensure(slot.Size)) {
        return TPcdFault::TruncatedBody;
      }
      std::copy_n(cursor.Data(), slot.Size, values[name].data());
      cursor.Advance(slot.Size);
      pos = slot.Offset + slot.Size;
    }
    // Passes over the record's tail, so that `pos` can start from 0 again.
    if (!cursor.Skip(header.RecordSize - pos)) return TPcdFault::TruncatedBody;
    TakePcdPoint(header, at, points);
  }
  return TPcdFault::None;
}

}  // namespace

TPcdFault WalkPcdBinary(TFileSource& source, const TPcdHeader& header, TPointCollector& points) {
  TByteCursor cursor(source, header.BodyOffset);
  if (header.RecordSize <= ReadBufferSize) return WalkShortRecords(cursor, header, points);
  return WalkLongRecords(cursor, header, points);
}

}  // namespace lumivex
