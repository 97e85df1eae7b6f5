// The safe save: which road it takes (replacing or writing in place), what the file keeps of its
// identity, what a full disk, a refused call or a killed process leaves behind. The permission
// cases run as an unprivileged user in a child process, since the suite runs as root and root
// passes every permission check.
#include "files/safe_writer.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "objfile/writer.h"
#include "tests/support/temp_folder.h"

namespace lumivex {
namespace {

namespace fs = std::filesystem;
using test_support::ReadBytes;
using test_support::TTempFolder;
using test_support::WriteBytes;

constexpr uid_t Nobody = 65534;
constexpr uid_t OtherUser = 65533;  // owns files that the unprivileged user does not

const std::string OldContent = "v 9.000000 9.000000 9.000000\r\nold text that must survive\r\n";
const std::string NewContent = "v 1.000000 2.000000 3.000000\r\n";

std::unique_ptr<TScene> OnePointScene() {
  auto scene = std::make_unique<TScene>();
  scene->Points[0] = {1, 2, 3, 0};
  scene->PointCount = 1;
  return scene;
}

std::function<bool(TByteSink&)> Content(const std::string& bytes) {
  return [bytes](TByteSink& sink) { return sink.Write(bytes); };
}

struct stat StatusOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status;
}

// The exit status of `work` run in a child process; a child that died by a signal gives 128 plus
// the signal.
int InChild(const std::function<int()>& work) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(work());
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

constexpr int CouldNotDropPrivileges = 99;

// Runs `work` as the unprivileged user 65534 with no supplementary groups. A process that cannot
// become that user exits CouldNotDropPrivileges, which the callers count as a failure.
int AsNobody(const std::function<int()>& work) {
  return InChild([&] {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(Nobody, Nobody, Nobody) != 0 ||
        ::setresuid(Nobody, Nobody, Nobody) != 0 || ::geteuid() != Nobody) {
      return CouldNotDropPrivileges;
    }
    return work();
  });
}

// A folder whose owner and mode a case chooses, inside the test's own folder.
std::string MakeFolder(const std::string& path, uid_t owner, mode_t mode) {
  fs::create_directories(path);
  EXPECT_EQ(::chown(path.c_str(), owner, owner), 0);
  EXPECT_EQ(::chmod(path.c_str(), mode), 0);
  return path;
}

std::string MakeFile(const std::string& path, uid_t owner, mode_t mode) {
  WriteBytes(path, OldContent);
  EXPECT_EQ(::chown(path.c_str(), owner, owner), 0);
  EXPECT_EQ(::chmod(path.c_str(), mode), 0);
  return path;
}

// A folder path so long that "Objet.O3D" fits under the path limit but no temporary name beside
// it does.
std::string FolderAtThePathLimit(const std::string& base) {
  std::string folder = base;
  const std::size_t wanted = PATH_MAX - 1 - std::string("/Objet.O3D").size();
  while (folder.size() < wanted) {
    const std::size_t room = wanted - folder.size() - 1;
    folder.append("/").append(std::min<std::size_t>(room, 200), 'd');
  }
  fs::create_directories(folder);
  for (fs::path p = folder; p.string().size() > base.size(); p = p.parent_path()) {
    EXPECT_EQ(::chown(p.c_str(), Nobody, Nobody), 0);
  }
  return folder;
}

