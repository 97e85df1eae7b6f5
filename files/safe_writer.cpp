#include "files/safe_writer.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string_view>
#include <vector>

namespace lumivex {

// ---- The system's operations ------------------------------------------------------------------

int TFileOperations::Open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}
int TFileOperations::OpenAt(int folder, const char* name, int flags, mode_t mode) {
  return ::openat(folder, name, flags, mode);
}
ssize_t TFileOperations::Write(int fd, const void* data, std::size_t size) {
  return ::write(fd, data, size);
}
int TFileOperations::Sync(int fd) { return ::fsync(fd); }
int TFileOperations::Close(int fd) { return ::close(fd); }
int TFileOperations::ChangeOwner(int fd, uid_t owner, gid_t group) {
  return ::fchown(fd, owner, group);
}
int TFileOperations::ChangeMode(int fd, mode_t mode) { return ::fchmod(fd, mode); }
ssize_t TFileOperations::ListAttributes(const char* path, char* names, std::size_t size) {
  return ::listxattr(path, names, size);
}
ssize_t TFileOperations::GetAttribute(const char* path, const char* name, void* value,
                                      std::size_t size) {
  return ::getxattr(path, name, value, size);
}
int TFileOperations::SetAttribute(int fd, const char* name, const void* value, std::size_t size) {
  return ::fsetxattr(fd, name, value, size, 0);
}
int TFileOperations::LinkUnnamed(int fd, int folder, const char* name) {
  // Through /proc, linking needs no privilege (AT_EMPTY_PATH would).
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  return ::linkat(AT_FDCWD, self, folder, name, AT_SYMLINK_FOLLOW);
}
int TFileOperations::RenameAt(int folder, const char* from, const char* to) {
  return ::renameat(folder, from, folder, to);
}
int TFileOperations::UnlinkAt(int folder, const char* name) { return ::unlinkat(folder, name, 0); }
int TFileOperations::FreeBytes(int folder, std::uint64_t& bytes) {
  struct statvfs status {};
  if (::fstatvfs(folder, &status) != 0) return -1;
  bytes = static_cast<std::uint64_t>(status.f_bavail) * status.f_frsize;
  return 0;
}

TFileOperations& SystemFileOperations() {
  static TFileOperations system;
  return system;
}

namespace {

constexpr int TempNameAttempts = 100;

// ---- The temporary file a termination must remove ---------------------------------------------

// Only a named temporary file can outlive the process; while one exists, its folder and name
// are here for the signal handlers.
struct TPendingTemporary {
  volatile sig_atomic_t Active = 0;
  int Folder = -1;
  char Name[NAME_MAX + 1] = {};
};
TPendingTemporary Pending;

void RememberTemporary(int folder, const std::string& name) {
  Pending.Folder = folder;
  std::memcpy(Pending.Name, name.c_str(), name.size() + 1);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  Pending.Active = 1;
}

void ForgetTemporary() { Pending.Active = 0; }

constexpr int TerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

sigset_t TerminationSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : TerminationSignals) sigaddset(&set, signal);
  return set;
}

// Keeps the termination signals out while a temporary file gets or loses its name, so that the
// name and the record of it change together.
class TTerminationBlocked {
 public:
  TTerminationBlocked() {
    const sigset_t set = TerminationSet();
    ::pthread_sigmask(SIG_BLOCK, &set, &Previous);
  }
  ~TTerminationBlocked() { ::pthread_sigmask(SIG_SETMASK, &Previous, nullptr); }
  TTerminationBlocked(const TTerminationBlocked&) = delete;
  TTerminationBlocked& operator=(const TTerminationBlocked&) = delete;

 private:
  sigset_t Previous;
};

extern "C" void RemoveTemporaryAndEnd(int signal) {
  if (Pending.Active) ::unlinkat(Pending.Folder, Pending.Name, 0);
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  sigset_t self;
  sigemptyset(&self);
  sigaddset(&self, signal);
  ::sigprocmask(SIG_UNBLOCK, &self, nullptr);
  ::raise(signal);
}

// ---- Small pieces -----------------------------------------------------------------------------

bool OutOfRoom(int error) { return error == ENOSPC || error == EDQUOT; }

// A file system that cannot sync a file loses nothing by it; a failed sync anywhere else means
// the data may not be on the device.
bool SyncFile(TFileOperations& files, int fd) {
  return files.Sync(fd) == 0 || errno == EINVAL || errno == ENOTSUP || errno == EOPNOTSUPP;
}

