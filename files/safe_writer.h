// Writing a whole file so that a failure never costs the file that was there: the safe save that
// every format's writer goes through.
//
// The content goes to the target by one of two roads:
//  - Replacing: the content is written to a temporary file beside the target, synced, and renamed
//    over the target, so that the target holds either its old content or the whole new one. This
//    road is taken only when the replacement can carry the old file's owner, group, mode and every
//    extended attribute (each of those calls succeeds) and the old file has a single link; a new
//    target has nothing to carry and gets what any new file gets (the umask's permissions).
//    Where the file system allows it, the temporary file has no name while it is written
//    (O_TMPFILE); it is named only once complete and synced, and renamed into place at once. Even
//    a SIGKILL then leaves at most one complete copy, in that last instant. Elsewhere it is
//    named from the start. Either way its name is "NAME.tmp-XXXXXX", NAME cut short (between
//    whole UTF-8 characters) where the whole would pass NAME_MAX, so that every name the target
//    can have gets a temporary one.
//  - Writing in place, in every other case (a folder the user may not write, a sticky folder and
//    a file of another user, a file with several links, an owner or attribute that cannot be
//    carried): the existing target is opened without O_CREAT and cut, every write is checked,
//    and any failure is reported. A dangling symbolic link has its target created, as opening
//    for writing through the link does. A failed write in place can leave a partial file; it is
//    reported as a failed write.
// When the temporary file runs out of room (ENOSPC, EDQUOT) it is removed, and the content is
// written in place only if the free space plus the old file's size is at least the new size.
// Any other failure removes the temporary file and leaves the target exactly as it was.
//
// What is never written: a target that exists but is no regular file, or that the process may not
// write (a directory, a read-only file), and a folder that does not exist. Through a symbolic
// link, the file it leads to is written and the link stays.
//
// Temporary files: only the one a save in progress created is ever removed, never anything else
// in the folder. After RemoveTemporaryFileOnTermination, SIGTERM, SIGINT and SIGHUP during a save
// remove it too, then end the process as the signal asks. The handlers know one temporary file:
// saves run one at a time.
//
// A write past the process's file-size limit raises SIGXFSZ, which ends the process unless the
// program ignores that signal; ignored, it is one more failed write.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

#include "files/byte_sink.h"

namespace lumivex {

// The file operations of the safe writer, each the system call of its name; -1 with errno on
// failure, as the system call. Tests derive from it to slow a step down or make it fail.
class TFileOperations {
 public:
  virtual ~TFileOperations() = default;
  virtual int Open(const char* path, int flags, mode_t mode);
  virtual int OpenAt(int folder, const char* name, int flags, mode_t mode);
  virtual ssize_t Write(int fd, const void* data, std::size_t size);
  virtual int Sync(int fd);
  virtual int Close(int fd);
  virtual int ChangeOwner(int fd, uid_t owner, gid_t group);
  virtual int ChangeMode(int fd, mode_t mode);
  virtual ssize_t ListAttributes(const char* path, char* names, std::size_t size);
  virtual ssize_t GetAttribute(const char* path, const char* name, void* value, std::size_t size);
  virtual int SetAttribute(int fd, const char* name, const void* value, std::size_t size);
  // Gives the unnamed file `fd` the name `name` in `folder`.
  virtual int LinkUnnamed(int fd, int folder, const char* name);
  virtual int RenameAt(int folder, const char* from, const char* to);
  virtual int UnlinkAt(int folder, const char* name);
  // The bytes an unprivileged user may still write on the file system of `folder`.
  virtual int FreeBytes(int folder, std::uint64_t& bytes);
};

// The operations as the system does them.
TFileOperations& SystemFileOperations();

enum class TSafeWriteOutcome {
  Replaced,        // the target now holds the whole new content, through a temporary file
  WrittenInPlace,  // the same, written into the existing file
  Failed,          // nothing written; or, in place, a write failed and the file may be partial
};

struct TSafeWriteResult {
  TSafeWriteOutcome Outcome = TSafeWriteOutcome::Failed;
  // The errno of the call that failed (open, write, fsync, close, link, rename, ...): EISDIR for
  // a folder, EINVAL for any other target that is no regular file, ENOENT for the empty path,
  // ENOMEM when memory ran short. 0 when nothing failed, or when the content itself gave up
  // without a refused write.
  int Error = 0;
  bool Written() const { return Outcome != TSafeWriteOutcome::Failed; }
};

// Writes what `writeContent` puts into its sink to the file `path` (bytes, as the file system
// spells it), by the rules above. `writeContent` returns false once the sink refused a write or
// the content failed otherwise; it may be called more than once in one save (after the temporary
// file ran out of room) and must then give the same bytes each time.
[[nodiscard]] TSafeWriteResult WriteFileSafely(const std::string& path,
                                               const std::function<bool(TByteSink&)>& writeContent,
                                               TFileOperations& files = SystemFileOperations());

// Installs handlers of SIGTERM, SIGINT and SIGHUP, for each not ignored now, that remove the
// temporary file of a save in progress and then end the process by the same signal. Call once at
// start, before the first save.
void RemoveTemporaryFileOnTermination();

}  // namespace lumivex