// Every case of the table saves as the unprivileged user into a file laid out by root. Today's
// refusals (a folder it may not write, a sticky folder, a dangling link, a long path) must be
// saves, and what the file was (its owner, its other names) must stay.
TEST(WriteFileSafely, SavesAsAnUnprivilegedUserWhereWritingInPlaceCould) {
  TTempFolder root;
  ASSERT_EQ(::chmod(root.Folder().c_str(), 0755), 0);
  const std::string base = root.Folder().string();
  const int reachable = AsNobody([&] { return ::access(base.c_str(), X_OK) == 0 ? 0 : 1; });
  ASSERT_NE(reachable, CouldNotDropPrivileges) << "could not become user " << Nobody;
  ASSERT_EQ(reachable, 0) << "user " << Nobody << " cannot reach " << base
                          << "; point TMPDIR at a folder all users may enter";
  struct Case {
    const char* Name;
    std::function<std::string()> Lay;  // returns the path to save to
    bool Saved;
    std::string Check;  // the file that must then hold the new content (or the old one)
    uid_t Owner;        // of Check afterwards
  };
  const std::vector<Case> cases = {
      {"folder not writable, file writable",
       [&] {
         MakeFolder(base + "/a", 0, 0755);
         return MakeFile(base + "/a/Objet.O3D", Nobody, 0644);
       },
       true, base + "/a/Objet.O3D", Nobody},
      {"sticky folder, file of another user",
       [&] {
         MakeFolder(base + "/b", 0, 01777);
         return MakeFile(base + "/b/Objet.O3D", OtherUser, 0666);
       },
       true, base + "/b/Objet.O3D", OtherUser},
      {"own folder, file of another user",
       [&] {
         MakeFolder(base + "/c", Nobody, 0755);
         return MakeFile(base + "/c/Objet.O3D", OtherUser, 0666);
       },
       true, base + "/c/Objet.O3D", OtherUser},
      {"dangling symbolic link",
       [&] {
         MakeFolder(base + "/d", Nobody, 0755);
         fs::create_symlink("Cible.O3D", base + "/d/Objet.O3D");
         return base + "/d/Objet.O3D";
       },
       true, base + "/d/Cible.O3D", Nobody},
      {"folder path at the path limit",
       [&] {
         const std::string folder = FolderAtThePathLimit(base + "/e");
         return MakeFile(folder + "/Objet.O3D", Nobody, 0644);
       },
       true, "", Nobody},
      {"read-only file",
       [&] {
         MakeFolder(base + "/f", Nobody, 0755);
         return MakeFile(base + "/f/Objet.O3D", Nobody, 0444);
       },
       false, base + "/f/Objet.O3D", Nobody},
  };
  auto scene = OnePointScene();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = c.Lay();
    const std::string check = c.Check.empty() ? path : c.Check;
    const int saved = AsNobody([&] { return SaveObjectFile(*scene, path).Saved ? 1 : 0; });
    ASSERT_NE(saved, CouldNotDropPrivileges) << "could not become user " << Nobody;
    EXPECT_EQ(saved, c.Saved ? 1 : 0);
    EXPECT_EQ(ReadBytes(check), c.Saved ? NewContent : OldContent);
    EXPECT_EQ(StatusOf(check).st_uid, c.Owner);
    const fs::path folder = fs::path(check).parent_path();
    for (const auto& entry : fs::directory_iterator(folder)) {
      EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
    }
  }
}

TEST(WriteFileSafely, WritesAFileWithSeveralNamesInPlace) {
  TTempFolder folder;
  const std::string path = folder.File("Objet.O3D");
  WriteBytes(path, OldContent);
  fs::create_hard_link(path, folder.File("Copie.O3D"));
  const TSafeWriteResult result = WriteFileSafely(path, Content(NewContent));
  EXPECT_EQ(result.Outcome, TSafeWriteOutcome::WrittenInPlace);
  EXPECT_EQ(ReadBytes(folder.File("Copie.O3D")), NewContent);
  EXPECT_EQ(StatusOf(path).st_nlink, 2u);
}

