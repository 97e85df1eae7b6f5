#include "files/file_source.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace lumivex {

TFileSource::TFileSource(int fd, std::uint64_t size, const TOpenControl& control)
    : Fd(fd), FileSize(size), Control(control), TotalWork(2 * size) {}

std::size_t TFileSource::ReadAt(std::uint64_t offset, char* out, std::size_t count) {
  if (Stopped() || offset >= FileSize) return 0;
  if (Control.Cancel != nullptr && Control.Cancel->load(std::memory_order_relaxed)) {
    WasCancelled = true;
    return 0;
  }
  count = static_cast<std::size_t>(std::min<std::uint64_t>(count, FileSize - offset));
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = Control.Calls.Read(Fd, out + done, count - done, offset + done);
    if (got < 0 && errno == EINTR) continue;
    // An error, or a file that shrank since it was opened: what is left is not the file seen.
    if (got <= 0) {
      ReadFailed = true;
      ReadError = got < 0 ? errno : 0;
      break;
    }
    done += static_cast<std::size_t>(got);
  }
  DoneWork += done;
  if (Control.Progress) Control.Progress(DoneWork, std::max(DoneWork, TotalWork));
  return done;
}

void TFileSource::Passed(std::uint64_t count) {
  DoneWork += count;
  if (Control.Progress) Control.Progress(DoneWork, std::max(DoneWork, TotalWork));
}

}  // namespace lumivex
