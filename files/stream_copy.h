// A stream (standard input, a pipe) copied whole into memory, so that the point readers, which
// read a file twice and by offset, can read it as a file. The copy waits for its bytes by
// polling the descriptor with a short timeout, so that a cancel ends it at once even while the
// stream gives nothing; it holds no more than the bytes it was allowed, which count against the
// memory of the table the points are then read into.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace lumivex {

// Bytes in memory, in blocks of BlockSize that never move once made: growing never copies what
// is there, and the memory taken is the bytes held rounded up to a block.
class TMemoryBytes {
 public:
  static constexpr std::size_t BlockSize = 1 << 20;

  std::uint64_t Size() const { return size_; }
  // Copies min(count, Size() - offset) bytes at `offset` into `out`; returns how many.
  std::size_t ReadAt(std::uint64_t offset, char* out, std::size_t count) const;
  // Where the next bytes go: the free end of the last block, or a new block's. Empty when no
  // memory could be had for a new block.
  std::span<char> Room();
  // `count` bytes were written at the start of the last Room().
  void Grew(std::size_t count) { size_ += count; }
  // Appends `bytes`; false, with what fitted kept, when memory ran out.
  bool Append(std::span<const char> bytes);

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::uint64_t size_ = 0;
};

enum class TStreamCopyOutcome : std::uint8_t {
  Copied,     // the stream ended; every byte is in memory
  Cancelled,  // the cancel flag was raised
  NoMemory,   // more bytes came than were allowed, or a block could not be had
  Failed,     // poll or read failed: see Error
};

struct TStreamCopy {
  TStreamCopyOutcome Outcome = TStreamCopyOutcome::Failed;
  int Error = 0;  // Failed: the errno of the call that failed
};

// How long the copy waits for bytes before it looks at the cancel flag again, in milliseconds.
inline constexpr int StreamPollMilliseconds = 50;

// Copies what `fd` gives, to its end, into `into` (empty at first), holding at most `byteLimit`
// bytes: a stream longer than that ends the copy as NoMemory. `cancel` (may be null) is read
// before every wait and every read: a raised flag ends the copy within `pollMilliseconds`, bytes
// or none. The descriptor is not closed.
TStreamCopy CopyStream(int fd, std::uint64_t byteLimit, const std::atomic<bool>* cancel,
                       TMemoryBytes& into, int pollMilliseconds = StreamPollMilliseconds);

}  // namespace lumivex