TEST(WriteFileSafely, ReplacesAFileOfAnotherUserKeepingItsOwnerGroupAndMode) {
  TTempFolder folder;
  const std::string path = MakeFile(folder.File("Objet.O3D"), Nobody, 0640);
  const TSafeWriteResult result = WriteFileSafely(path, Content(NewContent));
  EXPECT_EQ(result.Outcome, TSafeWriteOutcome::Replaced);
  EXPECT_EQ(ReadBytes(path), NewContent);
  const struct stat status = StatusOf(path);
  EXPECT_EQ(status.st_uid, Nobody);
  EXPECT_EQ(status.st_gid, Nobody);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST(WriteFileSafely, KeepsEveryExtendedAttribute) {
  TTempFolder folder;
  const std::string path = folder.File("Objet.O3D");
  WriteBytes(path, OldContent);
  const std::string value = "dessin 3D";
  if (::setxattr(path.c_str(), "user.lumivex.origine", value.data(), value.size(), 0) != 0) {
    GTEST_SKIP() << "this file system refuses user.* attributes: " << std::strerror(errno);
  }
  ASSERT_EQ(::setxattr(path.c_str(), "user.vide", "", 0, 0), 0);
  EXPECT_TRUE(WriteFileSafely(path, Content(NewContent)).Written());
  EXPECT_EQ(ReadBytes(path), NewContent);
  char read[64] = {};
  EXPECT_EQ(::getxattr(path.c_str(), "user.lumivex.origine", read, sizeof read),
            static_cast<ssize_t>(value.size()));
  EXPECT_EQ(std::string(read), value);
  EXPECT_EQ(::getxattr(path.c_str(), "user.vide", read, sizeof read), 0);
}

// Refuses one operation, as a file system or a missing privilege can.
class TRefusing : public TFileOperations {
 public:
  explicit TRefusing(std::string refused) : Refused(std::move(refused)) {}
  int ChangeOwner(int fd, uid_t owner, gid_t group) override {
    return Refuse("ChangeOwner") ? -1 : TFileOperations::ChangeOwner(fd, owner, group);
  }
  int ChangeMode(int fd, mode_t mode) override {
    return Refuse("ChangeMode") ? -1 : TFileOperations::ChangeMode(fd, mode);
  }
  ssize_t ListAttributes(const char* path, char* names, std::size_t size) override {
    return Refuse("ListAttributes") ? -1 : TFileOperations::ListAttributes(path, names, size);
  }
  int RenameAt(int folder, const char* from, const char* to) override {
    return Refuse("RenameAt") ? -1 : TFileOperations::RenameAt(folder, from, to);
  }

 private:
  bool Refuse(const char* operation) const {
    errno = EPERM;
    return Refused == operation;
  }
  std::string Refused;
};

TEST(WriteFileSafely, WritesInPlaceWhenTheReplacementCannotCarryTheFilesIdentity) {
  for (const char* refused : {"ChangeOwner", "ChangeMode", "ListAttributes", "RenameAt"}) {
    SCOPED_TRACE(refused);
    TTempFolder folder;
    const std::string path = MakeFile(folder.File("Objet.O3D"), Nobody, 0640);
    const ino_t inode = StatusOf(path).st_ino;
    TRefusing files(refused);
    const TSafeWriteResult result = WriteFileSafely(path, Content(NewContent), files);
    EXPECT_EQ(result.Outcome, TSafeWriteOutcome::WrittenInPlace);
    EXPECT_EQ(ReadBytes(path), NewContent);
    EXPECT_EQ(StatusOf(path).st_ino, inode);
    EXPECT_EQ(StatusOf(path).st_uid, Nobody);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Objet.O3D"});
  }
}

// A disk with room for the new content in place of the old but not beside it.
class TFullDisk : public TFileOperations {
 public:
  explicit TFullDisk(std::uint64_t free) : Free(free) {}
  int OpenAt(int folder, const char* name, int flags, mode_t mode) override {
    Temporary = TFileOperations::OpenAt(folder, name, flags, mode);
    return Temporary;
  }
  ssize_t Write(int fd, const void* data, std::size_t size) override {
    if (fd == Temporary) {
      errno = ENOSPC;
      return -1;
    }
    return TFileOperations::Write(fd, data, size);
  }
  int Close(int fd) override {
    if (fd == Temporary) Temporary = -1;
    return TFileOperations::Close(fd);
  }
  int FreeBytes(int, std::uint64_t& bytes) override {
    bytes = Free;
    return 0;
  }

 private:
  std::uint64_t Free;
  int Temporary = -1;
};

TEST(WriteFileSafely, WritesInPlaceAfterAFullDiskOnlyWhenTheNewContentFits) {
  const std::string longer = OldContent + OldContent;  // needs as much again as the old file
  struct Case {
    std::uint64_t Free;
    bool OldFileThere;
    TSafeWriteOutcome Expected;
  };
  const Case cases[] = {
      {OldContent.size(), true, TSafeWriteOutcome::WrittenInPlace},
      {OldContent.size() - 1, true, TSafeWriteOutcome::Failed},
      {1u << 30, false, TSafeWriteOutcome::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Free) + (c.OldFileThere ? " with" : " without") + " old file");
    TTempFolder folder;
    const std::string path = folder.File("Objet.O3D");
    if (c.OldFileThere) WriteBytes(path, OldContent);
    TFullDisk files(c.Free);
    const TSafeWriteResult result = WriteFileSafely(path, Content(longer), files);
    EXPECT_EQ(result.Outcome, c.Expected);
    if (c.Expected == TSafeWriteOutcome::Failed) {
      EXPECT_EQ(result.Error, ENOSPC);
    }
    const std::vector<std::string> onlyTarget{"Objet.O3D"};
    EXPECT_EQ(folder.Entries(), c.OldFileThere ? onlyTarget : std::vector<std::string>{});
    if (c.OldFileThere) {
      EXPECT_EQ(ReadBytes(path), c.Expected == TSafeWriteOutcome::Failed ? OldContent : longer);
    }
  }
}

