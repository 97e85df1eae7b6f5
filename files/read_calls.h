// The system calls through which every file reading reaches the file system, and what opening a
// path for reading finds there. Each call is replaceable so that tests can make it fail where the
// system would not on demand (root ignores permissions; a disk does not fail when asked).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace lumivex {

// Opens `path` (bytes, as the file system spells it) for reading: a descriptor, or -1 with errno.
using TFileOpener = std::function<int(const std::string& path)>;
// Reads up to `count` bytes at `offset` of `fd` into `out`, as pread(2): how many, 0 at the end,
// or -1 with errno.
using TFileReader =
    std::function<ssize_t(int fd, char* out, std::size_t count, std::uint64_t offset)>;

// open(2) for reading, closed on exec, without blocking (a FIFO would otherwise wait for a
// writer) and without becoming the controlling terminal.
int OpenForReading(const std::string& path);
// pread(2).
ssize_t ReadFileAt(int fd, char* out, std::size_t count, std::uint64_t offset);

struct TReadCalls {
  TFileOpener Open = OpenForReading;
  TFileReader Read = ReadFileAt;
};

// Whether an open's errno says that nothing of that name is there (ENOENT, or ENOTDIR: a path
// through a file): what every reading takes for a missing file.
bool NamesNoFile(int error);

// What a path or a descriptor turned out to be.
enum class TFileKind : std::uint8_t {
  Regular,     // a regular file, open
  NoFile,      // the open said ENOENT or ENOTDIR: nothing of that name
  NotRegular,  // a directory (EISDIR from the open, or found by fstat), FIFO, device or socket
  Failed,      // the open or the fstat failed for any other reason
};

struct TFileCheck {
  TFileKind Kind = TFileKind::Failed;
  std::uint64_t Size = 0;  // Regular: the size the file has now
  int Error = 0;           // the errno of the call that failed; 0 when none did
};

// fstat(2) on `fd`: Regular with its size, NotRegular, or Failed.
TFileCheck CheckDescriptor(int fd);

// A path opened for reading and checked; the descriptor is closed with the object.
class TOpenedFile {
 public:
  TOpenedFile(const std::string& path, const TFileOpener& open);
  ~TOpenedFile();
  TOpenedFile(const TOpenedFile&) = delete;
  TOpenedFile& operator=(const TOpenedFile&) = delete;

  const TFileCheck& Check() const { return Found; }
  int Descriptor() const { return Fd; }

 private:
  int Fd = -1;
  TFileCheck Found;
};

}  // namespace lumivex
