// A device that fails part-way, as a disk or a network share can: a read call for the readers'
// seam (files/read_calls.h) that hands a real file over in pieces of at most `piece` bytes and,
// for a read at or past byte `failAt`, fails with EIO, or runs `fail` instead (which throws, as
// memory running short does). Reads past the file's size never happen, so a failure meant for
// its very end needs a file that goes on past `failAt`.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include "files/read_calls.h"

namespace lumivex::test_support {

inline TFileReader FailingReads(std::size_t failAt, std::size_t piece = 4096,
                                std::function<void()> fail = {}) {
  return [=, fail = std::move(fail)](int fd, char* out, std::size_t count,
                                     std::uint64_t offset) -> ssize_t {
    if (offset >= failAt) {
      if (fail) fail();
      errno = EIO;
      return -1;
    }
    const std::size_t size = std::min<std::uint64_t>({count, piece, failAt - offset});
    return ::pread(fd, out, size, static_cast<off_t>(offset));
  };
}

}  // namespace lumivex::test_support
