// Bytes as a regular file of their own, in memory, so that a reader sees a real descriptor.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace lumivex::test_support {

class TMemoryFile {
 public:
  explicit TMemoryFile(const std::string& bytes) : Fd(::memfd_create("test-file", MFD_CLOEXEC)) {
    if (Fd < 0) throw std::runtime_error("memfd_create failed");
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t written = ::write(Fd, bytes.data() + done, bytes.size() - done);
      if (written <= 0) throw std::runtime_error("write to the memory file failed");
      done += static_cast<std::size_t>(written);
    }
  }
  ~TMemoryFile() { ::close(Fd); }
  TMemoryFile(const TMemoryFile&) = delete;
  TMemoryFile& operator=(const TMemoryFile&) = delete;

  int Descriptor() const { return Fd; }

 private:
  int Fd;
};

}  // namespace lumivex::test_support