// `error` is 0 only when the content itself failed without a refused write: no call failed, and
// no reason is made up for it.
TSafeWriteResult Failure(int error) { return {TSafeWriteOutcome::Failed, error}; }

// A descriptor closed when it goes out of scope unless it was closed with its result checked.
class TFd {
 public:
  TFd(TFileOperations& files, int fd) : Files(files), Fd(fd) {}
  ~TFd() {
    if (Fd >= 0) Files.Close(Fd);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;

  int Get() const { return Fd; }
  bool Valid() const { return Fd >= 0; }
  void Reset(int fd) {
    if (Fd >= 0) Files.Close(Fd);
    Fd = fd;
  }
  // False when the close reports an error (an interrupted close has closed the file).
  bool Close() {
    const int fd = Fd;
    Fd = -1;
    return Files.Close(fd) == 0 || errno == EINTR;
  }

 private:
  TFileOperations& Files;
  int Fd;
};

// Writes every byte, resuming after interruptions and short writes; keeps the first error.
class TFdSink : public TByteSink {
 public:
  TFdSink(TFileOperations& files, int fd) : Files(files), Fd(fd) {}

  // The errno of the first failed write; 0 while none failed.
  int Error() const { return Failed; }

  bool Write(std::string_view bytes) override {
    if (Failed != 0) return false;
    while (!bytes.empty()) {
      const ssize_t written = Files.Write(Fd, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        Failed = written < 0 ? errno : ENOSPC;
        return false;
      }
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
  }

 private:
  TFileOperations& Files;
  int Fd;
  int Failed = 0;
};

class TCountingSink : public TByteSink {
 public:
  bool Write(std::string_view bytes) override {
    Size += bytes.size();
    return true;
  }
  std::uint64_t Size = 0;
};

// ---- The target -------------------------------------------------------------------------------

struct TTarget {
  std::string Path;  // the file written: through a link, the file it leads to
  bool Exists = false;
  bool DanglingLink = false;  // Path is then the link itself
  struct stat Status {};
  std::string Folder;  // Path's folder, with its closing "/", or "." for a bare name
  std::string Name;    // Path's last component
};

void SplitFolder(TTarget& target) {
  const std::size_t slash = target.Path.find_last_of('/');
  target.Folder = slash == std::string::npos ? "." : target.Path.substr(0, slash + 1);
  target.Name = slash == std::string::npos ? target.Path : target.Path.substr(slash + 1);
}

// Finds the file a save writes; 0, or the errno that forbids the save. A file that could not be
// written in place (a read-only file, anything that is no regular file) is not replaced either.
int ResolveTarget(const std::string& path, TTarget& target) {
  target.Path = path;
  struct stat link {};
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    struct stat led {};
    if (::stat(path.c_str(), &led) != 0) {
      if (errno != ENOENT) return errno;
      target.DanglingLink = true;
      return 0;
    }
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return errno;
    target.Path = resolved;
  }
  SplitFolder(target);
  if (::stat(target.Path.c_str(), &target.Status) != 0) return errno == ENOENT ? 0 : errno;
  target.Exists = true;
  // A device, a pipe or a socket is no folder: only a folder is said to be one.
  if (!S_ISREG(target.Status.st_mode)) return S_ISDIR(target.Status.st_mode) ? EISDIR : EINVAL;
  return ::access(target.Path.c_str(), W_OK) == 0 ? 0 : errno;
}

// ---- Writing in place -------------------------------------------------------------------------

TSafeWriteResult WriteInPlace(TFileOperations& files, const std::string& path, bool create,
                              const std::function<bool(TByteSink&)>& writeContent) {
  TFd file(files,
           files.Open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | (create ? O_CREAT : 0), 0666));
  if (!file.Valid()) return Failure(errno);
  TFdSink sink(files, file.Get());
  if (!writeContent(sink)) return Failure(sink.Error());
  if (!SyncFile(files, file.Get())) return Failure(errno);
  if (!file.Close()) return Failure(errno);
  return {TSafeWriteOutcome::WrittenInPlace, 0};
}

// ---- Replacing through a temporary file -------------------------------------------------------

// The temporary file of one attempt; removed with its name, if it has one, unless it was renamed
// over the target.
class TTemporary {
 public:
  TTemporary(TFileOperations& files, int folder)
      : Files(files), Folder(folder), File(files, -1), Random(Seed()) {}
  ~TTemporary() {
    if (Named.empty()) return;
    TTerminationBlocked blocked;
    Files.UnlinkAt(Folder, Named.c_str());
    ForgetTemporary();
  }
  TTemporary(const TTemporary&) = delete;
  TTemporary& operator=(const TTemporary&) = delete;