TEST(WriteFileSafely, TakesAnAllocationFailureForAFailedSaveAndLeavesTheOldFile) {
  TTempFolder folder;
  const std::string path = folder.File("Objet.O3D");
  WriteBytes(path, OldContent);
  const TSafeWriteResult result = WriteFileSafely(path, [](TByteSink& sink) -> bool {
    if (!sink.Write("v 1")) return false;
    throw std::bad_alloc();
  });
  EXPECT_EQ(result.Outcome, TSafeWriteOutcome::Failed);
  EXPECT_EQ(result.Error, ENOMEM);
  EXPECT_EQ(ReadBytes(path), OldContent);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Objet.O3D"});
}

// Fails every call of one operation with a chosen errno, on every descriptor; a refused close
// still closes, as the system's does.
class TFailingStep : public TFileOperations {
 public:
  TFailingStep(std::string step, int error) : Step(std::move(step)), Error(error) {}
  int Open(const char* path, int flags, mode_t mode) override {
    return Fails("Open") ? -1 : TFileOperations::Open(path, flags, mode);
  }
  int OpenAt(int folder, const char* name, int flags, mode_t mode) override {
    return Fails("OpenAt") ? -1 : TFileOperations::OpenAt(folder, name, flags, mode);
  }
  ssize_t Write(int fd, const void* data, std::size_t size) override {
    return Fails("Write") ? -1 : TFileOperations::Write(fd, data, size);
  }
  int Sync(int fd) override { return Fails("Sync") ? -1 : TFileOperations::Sync(fd); }
  int Close(int fd) override {
    const int closed = TFileOperations::Close(fd);
    return Fails("Close") ? -1 : closed;
  }
  int LinkUnnamed(int fd, int folder, const char* name) override {
    return Fails("LinkUnnamed") ? -1 : TFileOperations::LinkUnnamed(fd, folder, name);
  }
  int RenameAt(int folder, const char* from, const char* to) override {
    return Fails("RenameAt") ? -1 : TFileOperations::RenameAt(folder, from, to);
  }

 private:
  bool Fails(const char* step) const {
    if (Step != step) return false;
    errno = Error;
    return true;
  }
  std::string Step;
  int Error;
};

