// The bytes of one regular file, read by offset into the caller's buffers, never past the size
// the file had when it was opened; counts the work done for the progress callback and polls the
// cancel flag at each read (both from the read's control, files/read_control.h). Every format's
// reader reads through one: the object file's and the point files'.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "files/read_control.h"

namespace lumivex {

class TFileSource {
 public:
  TFileSource(int fd, std::uint64_t size, const TOpenControl& control);

  std::uint64_t Size() const { return FileSize; }

  // Reads min(count, Size() - offset) bytes at `offset` into `out` through the control's read
  // call; returns how many. Fewer means the end of the file, or a failure (Failed() or
  // Cancelled()): the bytes read before a failure are handed over, every later read gives 0.
  std::size_t ReadAt(std::uint64_t offset, char* out, std::size_t count);

  // Counts `count` bytes passed over without reading them (a skip moved past them) as work done:
  // the progress of a pass over the file is of every byte it passed, read or not.
  void Passed(std::uint64_t count);

  bool Failed() const { return ReadFailed; }
  // After a failed read, its errno; 0 when the file ended before its size (it shrank).
  int Error() const { return ReadError; }
  bool Cancelled() const { return WasCancelled; }
  bool Stopped() const { return ReadFailed || WasCancelled; }

  // The progress total: `passes` times the file's size (a read passes over the file once to
  // count and once to store; a fallback to another format adds passes).
  void ExpectPasses(unsigned passes) { TotalWork = passes * FileSize; }
  // The progress total once what was read so far is known to be no pass of its own (a header
  // read to learn the layout): that work, and `passes` more over the bytes from `offset` on.
  void ExpectPassesFrom(unsigned passes, std::uint64_t offset) {
    TotalWork = DoneWork + passes * (FileSize - std::min(offset, FileSize));
  }

 private:
  int Fd;
  std::uint64_t FileSize;
  const TOpenControl& Control;
  std::uint64_t DoneWork = 0;
  std::uint64_t TotalWork = 0;
  bool ReadFailed = false;
  int ReadError = 0;
  bool WasCancelled = false;
};

}  // namespace lumivex
