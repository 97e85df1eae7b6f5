// Loading an object file by path: what each outcome leaves in the scene.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>

#include "objfile/reader.h"
#include "tests/support/address_space.h"
#include "tests/support/failing_reads.h"
#include "tests/support/temp_folder.h"

namespace lumivex {
namespace {

using lumivex::test_support::AddressSpaceInUse;

using test_support::FailingReads;
using test_support::TTempFolder;
using test_support::WriteBytes;

// A scene that holds a shape of its own, so that any change to it shows.
std::unique_ptr<TScene> SceneWithAShape() {
  auto scene = std::make_unique<TScene>();
  scene->PointCount = 3;
  scene->Points[0] = {1, 2, 3, 10};
  scene->Points[1] = {4, 5, 6, 11};
  scene->Points[2] = {7, 8, 9, 12};
  scene->Zoom = 30;
  return scene;
}

// A failed open sets the count to 0 and the zoom to 1, so these two values tell an untouched scene
// from an emptied one.
void ExpectTheShapeUnchanged(const TScene& scene) {
  EXPECT_EQ(scene.PointCount, 3u);
  EXPECT_EQ(scene.Zoom, 30);
  EXPECT_EQ(scene.Points[2].Z, 9);
  EXPECT_EQ(scene.Points[2].Hue, 12);
}

TEST(LoadObjectFile, LeavesTheSceneAloneWhenNoFileIsThere) {
  TTempFolder folder;
  // Linux lets a directory be opened for reading, so a successful open does not prove that a file
  // is there. A directory must end as Missing too.
  std::filesystem::create_directory(folder.File("Dossier.O3D"));
  for (const char* name : {"Maya.O3D", "Dossier.O3D"}) {
    auto scene = SceneWithAShape();
    bool opened = false;
    const TLoadResult result =
        LoadObjectFile(*scene, folder.File(name), 250, [&](const std::string& path) {
          opened = true;
          return OpenForReading(path);
        });
    EXPECT_EQ(result.Outcome, TLoadOutcome::Missing) << name;
    EXPECT_TRUE(opened) << name;  // the open itself says that no file is there
    ExpectTheShapeUnchanged(*scene);
  }
}

TEST(LoadObjectFile, EmptiesTheTableAndSetsZoom1WhenTheFileCannotBeOpened) {
  TTempFolder folder;
  const std::string path = folder.File("C3PO.O3D");
  WriteBytes(path, "v 1 2 3\n");
  auto scene = SceneWithAShape();
  std::string askedFor;
  // Fails the way open() does, with -1 and the reason in errno. The file does exist, so the
  // outcome is NotOpened and not Missing, and unlike Missing it empties the scene.
  const TLoadResult result = LoadObjectFile(*scene, path, 11, [&](const std::string& p) {
    askedFor = p;
    errno = EACCES;
    return -1;
  });
  EXPECT_EQ(result.Outcome, TLoadOutcome::NotOpened);
  EXPECT_EQ(result.Error, EACCES);
  EXPECT_EQ(askedFor, path);
  EXPECT_EQ(scene->PointCount, 0u);
  EXPECT_EQ(scene->Zoom, 1.0);

  // Nothing of the failure stays behind: the next load opens the file afresh.
  const TLoadResult next = LoadObjectFile(*scene, path, 11);
  EXPECT_EQ(next.Outcome, TLoadOutcome::Loaded);
  EXPECT_EQ(scene->PointCount, 1u);
}

TEST(LoadObjectFile, ReadsThePointsAndSetsTheModelZoom) {
  TTempFolder folder;
  const std::string path = folder.File("Maya.O3D");
  // Mixes line ends, and the last line has none. The comment and the f line give no point.
  WriteBytes(path, "# head\r\nv 1 2 3\r\nvn 0 0 1\r\nf 1 2 3\r\nv -4.5 .5 6.");
  auto scene = SceneWithAShape();
  const TLoadResult result = LoadObjectFile(*scene, path, 250);
  EXPECT_EQ(result.Outcome, TLoadOutcome::Loaded);
  // The vn line counts as a vertex line and becomes point 1, (0, 0, 1), which is why there are
  // three and not two.
  EXPECT_EQ(result.VertexLines, 3u);
  EXPECT_FALSE(result.TooManyVertices());
  EXPECT_EQ(scene->Zoom, 250);
  ASSERT_EQ(scene->PointCount, 3u);
  EXPECT_EQ(scene->Points[1].Z, 1);
  EXPECT_EQ(scene->Points[2].X, -4.5);
  EXPECT_EQ(scene->Points[2].Z, 6);
  EXPECT_EQ(scene->Points[2].Hue, 2);
}

// The model buttons keep their first MaxPoints vertex lines in tables of MaxPoints entries,
// whatever table an opened file left; a model that is not there leaves the opened file shown.
TEST(LoadObjectFile, ReadsIntoTablesOfMaxPointsAfterAnOpenedFilesOfAnySize) {
  TTempFolder folder;
  const std::string path = folder.File("Maya.O3D");
  std::string text;
  // Each x is the number of its line, so the last point kept tells which lines were read.
  for (std::uint32_t i = 0; i < MaxPoints + 10; ++i) text += "v " + std::to_string(i) + " 0 0\n";
  WriteBytes(path, text);
  // One table shorter than MaxPoints and one longer, so the load has to grow the first and shrink
  // the second.
  for (const std::size_t size : {std::size_t{3}, std::size_t{MaxPoints} * 2}) {
    SCOPED_TRACE(size);
    auto scene = std::make_unique<TScene>();
    scene->Points.assign(size, TPoint3D{1, 2, 3, 4});
    scene->ScreenPoints.assign(size, TScreenPoint{});
    // Left empty so that the load must size this table as well, whatever length the other two
    // have.
    scene->Intensities.clear();
    scene->PointCount = 3;

    // The tables may be resized only once a file is known to be there; otherwise the opened file's
    // points would be lost for nothing.
    EXPECT_EQ(LoadObjectFile(*scene, folder.File("absent.O3D"), 250).Outcome,
              TLoadOutcome::Missing);
    EXPECT_EQ(scene->Points.size(), size);
    EXPECT_EQ(scene->Points[2].Z, 3.0);

    const TLoadResult result = LoadObjectFile(*scene, path, 250);
    EXPECT_EQ(result.Outcome, TLoadOutcome::Loaded);
    EXPECT_TRUE(result.TooManyVertices());
    EXPECT_EQ(scene->Points.size(), MaxPoints);
    EXPECT_EQ(scene->ScreenPoints.size(), MaxPoints);
    EXPECT_EQ(scene->Intensities.size(), MaxPoints);
    ASSERT_EQ(scene->PointCount, MaxPoints);
    // The first MaxPoints lines are kept and the ten after them dropped.
    EXPECT_EQ(scene->Points[MaxPoints - 1].X, double(MaxPoints - 1));
  }
}

TEST(LoadObjectFile, LoadsAnEmptyFileAsAnEmptyTable) {
  TTempFolder folder;
  const std::string path = folder.File("Maya.O3D");
  WriteBytes(path, "");
  auto scene = SceneWithAShape();
  const TLoadResult result = LoadObjectFile(*scene, path, 250);
  // An empty file is a successful load: it gets the model's zoom of 250, where a failed open would
  // leave 1.
  EXPECT_EQ(result.Outcome, TLoadOutcome::Loaded);
  EXPECT_EQ(result.VertexLines, 0u);
  EXPECT_EQ(scene->PointCount, 0u);
  EXPECT_EQ(scene->Zoom, 250);
}

TEST(LoadObjectFile, WarnsOnlyPastMaxPointsVertexLines) {
  TTempFolder folder;
  const std::string path = folder.File("C3PO.O3D");
  std::string text;
  for (std::uint32_t i = 0; i < MaxPoints; ++i) text += "v 1 2 3\r\n";
  // Exactly MaxPoints lines must give no warning, and one more must.
  for (const std::uint64_t extra : {0, 1}) {
    WriteBytes(path, text + std::string(extra ? "v 9 9 9\r\n" : ""));
    auto scene = std::make_unique<TScene>();
    const TLoadResult result = LoadObjectFile(*scene, path, 11);
    // Lines past the table's end are still counted though not stored, and the warning rests on
    // that count.
    EXPECT_EQ(result.VertexLines, MaxPoints + extra);
    EXPECT_EQ(result.TooManyVertices(), extra == 1);
    EXPECT_EQ(scene->PointCount, MaxPoints);
    // The extra line holds 9s, so an x of 1 shows that it did not replace the last point.
    EXPECT_EQ(scene->Points[MaxPoints - 1].X, 1);
  }
}

TEST(LoadObjectFile, KeepsTheWholeLinesBeforeADeviceFailureAndSetsTheModelZoom) {
  TTempFolder folder;
  const std::string path = folder.File("Maya.O3D");
  WriteBytes(path, "v 1 2 3\nv 4 5 6\nv 7 8 9\n");
  auto scene = SceneWithAShape();
  // Each line takes 8 bytes, so a failure at byte 19 falls inside the third line, bytes 16 to 23.
  // The two lines before it are complete and stay; the started one gives no point.
  const TLoadResult result = LoadObjectFile(*scene, path, 250, OpenForReading, FailingReads(19));
  EXPECT_EQ(result.Outcome, TLoadOutcome::CutShort);
  EXPECT_EQ(result.VertexLines, 2u);
  EXPECT_EQ(scene->PointCount, 2u);
  EXPECT_EQ(scene->Points[1].Z, 6);
  EXPECT_EQ(scene->Zoom, 250);
}

// Memory running short, while opening or while reading, is a file that could not be opened:
// nothing a file holds may end the program.
TEST(LoadObjectFile, TakesAnAllocationFailureForAFileThatCouldNotBeOpened) {
  TTempFolder folder;
  const std::string path = folder.File("C3PO.O3D");
  WriteBytes(path, "v 1 2 3\nv 4 5 6\n");
  // The first row throws while opening, the second while reading. Both must empty the table and
  // set the zoom to 1, whereas a device failure keeps the lines already read.
  const struct {
    TFileOpener Open;
    TFileReader Read;
  } seams[] = {
      {[](const std::string&) -> int { throw std::bad_alloc(); }, ReadFileAt},
      {OpenForReading, FailingReads(8, 8, [] { throw std::bad_alloc(); })},
  };
  for (const auto& seam : seams) {
    auto scene = SceneWithAShape();
    const TLoadResult result = LoadObjectFile(*scene, path, 11, seam.Open, seam.Read);
    EXPECT_EQ(result.Outcome, TLoadOutcome::NotOpened);
    // No system call failed here, so this code has to come from the exception itself and not from
    // errno.
    EXPECT_EQ(result.Error, ENOMEM);
    EXPECT_EQ(scene->PointCount, 0u);
    EXPECT_EQ(scene->Zoom, 1.0);
  }
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines this macro, while Clang answers through __has_feature. That query sits in an #if of
// its own because a compiler without __has_feature could not parse it in a shared condition.
constexpr bool UnderSanitizers = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool UnderSanitizers = true;
#else
constexpr bool UnderSanitizers = false;
#endif
#else
constexpr bool UnderSanitizers = false;
#endif

// A vertex line followed by a gigabyte of NUL bytes (a sparse file), loaded by a process whose
// address space may grow by only 256 MB: the load reads its point, nothing ends the process.
TEST(LoadObjectFile, ReadsAGigabyteLineUnderAnAddressSpaceLimit) {
  if (UnderSanitizers) {
    GTEST_SKIP() << "the sanitizers reserve their shadow memory at start, so no address-space "
                    "limit can be set under them; the plain build runs this case";
  }
  TTempFolder folder;
  const std::string path = folder.File("Maya.O3D");
  WriteBytes(path, "v 1 2 3 ");
  // The added bytes read as NUL and hold no line end, so everything is one line. A reader that
  // stored whole lines would need a gigabyte for it.
  std::filesystem::resize_file(path, 8 + (std::uint64_t{1} << 30));
  // Made before the measurement, so that its tables count as space in use and do not eat into the
  // 256 MB.
  auto scene = std::make_unique<TScene>();
  const std::uint64_t inUse = AddressSpaceInUse();
  ASSERT_GT(inUse, 0u);
  // The limit is set in a child process, as it would otherwise hold for the tests that follow.
  const pid_t child = ::fork();
  if (child == 0) {
    const rlim_t limit = inUse + (rlim_t{256} << 20);
    const rlimit space{limit, limit};
    // A code of its own tells a limit that could not be set from a load with a wrong result, which
    // exits with 1. _exit skips the destructors and exit handlers, which are the parent's to run.
    if (::setrlimit(RLIMIT_AS, &space) != 0) ::_exit(3);
    const TLoadResult result = LoadObjectFile(*scene, path, 250);
    const bool read = result.Outcome == TLoadOutcome::Loaded && scene->PointCount == 1 &&
                      scene->Points[0].X == 1 && scene->Points[0].Z == 3;
    ::_exit(read ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // An uncaught std::bad_alloc would abort the child, which shows here as a signal and not as an
  // exit code.
  ASSERT_TRUE(WIFEXITED(status)) << "the load ended the process by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace lumivex