// The message of a failed save says why: whichever step fails, on either road, the result holds
// that step's errno. A step the writer can do without (naming an unnamed file, a temporary file
// beside an existing one) fails no save and leaves no error.
TEST(WriteFileSafely, KeepsTheErrnoOfTheStepThatFailed) {
  enum class TOld { None, OneName, TwoNames };  // two names: the file is written in place
  struct Case {
    const char* Step;
    int Error;
    TOld Old;
    TSafeWriteOutcome Outcome;
    int Expected;
  };
  constexpr auto Failed = TSafeWriteOutcome::Failed;
  const Case cases[] = {
      {"Write", EIO, TOld::None, Failed, EIO},
      {"Write", EFBIG, TOld::None, Failed, EFBIG},
      {"Write", EDQUOT, TOld::None, Failed, EDQUOT},
      {"Write", ENOSPC, TOld::OneName, Failed, ENOSPC},  // and again in place
      {"Write", EIO, TOld::TwoNames, Failed, EIO},
      {"Sync", EIO, TOld::None, Failed, EIO},
      {"Sync", EIO, TOld::TwoNames, Failed, EIO},
      {"Close", EIO, TOld::None, Failed, EIO},
      {"Close", EIO, TOld::TwoNames, Failed, EIO},
      {"Open", ENOENT, TOld::None, Failed, ENOENT},  // the folder itself
      {"Open", EACCES, TOld::TwoNames, Failed, EACCES},
      {"OpenAt", EACCES, TOld::None, Failed, EACCES},
      {"OpenAt", EROFS, TOld::OneName, TSafeWriteOutcome::WrittenInPlace, 0},
      {"RenameAt", EROFS, TOld::None, Failed, EROFS},
      {"LinkUnnamed", EIO, TOld::None, TSafeWriteOutcome::Replaced, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Step) + " " + std::strerror(c.Error) + ", old file with " +
                 std::to_string(static_cast<int>(c.Old)) + " names");
    TTempFolder folder;
    const std::string path = folder.File("Objet.O3D");
    if (c.Old != TOld::None) WriteBytes(path, OldContent);
    if (c.Old == TOld::TwoNames) fs::create_hard_link(path, folder.File("Copie.O3D"));
    TFailingStep files(c.Step, c.Error);
    const TSafeWriteResult result = WriteFileSafely(path, Content(NewContent), files);
    EXPECT_EQ(result.Outcome, c.Outcome);
    EXPECT_EQ(result.Error, c.Expected) << std::strerror(result.Error);
    for (const std::string& entry : folder.Entries()) {
      EXPECT_EQ(entry.find(".tmp-"), std::string::npos) << entry;
    }
  }
}

// Takes away, as some systems do, either the unnamed temporary file (no O_TMPFILE) or the naming
// of one (no /proc), and records every name a temporary file is given.
enum class TRoad { AsTheSystemAllows, NoUnnamedFile, NoNamingOfUnnamed };

class TTemporaryNames : public TFileOperations {
 public:
  explicit TTemporaryNames(TRoad road) : Road(road) {}
  int OpenAt(int folder, const char* name, int flags, mode_t mode) override {
    if ((flags & O_TMPFILE) != O_TMPFILE) {
      Names.emplace_back(name);
    } else if (Road == TRoad::NoUnnamedFile) {
      errno = EOPNOTSUPP;
      return -1;
    }
    return TFileOperations::OpenAt(folder, name, flags, mode);
  }
  int LinkUnnamed(int fd, int folder, const char* name) override {
    if (Road == TRoad::NoNamingOfUnnamed) {
      errno = ENOENT;
      return -1;
    }
    Names.emplace_back(name);
    return TFileOperations::LinkUnnamed(fd, folder, name);
  }

  std::vector<std::string> Names;

 private:
  TRoad Road;
};