  int Fd() const { return File.Get(); }

  bool CreateUnnamed() {
    File.Reset(Files.OpenAt(Folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    return File.Valid();
  }

  // Creates a new, empty file under a name no other file has. The permissions come from the
  // process umask, as for any new file.
  bool CreateNamed(const std::string& target) {
    for (int attempt = 0; attempt < TempNameAttempts; ++attempt) {
      const std::string name = NameFor(target);
      TTerminationBlocked blocked;
      const int fd =
          Files.OpenAt(Folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        KeepName(name);
        File.Reset(fd);
        return true;
      }
      if (errno != EEXIST && errno != EINTR) return false;
    }
    return false;
  }

  // Names the complete, synced unnamed file.
  bool GiveName(const std::string& target) {
    for (int attempt = 0; attempt < TempNameAttempts; ++attempt) {
      const std::string name = NameFor(target);
      TTerminationBlocked blocked;
      if (Files.LinkUnnamed(File.Get(), Folder, name.c_str()) == 0) {
        KeepName(name);
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }

  bool Close() { return File.Close(); }

  bool RenameOver(const std::string& target) {
    TTerminationBlocked blocked;
    if (Files.RenameAt(Folder, Named.c_str(), target.c_str()) != 0) return false;
    Named.clear();
    ForgetTemporary();
    return true;
  }

 private:
  // Only names that collide cost anything, so a weak seed serves; unlike random_device it
  // cannot fail.
  static std::uint32_t Seed() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<std::uint32_t>(now) ^ static_cast<std::uint32_t>(::getpid());
  }

  // "NAME.tmp-XXXXXX", with as much of NAME as leaves the whole name within NAME_MAX: a target
  // whose name is itself near that limit is still replaced, and the tail still tells the file
  // for a temporary one. The cut falls between whole UTF-8 characters, so that the name shown
  // for it, should it ever be seen, is no broken text.
  std::string NameFor(const std::string& target) {
    char suffix[16];
    const int tail = std::snprintf(suffix, sizeof suffix, ".tmp-%06x",
                                   static_cast<unsigned>(Random() & 0xFFFFFF));
    std::size_t kept = std::min(target.size(), static_cast<std::size_t>(NAME_MAX - tail));
    if (kept < target.size()) {
      while (kept > 0 && (static_cast<unsigned char>(target[kept]) & 0xC0) == 0x80) --kept;
    }
    return target.substr(0, kept) + suffix;
  }

  void KeepName(const std::string& name) {
    Named = name;
    RememberTemporary(Folder, Named);
  }

  TFileOperations& Files;
  int Folder;
  TFd File;
  std::mt19937 Random;
  std::string Named;
};

// Gives the replacement every extended attribute of the old file; false when one cannot be read
// or set. A file system without extended attributes has none to carry.
bool CopyAttributes(TFileOperations& files, const std::string& from, int to) {
  const ssize_t listSize = files.ListAttributes(from.c_str(), nullptr, 0);
  if (listSize < 0) return errno == ENOTSUP;
  std::vector<char> names(static_cast<std::size_t>(listSize));
  const ssize_t got = files.ListAttributes(from.c_str(), names.data(), names.size());
  if (got < 0) return false;
  for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
    const char* name = names.data() + at;
    at += std::strlen(name) + 1;
    const ssize_t size = files.GetAttribute(from.c_str(), name, nullptr, 0);
    if (size < 0) return false;
    std::vector<char> value(static_cast<std::size_t>(size));
    const ssize_t read = files.GetAttribute(from.c_str(), name, value.data(), value.size());
    if (read < 0 || files.SetAttribute(to, name, value.data(), static_cast<std::size_t>(read)) != 0)
      return false;
  }
  return true;
}

// Gives the replacement the old file's owner, group, mode and extended attributes; false when
// any of them cannot be carried. Calls that would change nothing are not made, so a file system
// without owners does not force a write in place for a file of the saving user.
bool CarryIdentity(TFileOperations& files, int fd, const TTarget& target) {
  struct stat made {};
  if (::fstat(fd, &made) != 0) return false;
  const struct stat& old = target.Status;
  if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
      files.ChangeOwner(fd, old.st_uid, old.st_gid) != 0) {
    return false;
  }
  // After a change of owner, which may clear the set-id bits.
  if (files.ChangeMode(fd, old.st_mode & 07777) != 0) return false;
  return CopyAttributes(files, target.Path, fd);
}

enum class TAttempt { Replaced, Failed, InPlace, OutOfRoom, TryNamed };

struct TAttemptResult {
  TAttempt Step;
  int Error = 0;
};

// One replacement through a temporary file, unnamed while written or named from the start.
TAttemptResult ReplaceOnce(TFileOperations& files, int folder, const TTarget& target, bool unnamed,
                           const std::function<bool(TByteSink&)>& writeContent) {
  TTemporary temporary(files, folder);
  const bool created = unnamed ? temporary.CreateUnnamed() : temporary.CreateNamed(target.Name);
  if (!created) return {unnamed ? TAttempt::TryNamed : TAttempt::InPlace, errno};
  if (target.Exists && !CarryIdentity(files, temporary.Fd(), target)) {
    return {TAttempt::InPlace, errno};
  }
  TFdSink sink(files, temporary.Fd());
  if (!writeContent(sink)) {
    return {OutOfRoom(sink.Error()) ? TAttempt::OutOfRoom : TAttempt::Failed, sink.Error()};
  }
  if (!SyncFile(files, temporary.Fd())) {
    return {OutOfRoom(errno) ? TAttempt::OutOfRoom : TAttempt::Failed, errno};
  }
  // Where no name can be given (no /proc), the named road still serves.
  if (unnamed && !temporary.GiveName(target.Name)) return {TAttempt::TryNamed, errno};
  if (!temporary.Close()) return {OutOfRoom(errno) ? TAttempt::OutOfRoom : TAttempt::Failed, errno};
  if (!temporary.RenameOver(target.Name)) return {TAttempt::InPlace, errno};
  // Makes the rename itself survive a crash; a folder that cannot be synced changes nothing for
  // the file's content, so its failure is not one of the save.
  files.Sync(folder);
  return {TAttempt::Replaced, 0};
}

// After the temporary file ran out of room: whether the new content fits in place of the old.
bool FitsInPlace(TFileOperations& files, int folder, const TTarget& target,
                 const std::function<bool(TByteSink&)>& writeContent) {
  TCountingSink size;
  std::uint64_t free = 0;
  if (!writeContent(size) || files.FreeBytes(folder, free) != 0) return false;
  return free + static_cast<std::uint64_t>(target.Status.st_size) >= size.Size;
}

TSafeWriteResult Replace(TFileOperations& files, const TTarget& target,
                         const std::function<bool(TByteSink&)>& writeContent) {
  TFd folder(files, files.Open(target.Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  TAttemptResult attempt{TAttempt::InPlace, folder.Valid() ? 0 : errno};
  if (folder.Valid()) {
    attempt = ReplaceOnce(files, folder.Get(), target, true, writeContent);
    if (attempt.Step == TAttempt::TryNamed) {
      attempt = ReplaceOnce(files, folder.Get(), target, false, writeContent);
    }
  }
  switch (attempt.Step) {
    case TAttempt::Replaced: return {TSafeWriteOutcome::Replaced, 0};
    case TAttempt::OutOfRoom:
      if (!target.Exists || !FitsInPlace(files, folder.Get(), target, writeContent))
        return Failure(attempt.Error);
      break;
    case TAttempt::InPlace:
      // A new file that no temporary file could stand in for cannot be made in place either.
      if (!target.Exists) return Failure(attempt.Error);
      break;
    default: return Failure(attempt.Error);
  }
  return WriteInPlace(files, target.Path, false, writeContent);
}

}  // namespace

TSafeWriteResult WriteFileSafely(const std::string& path,
                                 const std::function<bool(TByteSink&)>& writeContent,
                                 TFileOperations& files) {
  if (path.empty()) return Failure(ENOENT);
  try {
    TTarget target;
    if (const int error = ResolveTarget(path, target); error != 0) return Failure(error);
    if (target.DanglingLink) return WriteInPlace(files, path, true, writeContent);
    // A second name would keep the old content if the file were replaced.
    if (target.Exists && target.Status.st_nlink > 1) {
      return WriteInPlace(files, target.Path, false, writeContent);
    }
    return Replace(files, target, writeContent);
  } catch (const std::bad_alloc&) {
    return Failure(ENOMEM);
  }
}

void RemoveTemporaryFileOnTermination() {
  for (const int signal : TerminationSignals) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    struct sigaction handler {};
    handler.sa_handler = RemoveTemporaryAndEnd;
    handler.sa_mask = TerminationSet();
    ::sigaction(signal, &handler, nullptr);
  }
}

}  // namespace lumivex
