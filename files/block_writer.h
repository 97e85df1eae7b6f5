// Bytes gathered into large blocks before they reach a sink, so that a file of many short records
// takes a handful of writes; the first refusal of the sink is remembered and fails the whole
// write.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "files/byte_sink.h"

namespace lumivex {

// Records are gathered and handed to the sink in blocks of this size: a full table of "Sauve
// Data" lines takes a handful of writes.
inline constexpr std::size_t WriteBlockSize = 1024 * 1024;

// Gathers bytes into blocks for the sink; remembers the first refusal. The block is part of the
// object, too large for a worker thread's stack: a writer makes one on the heap.
class TBlockWriter {
 public:
  explicit TBlockWriter(TByteSink& sink) : Sink(sink) {}

  // Room for one more record of at most `length` bytes (at most WriteBlockSize).
  char* Reserve(std::size_t length) {
    if (WriteBlockSize - Used < length) Flush();
    return Block + Used;
  }
  // The record written at Reserve()'s room ends at `end`.
  void Commit(const char* end) { Used = static_cast<std::size_t>(end - Block); }
  void Append(std::string_view bytes);
  // Hands over what is gathered; false when the sink refused any write.
  [[nodiscard]] bool Finish();
  bool Failed() const { return !Ok; }

 private:
  void Flush();

  TByteSink& Sink;
  char Block[WriteBlockSize];
  std::size_t Used = 0;
  bool Ok = true;
};

// Appends the record of each item, as `append(out, item)` writes it at `out` in at most
// `maxLength` bytes and returns its end; false as soon as the sink refused a write.
template <typename TItem, typename TAppend>
[[nodiscard]] bool AppendRecords(TBlockWriter& out, std::span<const TItem> items,
                                 std::size_t maxLength, TAppend append) {
  for (const TItem& item : items) {
    out.Commit(append(out.Reserve(maxLength), item));
    if (out.Failed()) return false;
  }
  return true;
}

}  // namespace lumivex