bool IsUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// A name that fills NAME_MAX, or nearly, leaves no room for ".tmp-XXXXXX" after it: the temporary
// name takes as much of the target's name as fits, cut between whole characters, and keeps its
// tail. New and existing targets are both replaced through it, on every road, and nothing is left
// beside the target.
TEST(WriteFileSafely, ReplacesATargetWhoseNameLeavesNoRoomForTheTemporaryTail) {
  constexpr std::size_t TailSize = std::string_view(".tmp-XXXXXX").size();
  std::string accented = "a";
  while (accented.size() < NAME_MAX) accented += "\xC3\xA9";  // "é", two bytes
  struct Case {
    const char* Name;
    std::string Target;
    std::size_t Kept;  // bytes of the target's name at the head of the temporary name
  };
  const Case cases[] = {
      {"short", "Objet.O3D", 9},
      {"244 bytes, the longest with room", std::string(240, 'n') + ".O3D", 244},
      {"245 bytes", std::string(241, 'n') + ".O3D", NAME_MAX - TailSize},
      {"250 bytes", std::string(246, 'n') + ".O3D", NAME_MAX - TailSize},
      {"255 bytes", std::string(251, 'n') + ".O3D", NAME_MAX - TailSize},
      {"255 bytes of two-byte characters", accented, NAME_MAX - TailSize - 1},
  };
  for (const Case& c : cases) {
    for (const TRoad road :
         {TRoad::AsTheSystemAllows, TRoad::NoUnnamedFile, TRoad::NoNamingOfUnnamed}) {
      for (const bool existing : {false, true}) {
        SCOPED_TRACE(std::string(c.Name) + ", road " + std::to_string(static_cast<int>(road)) +
                     (existing ? ", replacing a file" : ", a new file"));
        TTempFolder folder;
        const std::string path = folder.File(c.Target);
        if (existing) WriteBytes(path, OldContent);
        TTemporaryNames files(road);
        const TSafeWriteResult result = WriteFileSafely(path, Content(NewContent), files);
        EXPECT_EQ(result.Outcome, TSafeWriteOutcome::Replaced) << std::strerror(result.Error);
        EXPECT_EQ(ReadBytes(path), NewContent);
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{c.Target});
        EXPECT_FALSE(files.Names.empty()) << "no temporary file";
        for (const std::string& name : files.Names) {
          EXPECT_LE(name.size(), std::size_t{NAME_MAX}) << name;
          if (name.size() != c.Kept + TailSize) {
            ADD_FAILURE() << "a temporary name of " << name.size() << " bytes: " << name;
            continue;
          }
          EXPECT_EQ(name.substr(0, c.Kept), c.Target.substr(0, c.Kept));
          EXPECT_FALSE(c.Kept < c.Target.size() && IsUtf8Continuation(c.Target[c.Kept]))
              << "cut inside a character";
          EXPECT_EQ(name.substr(c.Kept, 5), ".tmp-");
          EXPECT_EQ(name.find_first_not_of("0123456789abcdef", c.Kept + 5), std::string::npos)
              << name.substr(c.Kept);
        }
      }
    }
  }
}

// Targets that are never written, each with its reason; and content that gives up by itself,
// which no call refused.
TEST(WriteFileSafely, SaysWhyATargetIsNotWritten) {
  TTempFolder folder;
  WriteBytes(folder.File("Fichier"), OldContent);
  fs::create_directory(folder.File("Dossier"));
  struct Case {
    const char* Name;
    std::string Path;
    int Error;
  };
  const Case cases[] = {
      {"a folder", folder.File("Dossier"), EISDIR},
      {"a device, which is no folder", "/dev/full", EINVAL},
      {"a missing folder", folder.File("Absent/Objet.O3D"), ENOENT},
      {"a file taken for a folder", folder.File("Fichier/Objet.O3D"), ENOTDIR},
      {"the empty path", "", ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const TSafeWriteResult result = WriteFileSafely(c.Path, Content(NewContent));
    EXPECT_EQ(result.Outcome, TSafeWriteOutcome::Failed);
    EXPECT_EQ(result.Error, c.Error) << std::strerror(result.Error);
  }
  const TSafeWriteResult gaveUp =
      WriteFileSafely(folder.File("Objet.O3D"), [](TByteSink&) { return false; });
  EXPECT_EQ(gaveUp.Outcome, TSafeWriteOutcome::Failed);
  EXPECT_EQ(gaveUp.Error, 0) << std::strerror(gaveUp.Error);
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"Dossier", "Fichier"}));
}

