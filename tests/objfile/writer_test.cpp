// Saving the table: the exact text, reading it back, and a failed save that changes nothing.
#include "objfile/writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "objfile/reader.h"
#include "tests/support/french_locale.h"
#include "tests/support/temp_folder.h"

namespace lumivex {
namespace {

using test_support::ReadBytes;
using test_support::TFrenchLocale;
using test_support::TTempFolder;
using test_support::WriteBytes;

// Checks the writer at three levels: the text of one line, the bytes of a saved file, and what
// remains on disk when a save fails. Scenes are built in memory, saved into a fresh folder per
// test, then compared as raw bytes or loaded again through the reader. Several tests also list the
// folder, so a helper file left behind by a save would show up. The half-way failure is produced
// in a child process, whose file size limit cannot affect the other tests.
const std::string OldContent = "v 9.000000 9.000000 9.000000\r\nold text that must survive\r\n";

std::unique_ptr<TScene> SceneOf(std::initializer_list<TPoint3D> points) {
  auto scene = std::make_unique<TScene>();
  for (const TPoint3D& point : points) scene->Points[scene->PointCount++] = point;
  return scene;
}

// Many points with long lines, so that a save writes several blocks.
std::unique_ptr<TScene> FullScene() {
  // The shortest line is that of point 0, "v 0.000000 -1000000.000000 1.000000" with CR LF, which
  // is 37 bytes. SaveUnderFileSizeLimit relies on this bulk to run into its limit.
  auto scene = std::make_unique<TScene>();
  scene->PointCount = MaxPoints;
  for (std::uint32_t i = 0; i < MaxPoints; ++i) {
    scene->Points[i] = {i * 1.25, -1e6 - i, 1.0 / (i + 1), 0};
  }
  return scene;
}

TEST(FormatVertexLine, WritesSixDecimalsAndCrLf) {
  EXPECT_EQ(FormatVertexLine({1, -2.5, 0, 7}), "v 1.000000 -2.500000 0.000000\r\n");
  // The seventh decimal rounds the sixth up, 0.1234567 to 0.123457. The fourth member, the hue,
  // leaves no trace in the text: the 7 above does not appear.
  EXPECT_EQ(FormatVertexLine({0.1234567, 1234567, -0.25, 0}),
            "v 0.123457 1234567.000000 -0.250000\r\n");
}

TEST(FormatVertexLine, GivesTheTextOfFormatFixedForEveryValue) {
  // The list mixes both zeros, values at or near a half of the sixth decimal, numbers with
  // hundreds of digits before the point, and values that are not finite.
  const double values[] = {0.0,
                           -0.0,
                           0.0000005,
                           0.0000015,
                           -0.0000004,
                           2.5e-7,
                           1e-300,
                           0.1234565,
                           -123456.7890125,
                           1e15 + 0.5,
                           1e300,
                           -std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  for (const double value : values) {
    // Each value is tried in both signs and tripled. Tripling the largest double overflows, so an
    // infinity is also reached by arithmetic.
    const TPoint3D point{value, -value, value * 3, 0};
    EXPECT_EQ(FormatVertexLine(point), "v " + FormatFixed(point.X, 6) + " " +
                                           FormatFixed(point.Y, 6) + " " + FormatFixed(point.Z, 6) +
                                           "\r\n")
        << value;
  }
}

TEST(SaveObjectFile, WritesOneLinePerPointInUseAndNothingElse) {
  TTempFolder folder;
  const std::string path = folder.File("Objet.O3D");
  auto scene = SceneOf({{1, -2.5, 0, 0}, {0.1234567, 1234567, 3, 360}});
  scene->Points[2] = {5, 5, 5, 0};  // beyond PointCount: not part of the shape
  const TSaveResult result = SaveObjectFile(*scene, path);
  EXPECT_TRUE(result.Saved);
  EXPECT_EQ(result.LinesWritten, 2u);
  EXPECT_EQ(ReadBytes(path),
            "v 1.000000 -2.500000 0.000000\r\nv 0.123457 1234567.000000 3.000000\r\n");
  // The target must be the only entry: a temporary file left by the save would fail here.
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Objet.O3D"});
}

TEST(SaveObjectFile, WritesEveryPointOfAFullTableAsFormatVertexLineDoes) {
  TTempFolder folder;
  const std::string path = folder.File("Objet.O3D");
  auto scene = FullScene();
  const TSaveResult result = SaveObjectFile(*scene, path);
  EXPECT_TRUE(result.Saved);
  EXPECT_EQ(result.LinesWritten, MaxPoints);
  std::string expected;
  for (std::uint32_t i = 0; i < MaxPoints; ++i) expected += FormatVertexLine(scene->Points[i]);
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing both long texts in full.
  EXPECT_TRUE(ReadBytes(path) == expected);
}

TEST(SaveObjectFile, ReadsBackAsTheSixDecimalValues) {
  TTempFolder folder;
  const std::string path = folder.File("Objet.O3D");
  auto saved = SceneOf({{0.1234567, -2.5, 1234567, 0}, {-0.0000004, 1e-7, -987.6543215, 0}});
  ASSERT_TRUE(SaveObjectFile(*saved, path).Saved);
  auto loaded = std::make_unique<TScene>();
  ASSERT_EQ(LoadObjectFile(*loaded, path, 11).VertexLines, 2u);
  // The file holds rounded text, so the loaded values differ from the saved ones: -0.0000004 is
  // written as -0.000000 and 1e-7 as 0.000000. EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign
  // of zero is not tested here.
  const double expected[2][3] = {{0.123457, -2.5, 1234567}, {-0.0, 0.0, -987.654322}};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(loaded->Points[i].X, expected[i][0]) << i;
    EXPECT_EQ(loaded->Points[i].Y, expected[i][1]) << i;
    EXPECT_EQ(loaded->Points[i].Z, expected[i][2]) << i;
  }
}

TEST(SaveObjectFile, WritesAndReadsPointsWhateverTheUsersLocale) {
  TTempFolder folder;
  const std::string path = folder.File("Objet.O3D");
  bool saveOk = false;
  std::string text;
  auto loaded = std::make_unique<TScene>();
  TLoadResult result;
  {
    // French writes a decimal comma. A file with "1234,500000" would come back as the two numbers
    // 1234 and 500000, because the reader ends a token at a comma. Both the save and the load run
    // inside this block, and the checks wait until it has closed.
    const TFrenchLocale french;
    RecordProperty("c_locale", french.Description());
    saveOk = SaveObjectFile(*SceneOf({{1234.5, -2.25, 0.5, 0}}), path).Saved;
    text = ReadBytes(path);
    result = LoadObjectFile(*loaded, path, 11);
  }
  EXPECT_TRUE(saveOk);
  EXPECT_EQ(text, "v 1234.500000 -2.250000 0.500000\r\n");
  ASSERT_EQ(result.VertexLines, 1u);
  EXPECT_EQ(loaded->Points[0].X, 1234.5);
  EXPECT_EQ(loaded->Points[0].Y, -2.25);
  EXPECT_EQ(loaded->Points[0].Z, 0.5);
}

TEST(SaveObjectFile, ReplacesALongerOldFileWithExactlyTheNewLines) {
  TTempFolder folder;
  const std::string path = folder.File("Objet.O3D");
  std::string old;
  // One copy of OldContent is 58 bytes, so the old file has 58,000 against 30 for the new one.
  // Overwriting without cutting the length would leave old text behind the new line.
  for (int i = 0; i < 1000; ++i) old += OldContent;
  WriteBytes(path, old);
  EXPECT_TRUE(SaveObjectFile(*SceneOf({{1, 2, 3, 0}}), path).Saved);
  EXPECT_EQ(ReadBytes(path), "v 1.000000 2.000000 3.000000\r\n");

  // A scene without points is a successful save that leaves an existing file of zero bytes, not an
  // error and not a missing file.
  const TSaveResult empty = SaveObjectFile(TScene(), path);
  EXPECT_TRUE(empty.Saved);
  EXPECT_EQ(empty.LinesWritten, 0u);
  EXPECT_TRUE(std::filesystem::is_regular_file(path));
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST(SaveObjectFile, KeepsThePermissionsOfTheFileItReplaces) {
  TTempFolder folder;
  const std::string path = folder.File("Objet.O3D");
  WriteBytes(path, OldContent);
  // Mode 0640 differs from the 0644 that a new file gets under the common umask 022, so a
  // replacement that ignored the old mode would be noticed there.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(SaveObjectFile(*SceneOf({{1, 2, 3, 0}}), path).Saved);
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST(SaveObjectFile, UpdatesTheFileASymbolicLinkLeadsTo) {
  TTempFolder folder;
  const std::string real = folder.File("Modeles.O3D");
  const std::string link = folder.File("Objet.O3D");
  WriteBytes(real, OldContent);
  std::filesystem::create_symlink(real, link);
  ASSERT_TRUE(SaveObjectFile(*SceneOf({{1, 2, 3, 0}}), link).Saved);
  // Renaming a new file onto the link's own path would turn the link into a regular file and leave
  // Modeles.O3D with its old content.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadBytes(real), "v 1.000000 2.000000 3.000000\r\n");
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"Modeles.O3D", "Objet.O3D"}));
}

TEST(SaveObjectFile, FailsWithoutATraceWhereNoFileCanBeWritten) {
  TTempFolder folder;
  std::filesystem::create_directory(folder.File("Objet.O3D"));
  auto scene = SceneOf({{1, 2, 3, 0}});
  const TSaveResult ontoFolder = SaveObjectFile(*scene, folder.File("Objet.O3D"));
  EXPECT_EQ(ontoFolder.Saved, false);
  EXPECT_EQ(ontoFolder.Error, EISDIR);
  EXPECT_TRUE(std::filesystem::is_directory(folder.File("Objet.O3D")));
  const TSaveResult intoNoFolder = SaveObjectFile(*scene, folder.File("absent/Objet.O3D"));
  EXPECT_EQ(intoNoFolder.Saved, false);
  EXPECT_EQ(intoNoFolder.Error, ENOENT);
  // One listing covers both failed saves: neither a temporary file nor the absent folder may have
  // been created.
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Objet.O3D"});
}

// Saves a full table in a child process whose files may not grow past `limit` bytes, the way a
// full disk stops a write part-way; the exit code is 1 for a save reported done, 0 for one that
// failed with EFBIG, 2 for any other failure.
int SaveUnderFileSizeLimit(const std::string& path, rlim_t limit) {
  auto scene = FullScene();
  // The limit holds for a whole process and, with the hard value lowered too, an ordinary process
  // cannot raise it again. The child takes it on and the test process stays unlimited.
  const pid_t child = ::fork();
  if (child == 0) {
    const rlimit fileSize{limit, limit};
    ::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of ending the process
    // _exit skips the exit handlers and stream buffers copied from the parent, which would
    // otherwise run or be flushed twice. Code 3 means that the limit could not be set.
    if (::setrlimit(RLIMIT_FSIZE, &fileSize) != 0) ::_exit(3);
    const TSaveResult result = SaveObjectFile(*scene, path);
    ::_exit(result.Saved ? 1 : result.Error == EFBIG ? 0 : 2);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child ended by a signal has no exit code and gives -1, which matches neither result the test
  // expects.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SaveObjectFile, LeavesTheOldFileByteForByteWhenAWriteFailsHalfway) {
  TTempFolder folder;
  const std::string path = folder.File("Objet.O3D");
  WriteBytes(path, OldContent);
  // The limit is 1,572,864 bytes, far above the 58 of the old file, so the save gets well under
  // way before a write is refused.
  EXPECT_EQ(SaveUnderFileSizeLimit(path, 1536 * 1024), 0);
  EXPECT_EQ(ReadBytes(path), OldContent);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Objet.O3D"});

  // The same save with room enough succeeds, so it was the limit that stopped the first.
  EXPECT_EQ(SaveUnderFileSizeLimit(path, RLIM_INFINITY), 1);
  // The finished file must be larger than the limit used above, or the first save would never have
  // reached it.
  EXPECT_GT(std::filesystem::file_size(path), 1536u * 1024);
}

}  // namespace
}  // namespace lumivex
