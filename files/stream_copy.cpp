/*
 * Collects a descriptor's bytes in a growing row of fixed-size blocks and reads them back by
 * offset. CopyStream asks Room() for free space, reads straight into it and reports the count with
 * Grew(). Grew() must come before the next Room(), since the size alone decides where the next
 * bytes land.
 */
#include "files/stream_copy.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

namespace lumivex {

// An offset at or past the end gives 0, which also keeps the subtraction from wrapping. With
// blocks of 1048576 bytes, 10 bytes at offset 1048570 take 6 from the end of block 0 and 4 from
// the start of block 1.
std::size_t TMemoryBytes::ReadAt(std::uint64_t offset, char* out, std::size_t count) const {
  if (offset >= size_) return 0;
  count = static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - offset));
  std::size_t done = 0;
  while (done < count) {
    const std::uint64_t at = offset + done;
    const std::size_t inBlock = static_cast<std::size_t>(at % BlockSize);
    const std::size_t part = std::min(count - done, BlockSize - inBlock);
    std::memcpy(out + done, blocks_[static_cast<std::size_t>(at / BlockSize)].get() + inBlock,
                part);
    done += part;
  }
  return done;
}

std::span<char> TMemoryBytes::Room() {
  const std::size_t used = static_cast<std::size_t>(size_ % BlockSize);
  // The second test finds a block that an earlier call made and nothing has filled yet. Asking
  // again without Grew() thus gives the same space, not another block.
  if (used != 0 || size_ < blocks_.size() * BlockSize)
    return {blocks_.back().get() + used, BlockSize - used};
  try {
    blocks_.push_back(std::unique_ptr<char[]>(new (std::nothrow) char[BlockSize]));
  } catch (const std::bad_alloc&) {
    return {};
  }
  // A null entry must not stay: the next call would take it for a free block and hand out a null
  // pointer.
  if (!blocks_.back()) {
    blocks_.pop_back();
    return {};
  }
  return {blocks_.back().get(), BlockSize};
}

bool TMemoryBytes::Append(std::span<const char> bytes) {
  while (!bytes.empty()) {
    const std::span<char> room = Room();
    if (room.empty()) return false;
    const std::size_t part = std::min(room.size(), bytes.size());
    std::memcpy(room.data(), bytes.data(), part);
    Grew(part);
    bytes = bytes.subspan(part);
  }
  return true;
}

namespace {

bool Raised(const std::atomic<bool>* cancel) {
  return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

TStreamCopy Ended(TStreamCopyOutcome outcome, int error = 0) { return {outcome, error}; }

// Waits up to `milliseconds` for bytes or the stream's end: 1 when there is something to read,
// 0 when nothing came, -1 with errno on a failure.
int WaitForBytes(int fd, int milliseconds) {
  pollfd watched{fd, POLLIN, 0};
  const int ready = ::poll(&watched, 1, milliseconds);
  if (ready <= 0) return ready;
  // poll counts a descriptor that is not open as ready, not as a failure, so errno is set by hand.
  if ((watched.revents & POLLNVAL) != 0) {
    errno = EBADF;
    return -1;
  }
  // POLLHUP and POLLERR too: the read tells the end or the failure.
  return 1;
}

}  // namespace

TStreamCopy CopyStream(int fd, std::uint64_t byteLimit, const std::atomic<bool>* cancel,
                       TMemoryBytes& into, int pollMilliseconds) {
  // poll passes over a negative descriptor and would wait for ever.
  if (fd < 0) return Ended(TStreamCopyOutcome::Failed, EBADF);
  for (;;) {
    if (Raised(cancel)) return Ended(TStreamCopyOutcome::Cancelled);
    const int ready = WaitForBytes(fd, pollMilliseconds);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return Ended(TStreamCopyOutcome::Failed, errno);
    if (ready == 0) continue;
    if (Raised(cancel)) return Ended(TStreamCopyOutcome::Cancelled);
    const std::span<char> room = into.Room();
    if (room.empty()) return Ended(TStreamCopyOutcome::NoMemory, ENOMEM);
    // One byte past the limit is enough to know the stream does not fit.
    const std::uint64_t left = byteLimit - std::min(byteLimit, into.Size());
    // With a limit of 10 and 8 bytes held, up to 3 are asked for, and a third one proves the
    // stream too long. One more than the largest value would wrap to 0, and a read of 0 bytes
    // would pass for the stream's end.
    const std::uint64_t allowed =
        left == std::numeric_limits<std::uint64_t>::max() ? left : left + 1;
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(room.size(), allowed));
    const ssize_t got = ::read(fd, room.data(), want);
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (got < 0) return Ended(TStreamCopyOutcome::Failed, errno);
    if (got == 0) return Ended(TStreamCopyOutcome::Copied);
    into.Grew(static_cast<std::size_t>(got));
    if (into.Size() > byteLimit) return Ended(TStreamCopyOutcome::NoMemory, ENOMEM);
  }
}

}  // namespace lumivex