// Holds the temporary file's sync for a long time, after telling the test through a pipe; with
// `unnamed` false it makes the file system refuse unnamed files.
class TSlowSync : public TFileOperations {
 public:
  TSlowSync(int told, bool unnamed) : Told(told), Unnamed(unnamed) {}
  int OpenAt(int folder, const char* name, int flags, mode_t mode) override {
    if ((flags & O_TMPFILE) == O_TMPFILE && !Unnamed) {
      errno = EOPNOTSUPP;
      return -1;
    }
    return TFileOperations::OpenAt(folder, name, flags, mode);
  }
  int Sync(int fd) override {
    if (!Slowed) {
      Slowed = true;
      const char mark = 's';
      (void)!::write(Told, &mark, 1);
      timespec wait{30, 0};
      while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
      }
    }
    return TFileOperations::Sync(fd);
  }

 private:
  int Told;
  bool Unnamed;
  bool Slowed = false;
};

bool UnnamedFilesWork(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// A save is ended by each termination signal while its temporary file is being synced: the
// process ends by that signal and leaves only the old file, untouched. Unnamed, the temporary
// file has no name to leave at that point; named, the handler removes it.
TEST(WriteFileSafely, LeavesNoTemporaryFileWhenASignalEndsTheSave) {
  auto scene = OnePointScene();
  for (const bool unnamed : {true, false}) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
      SCOPED_TRACE(std::string(unnamed ? "unnamed" : "named") + ", signal " +
                   std::to_string(signal));
      TTempFolder folder;
      if (unnamed && !UnnamedFilesWork(folder.Folder().string())) {
        GTEST_SKIP() << "this file system has no unnamed temporary files (O_TMPFILE)";
      }
      const std::string path = folder.File("Objet.O3D");
      WriteBytes(path, OldContent);
      int pipe[2];
      ASSERT_EQ(::pipe(pipe), 0);
      const pid_t child = ::fork();
      if (child == 0) {
        ::close(pipe[0]);
        // As a program started from a terminal: whatever this test process inherited.
        for (const int s : {SIGTERM, SIGINT, SIGHUP}) ::signal(s, SIG_DFL);
        RemoveTemporaryFileOnTermination();
        TSlowSync files(pipe[1], unnamed);
        ::_exit(SaveObjectFile(*scene, path, files).Saved ? 0 : 1);
      }
      ::close(pipe[1]);
      char mark = 0;
      const bool syncing = ::read(pipe[0], &mark, 1) == 1;
      ::close(pipe[0]);
      const std::vector<std::string> during = folder.Entries();
      ::kill(child, signal);
      int status = 0;
      ::waitpid(child, &status, 0);
      ASSERT_TRUE(syncing) << "the save never reached its sync";
      EXPECT_EQ(during.size(), unnamed ? 1u : 2u) << "entries while syncing";
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
      EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Objet.O3D"});
      EXPECT_EQ(ReadBytes(path), OldContent);
    }
  }
}

TEST(RemoveTemporaryFileOnTermination, LeavesAnIgnoredSignalIgnored) {
  const int status = InChild([] {
    ::signal(SIGHUP, SIG_IGN);
    RemoveTemporaryFileOnTermination();
    ::raise(SIGHUP);
    return 7;
  });
  EXPECT_EQ(status, 7);
}

}  // namespace
}  // namespace lumivex
