// What the tests under a real limit on the address space share: the address space a process
// holds, and a point file far bigger than any limit that costs no disk.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace lumivex::test_support {

// The process's address space now, in bytes (VmSize of /proc/self/status); 0 when unknown.
inline std::uint64_t AddressSpaceInUse() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmSize:") {
      std::uint64_t kilobytes = 0;
      status >> kilobytes;
      return kilobytes * 1024;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

// A binary PLY file of `vertices` points of three floats, all at the origin: its body is a hole
// of zeros, which costs no disk.
inline void WriteZeroPly(const std::string& path, std::uint64_t vertices) {
  const std::string header = "ply\nformat binary_little_endian 1.0\nelement vertex " +
                             std::to_string(vertices) +
                             "\nproperty float x\nproperty float y\nproperty float z\nend_header\n";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, header.data(), header.size()), static_cast<ssize_t>(header.size()));
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(header.size() + vertices * 12)), 0);
  ::close(fd);
}

}  // namespace lumivex::test_support
