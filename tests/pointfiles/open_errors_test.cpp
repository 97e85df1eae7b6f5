// Why a file could not be read, as both readings of an object file say it: the model buttons'
// load (LoadObjectFile) and the opening of a ".o3d" (ReadPointFile). Each keeps the errno of the
// call that failed, and each names a path where no file is (ENOENT, ENOTDIR) or a directory its
// own way.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "objfile/reader.h"
#include "pointfiles/point_files.h"
#include "tests/support/failing_reads.h"
#include "tests/support/temp_folder.h"

namespace lumivex {
namespace {

using test_support::FailingReads;
using test_support::TTempFolder;
using test_support::WriteBytes;

const std::string Content = "v 1 2 3\nv 4 5 6\n";

TFileOpener FailingOpen(int error) {
  return [error](const std::string&) {
    errno = error;
    return -1;
  };
}

// A scene with a shape of its own, so that any change to it shows.
std::unique_ptr<TScene> SceneWithAShape() {
  auto scene = std::make_unique<TScene>();
  scene->PointCount = 3;
  scene->Points[2] = {7, 8, 9, 12};
  scene->Zoom = 30;
  return scene;
}

struct TErrorCase {
  const char* What;
  // Makes what the path names in `folder` and returns the path.
  std::string (*Make)(const TTempFolder& folder);
  TFileOpener Open;
  TFileReader Read;
  TLoadOutcome Load;
  std::uint32_t LoadedPoints;  // the table after the load: 3 is the scene left as it was
  TOpenOutcome Opening;
  int Error;
};

std::string RegularFile(const TTempFolder& folder) {
  const std::string path = folder.File("Maya.o3d");
  WriteBytes(path, Content);
  return path;
}

std::string NoFile(const TTempFolder& folder) { return folder.File("Maya.o3d"); }

std::string UnderARegularFile(const TTempFolder& folder) {
  WriteBytes(folder.File("models"), Content);
  return folder.File("models/Maya.o3d");
}

std::string Directory(const TTempFolder& folder) {
  std::filesystem::create_directory(folder.File("Maya.o3d"));
  return folder.File("Maya.o3d");
}

std::string Unreadable(const TTempFolder& folder) {
  const std::string path = RegularFile(folder);
  std::filesystem::permissions(path, std::filesystem::perms::none);
  return path;
}

// Root reads any file whatever its mode: there, the opener refuses as the system would.
TErrorCase NoPermission() {
  const bool root = ::geteuid() == 0;
  return {"no permission",
          root ? RegularFile : Unreadable,
          root ? FailingOpen(EACCES) : TFileOpener(OpenForReading),
          ReadFileAt,
          TLoadOutcome::NotOpened,
          0,
          TOpenOutcome::CannotOpen,
          EACCES};
}

std::vector<TErrorCase> Cases() {
  constexpr TLoadOutcome Missing = TLoadOutcome::Missing, NotOpened = TLoadOutcome::NotOpened,
                         CutShort = TLoadOutcome::CutShort;
  constexpr TOpenOutcome CannotOpen = TOpenOutcome::CannotOpen,
                         CannotRead = TOpenOutcome::CannotRead,
                         NotRegularFile = TOpenOutcome::NotRegularFile;
  return {
      {"no such file", NoFile, OpenForReading, ReadFileAt, Missing, 3, CannotOpen, ENOENT},
      {"a regular file where a folder should be", UnderARegularFile, OpenForReading, ReadFileAt,
       Missing, 3, CannotOpen, ENOTDIR},
      {"a directory, found by fstat", Directory, OpenForReading, ReadFileAt, Missing, 3,
       NotRegularFile, 0},
      {"a directory, refused by the open", RegularFile, FailingOpen(EISDIR), ReadFileAt, Missing, 3,
       NotRegularFile, EISDIR},
      NoPermission(),
      {"too many open files", RegularFile, FailingOpen(EMFILE), ReadFileAt, NotOpened, 0,
       CannotOpen, EMFILE},
      {"a read that fails", RegularFile, OpenForReading, FailingReads(8), CutShort, 1, CannotRead,
       EIO},
      {"a file read whole", RegularFile, OpenForReading, ReadFileAt, TLoadOutcome::Loaded, 2,
       TOpenOutcome::Loaded, 0},
  };
}

TEST(ReadErrors, BothReadingsKeepTheErrnoOfTheCallThatFailed) {
  for (const TErrorCase& c : Cases()) {
    SCOPED_TRACE(c.What);
    TTempFolder folder;
    const std::string path = c.Make(folder);

    auto scene = SceneWithAShape();
    const TLoadResult load = LoadObjectFile(*scene, path, 250, c.Open, c.Read);
    EXPECT_EQ(load.Outcome, c.Load);
    EXPECT_EQ(load.Error, c.Error);
    EXPECT_EQ(scene->PointCount, c.LoadedPoints);
    const bool untouched = c.Load == TLoadOutcome::Missing;
    const bool read = c.Load == TLoadOutcome::Loaded || c.Load == TLoadOutcome::CutShort;
    EXPECT_EQ(scene->Zoom, untouched ? 30 : read ? 250 : 1);

    std::vector<TPoint3D> table(MaxPoints);
    TOpenControl control;
    control.Calls = {c.Open, c.Read};
    const TOpenResult opening = ReadPointFile(path, table, control);
    EXPECT_EQ(opening.Outcome, c.Opening);
    EXPECT_EQ(opening.Error, c.Error);
  }
}

}  // namespace
}  // namespace lumivex
