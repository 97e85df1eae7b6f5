/*
 * Sorts a path by what opening it finds: a failed open by its errno, a successful one by fstat on
 * the descriptor itself, so a later rename cannot change the answer.
 */
#include "files/read_calls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace lumivex {

namespace {

TFileKind KindOfFailedOpen(int error) {
  if (NamesNoFile(error)) return TFileKind::NoFile;
  if (error == EISDIR) return TFileKind::NotRegular;
  return TFileKind::Failed;
}

}  // namespace

bool NamesNoFile(int error) { return error == ENOENT || error == ENOTDIR; }

int OpenForReading(const std::string& path) {
  return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

// Leaves the descriptor's own position unmoved, so reads may come in any order.
ssize_t ReadFileAt(int fd, char* out, std::size_t count, std::uint64_t offset) {
  return ::pread(fd, out, count, static_cast<off_t>(offset));
}

TFileCheck CheckDescriptor(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return {TFileKind::Failed, 0, errno};
  if (!S_ISREG(status.st_mode)) return {TFileKind::NotRegular, 0, 0};
  return {TFileKind::Regular, static_cast<std::uint64_t>(status.st_size), 0};
}

TOpenedFile::TOpenedFile(const std::string& path, const TFileOpener& open) : Fd(open(path)) {
  if (Fd < 0) {
    const int error = errno;
    Found = {KindOfFailedOpen(error), 0, error};
    return;
  }
  // A directory opens without error for reading and is found only here; its descriptor stays open
  // until destruction.
  Found = CheckDescriptor(Fd);
}

TOpenedFile::~TOpenedFile() {
  if (Fd >= 0) ::close(Fd);
}

}  // namespace lumivex
