// The bytes of one regular file, read by offset into the caller's buffers, never past the size
// the file had when it was opened; counts the work done for the progress callback and polls the
// cancel flag at each read (both from the read's control, files/read_control.h). Every format's
// reader reads through one: the object file's and the point files'.
//
// Several threads may read through one source at once (the pieces of a big text file): the work
// done, the failure and the cancel are shared, and the progress callback is still called on the
// thread that made the source only, with the work of every thread.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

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
  // The same, but the bytes are no work done: a look at bytes that a later read passes over
  // again (where a line ends, to cut the file into pieces).
  std::size_t PeekAt(std::uint64_t offset, char* out, std::size_t count);

  // Counts `count` bytes passed over without reading them (a skip moved past them) as work done:
  // the progress of a pass over the file is of every byte it passed, read or not.
  void Passed(std::uint64_t count);

  // Tells the progress callback the work that other threads did since its last call, if any: a
  // pass shared among threads ends with it.
  void ReportSharedWork();

  bool Failed() const { return ReadFailed.load(std::memory_order_acquire); }
  // After a failed read, its errno; 0 when the file ended before its size (it shrank).
  int Error() const { return Failed() ? ReadError : 0; }
  bool Cancelled() const { return WasCancelled.load(std::memory_order_relaxed); }
  bool Stopped() const { return Failed() || Cancelled(); }

  // The progress total: `passes` times the file's size (a read passes over the file once to
  // count and once to store; a fallback to another format adds passes).
  void ExpectPasses(unsigned passes) { TotalWork = passes * FileSize; }
  // The progress total once what was read so far is known to be no pass of its own (a header
  // read to learn the layout): that work, and `passes` more over the bytes from `offset` on.
  void ExpectPassesFrom(unsigned passes, std::uint64_t offset) {
    TotalWork = DoneWork.load() + passes * (FileSize - std::min(offset, FileSize));
  }

 private:
  std::size_t Read(std::uint64_t offset, char* out, std::size_t count, bool work);
  void Fail(int error);
  void Report();

  int Fd;
  std::uint64_t FileSize;
  const TOpenControl& Control;
  std::thread::id Owner;  // the thread that made the source: the one that reports progress
  std::atomic<std::uint64_t> DoneWork{0};
  std::uint64_t TotalWork = 0;     // set between passes, on the owner's thread
  std::uint64_t ReportedWork = 0;  // the owner's last report
  std::atomic<bool> ReadFailed{false};
  int ReadError = 0;  // written once, before ReadFailed is set
  std::mutex FailLock;
  std::atomic<bool> WasCancelled{false};
};

}  // namespace lumivex
