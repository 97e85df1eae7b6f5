#include "objfile/writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <random>
#include <vector>

#include "objfile/fixed_text.h"

namespace lumivex {

namespace {

// "v ", three coordinates, two blanks and CR LF: no line is longer.
constexpr std::size_t MaxLineLength = 2 + 3 * MaxFixed6Length + 2 + 2;

// Lines are gathered and written in blocks of this size.
constexpr std::size_t WriteBlockSize = 1024 * 1024;

constexpr int TempNameAttempts = 100;

// Writes the line of `point` at `out`, which has room for MaxLineLength characters; returns the
// end of what was written.
char* AppendVertexLine(char* out, const TPoint3D& point) {
  *out++ = 'v';
  *out++ = ' ';
  out = AppendFixed6(out, point.X);
  *out++ = ' ';
  out = AppendFixed6(out, point.Y);
  *out++ = ' ';
  out = AppendFixed6(out, point.Z);
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

// Writes the whole block, resuming after interruptions and short writes; false on any error
// (disk full, file size limit, device error).
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool WritePoints(int fd, const std::vector<TPoint3D>& points, std::uint32_t count) {
  std::vector<char> block(WriteBlockSize);
  char* out = block.data();
  for (std::uint32_t i = 0; i < count; ++i) {
    if (static_cast<std::size_t>(block.data() + block.size() - out) < MaxLineLength) {
      if (!WriteAll(fd, block.data(), static_cast<std::size_t>(out - block.data()))) return false;
      out = block.data();
    }
    out = AppendVertexLine(out, points[i]);
  }
  return WriteAll(fd, block.data(), static_cast<std::size_t>(out - block.data()));
}

// Creates a new, empty file beside the target, under a name no other file has; -1 when none
// can be made. The permissions come from the process umask, as for any new file.
int CreateTempFile(const std::string& target, std::string& tempPath) {
  // Only names that collide cost anything, so a weak seed serves; unlike random_device it
  // cannot fail.
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  std::mt19937 random(static_cast<std::uint32_t>(now) ^ static_cast<std::uint32_t>(::getpid()));
  for (int attempt = 0; attempt < TempNameAttempts; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".tmp-%06x", static_cast<unsigned>(random() & 0xFFFFFF));
    tempPath = target + suffix;
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST && errno != EINTR) return -1;
  }
  return -1;
}

// A file that could not be written by the old way of saving (opened for writing in place) is
// not replaced either: a read-only target stays, and so does anything that is not a file.
bool TargetMayBeReplaced(const std::string& target, struct stat& status, bool& exists) {
  exists = ::stat(target.c_str(), &status) == 0;
  if (!exists) return errno == ENOENT;
  return S_ISREG(status.st_mode) && ::access(target.c_str(), W_OK) == 0;
}

// The file a save really replaces: the one a symbolic link leads to, so that saving through a
// link updates the linked file as writing in place would, instead of replacing the link. False
// for a link that leads nowhere.
bool ResolveTarget(const std::string& path, std::string& target) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
    target = path;
    return true;
  }
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return false;
  target = resolved;
  return true;
}

// A file system that cannot sync a file loses nothing by it; a failed sync anywhere else means
// the data may not be on the device.
bool SyncFile(int fd) {
  return ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP || errno == EOPNOTSUPP;
}

// Gives the replacement the permissions of the file it replaces.
bool KeepPermissions(int fd, bool targetExists, const struct stat& target) {
  return !targetExists || ::fchmod(fd, target.st_mode & 07777) == 0;
}

// Makes the rename itself survive a crash; a folder that cannot be synced changes nothing for
// the file's content, so its failure is not one of the save.
void SyncFolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string FormatVertexLine(const TPoint3D& point) {
  char line[MaxLineLength];
  return std::string(line, AppendVertexLine(line, point));
}

TSaveResult SaveObjectFile(const TScene& scene, const std::string& path) {
  const std::uint32_t count = static_cast<std::uint32_t>(
      std::min<std::size_t>(scene.PointCount, scene.Points.size()));
  std::string targetPath;
  struct stat target {};
  bool targetExists = false;
  if (!ResolveTarget(path, targetPath) ||
      !TargetMayBeReplaced(targetPath, target, targetExists)) {
    return {};
  }

  std::string tempPath;
  const int fd = CreateTempFile(targetPath, tempPath);
  if (fd < 0) return {};
  bool written = KeepPermissions(fd, targetExists, target) &&
                 WritePoints(fd, scene.Points, count) && SyncFile(fd);
  written = (::close(fd) == 0) && written;
  if (!written || ::rename(tempPath.c_str(), targetPath.c_str()) != 0) {
    ::unlink(tempPath.c_str());
    return {};
  }
  SyncFolderOf(targetPath);
  return {true, count};
}

}  // namespace lumivex
