#include "files/file_source.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace lumivex {

TFileSource::TFileSource(int fd, std::uint64_t size, const TOpenControl& control)
    : Fd(fd),
      FileSize(size),
      Control(control),
      Owner(std::this_thread::get_id()),
      TotalWork(2 * size) {}

std::size_t TFileSource::ReadAt(std::uint64_t offset, char* out, std::size_t count) {
  return Read(offset, out, count, true);
}

std::size_t TFileSource::PeekAt(std::uint64_t offset, char* out, std::size_t count) {
  return Read(offset, out, count, false);
}

// The first failure is the one told: a read that fails after it on another thread changes
// nothing.
void TFileSource::Fail(int error) {
  const std::lock_guard<std::mutex> lock(FailLock);
  if (ReadFailed.load(std::memory_order_relaxed)) return;
  ReadError = error;
  ReadFailed.store(true, std::memory_order_release);
}

std::size_t TFileSource::Read(std::uint64_t offset, char* out, std::size_t count, bool work) {
  if (Stopped() || offset >= FileSize) return 0;
  if (Control.Cancel != nullptr && Control.Cancel->load(std::memory_order_relaxed)) {
    WasCancelled.store(true, std::memory_order_relaxed);
    return 0;
  }
  count = static_cast<std::size_t>(std::min<std::uint64_t>(count, FileSize - offset));
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = Control.Calls.Read(Fd, out + done, count - done, offset + done);
    if (got < 0 && errno == EINTR) continue;
    // An error, or a file that shrank since it was opened: what is left is not the file seen.
    if (got <= 0) {
      Fail(got < 0 ? errno : 0);
      break;
    }
    done += static_cast<std::size_t>(got);
  }
  if (work) {
    DoneWork.fetch_add(done, std::memory_order_relaxed);
    Report();
  }
  return done;
}

void TFileSource::Passed(std::uint64_t count) {
  DoneWork.fetch_add(count, std::memory_order_relaxed);
  Report();
}

void TFileSource::Report() {
  if (!Control.Progress || std::this_thread::get_id() != Owner) return;
  ReportedWork = DoneWork.load(std::memory_order_relaxed);
  Control.Progress(ReportedWork, std::max(ReportedWork, TotalWork));
}

void TFileSource::ReportSharedWork() {
  // A stopped read tells nothing more, as its reads do.
  if (!Control.Progress || Stopped()) return;
  if (DoneWork.load(std::memory_order_relaxed) == ReportedWork) return;
  Report();
}

}  // namespace lumivex
