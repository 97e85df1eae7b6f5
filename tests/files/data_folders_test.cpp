// Where the models are read from and "Objet.O3D" is written, for every layout the program runs
// from: the build tree, a copied folder, and the installed layouts, under various environments.
#include "files/data_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace lumivex {
namespace {

using Folders = std::vector<std::string>;

// The values are HOME, XDG_DATA_HOME and XDG_DATA_DIRS, in that order. nullopt means unset, which
// the cases keep apart from a variable set to the empty string.
const TDataEnvironment UsualEnvironment{"/home/ana", std::nullopt, std::nullopt};

// One row of the table: a label for failures, the three inputs of FindDataFolders, then the three
// results expected of it.
struct TLayoutCase {
  const char* What;
  std::string ExeDir;
  // Compared as exact text by the test's `exists`, so the closing slash has to be written.
  std::set<std::string> ExistingFolders;
  TDataEnvironment Env;
  // Order counts, because FindModelFile takes the first folder that holds the file; a folder
  // listed twice would fail the comparison too.
  Folders ModelFolders;
  // Empty when there is nowhere to save.
  std::string SaveFolder;
  bool Installed;
};

// The share folder belonging to the program's place decides the layout. For /usr/bin/ that is
// /usr/share/lumivex3d/: it exists, so the program counts as installed and saves under the user's
// data folder. For /home/ana/bin/ it is /home/ana/share/lumivex3d/: still searched, but absent, so
// the save stays beside the executable.
TEST(FindDataFolders, GivesEachLayoutItsModelFoldersAndSaveFolder) {
  // The XDG rows pin down the parsing. "rel:/srv/share::" leaves only /srv/share, since relative
  // and empty entries drop out, while an empty list brings back the two default folders.
  // "/opt/share" and "/usr/share/" both end up with a single slash before lumivex3d, and
  // /usr/share/lumivex3d/, already found through the program's place, is not listed again.
  const TLayoutCase cases[] = {
      {"build tree: everything beside the executable",
       "/src/lumivex/build/app/",
       {},
       UsualEnvironment,
       {"/src/lumivex/build/app/", "/home/ana/.local/share/lumivex3d/",
        "/usr/local/share/lumivex3d/", "/usr/share/lumivex3d/"},
       "/src/lumivex/build/app/",
       false},
      {"copied folder named bin without a share folder beside it",
       "/home/ana/bin/",
       {},
       UsualEnvironment,
       {"/home/ana/bin/", "/home/ana/share/lumivex3d/", "/home/ana/.local/share/lumivex3d/",
        "/usr/local/share/lumivex3d/", "/usr/share/lumivex3d/"},
       "/home/ana/bin/",
       false},
      {"package: /usr/bin with /usr/share/lumivex3d",
       "/usr/bin/",
       {"/usr/share/lumivex3d/"},
       UsualEnvironment,
       {"/usr/bin/", "/usr/share/lumivex3d/", "/home/ana/.local/share/lumivex3d/",
        "/usr/local/share/lumivex3d/"},
       "/home/ana/.local/share/lumivex3d/",
       true},
      {"private program folder: lib/lumivex3d under a prefix",
       "/opt/lv/lib/lumivex3d/",
       {"/opt/lv/share/lumivex3d/"},
       UsualEnvironment,
       {"/opt/lv/lib/lumivex3d/", "/opt/lv/share/lumivex3d/", "/home/ana/.local/share/lumivex3d/",
        "/usr/local/share/lumivex3d/", "/usr/share/lumivex3d/"},
       "/home/ana/.local/share/lumivex3d/",
       true},
      {"root's installed program saves in root's home too",
       "/usr/local/bin/",
       {"/usr/local/share/lumivex3d/"},
       {"/root", std::nullopt, std::nullopt},
       {"/usr/local/bin/", "/usr/local/share/lumivex3d/", "/root/.local/share/lumivex3d/",
        "/usr/share/lumivex3d/"},
       "/root/.local/share/lumivex3d/",
       true},
      {"XDG_DATA_HOME and XDG_DATA_DIRS are followed, in order",
       "/usr/bin/",
       {"/usr/share/lumivex3d/"},
       {"/home/ana", "/data/ana", "/opt/share:/usr/share/"},
       {"/usr/bin/", "/usr/share/lumivex3d/", "/data/ana/lumivex3d/", "/opt/share/lumivex3d/"},
       "/data/ana/lumivex3d/",
       true},
      {"empty and relative XDG values are ignored",
       "/usr/bin/",
       {"/usr/share/lumivex3d/"},
       {"/home/ana", "relative/data", "rel:/srv/share::"},
       {"/usr/bin/", "/usr/share/lumivex3d/", "/home/ana/.local/share/lumivex3d/",
        "/srv/share/lumivex3d/"},
       "/home/ana/.local/share/lumivex3d/",
       true},
      {"an empty XDG_DATA_DIRS means the default list",
       "/x/app/",
       {},
       {"/home/ana", "", ""},
       {"/x/app/", "/home/ana/.local/share/lumivex3d/", "/usr/local/share/lumivex3d/",
        "/usr/share/lumivex3d/"},
       "/x/app/",
       false},
      {"installed without HOME: no folder to save into",
       "/usr/bin/",
       {"/usr/share/lumivex3d/"},
       {std::nullopt, std::nullopt, std::nullopt},
       {"/usr/bin/", "/usr/share/lumivex3d/", "/usr/local/share/lumivex3d/"},
       "",
       true},
      {"program folder unknown: the user's and the system data folders, no save folder",
       "",
       {"/usr/share/lumivex3d/"},
       UsualEnvironment,
       {"/home/ana/.local/share/lumivex3d/", "/usr/local/share/lumivex3d/",
        "/usr/share/lumivex3d/"},
       "",
       false},
      {"program folder unknown: XDG_DATA_HOME and XDG_DATA_DIRS are followed",
       "",
       {},
       {"/home/ana", "/data/ana", "/opt/share:/usr/share/"},
       {"/data/ana/lumivex3d/", "/opt/share/lumivex3d/", "/usr/share/lumivex3d/"},
       "",
       false},
      {"program folder unknown, no home and only relative data folders: nowhere to look",
       "",
       {},
       {std::nullopt, std::nullopt, "relative/share"},
       {},
       "",
       false},
      {"a folder merely ending in \"bin\" is no bin folder",
       "/opt/robin/",
       {"/opt/share/lumivex3d/"},
       UsualEnvironment,
       {"/opt/robin/", "/home/ana/.local/share/lumivex3d/", "/usr/local/share/lumivex3d/",
        "/usr/share/lumivex3d/"},
       "/opt/robin/",
       false},
  };
  for (const TLayoutCase& c : cases) {
    // Answers from the row's own set instead of the disk, so a layout can be tried without
    // creating it.
    const auto exists = [&](const std::string& path) { return c.ExistingFolders.count(path) > 0; };
    const TDataFolders found = FindDataFolders(c.ExeDir, c.Env, exists);
    // EXPECT rather than ASSERT, so a wrong row does not hide the rows after it; `c.What` tells
    // which one failed.
    EXPECT_EQ(found.ModelFolders, c.ModelFolders) << c.What;
    EXPECT_EQ(found.SaveFolder, c.SaveFolder) << c.What;
    EXPECT_EQ(found.Installed, c.Installed) << c.What;
  }
}

TEST(FindModelFile, TakesTheFirstFolderThatHoldsTheFileElseNamesItBesideTheExecutable) {
  const Folders folders{"/usr/bin/", "/usr/share/lumivex3d/", "/home/ana/.local/share/lumivex3d/"};
  // The inner lambda copies `files`, because the parameter is gone once `holds` has returned.
  const auto holds = [](std::set<std::string> files) {
    return [files](const std::string& path) { return files.count(path) > 0; };
  };
  // Two folders hold the file and the earlier one in the list wins, so the program's own models
  // come before the user's.
  EXPECT_EQ(FindModelFile(folders, "Maya.O3D",
                          holds({"/usr/share/lumivex3d/Maya.O3D",
                                 "/home/ana/.local/share/lumivex3d/Maya.O3D"})),
            "/usr/share/lumivex3d/Maya.O3D");
  EXPECT_EQ(
      FindModelFile(folders, "C3PO.O3D", holds({"/home/ana/.local/share/lumivex3d/C3PO.O3D"})),
      "/home/ana/.local/share/lumivex3d/C3PO.O3D");
  // With no holder the answer is the first folder plus the name, a path that can still be shown to
  // the user.
  EXPECT_EQ(FindModelFile(folders, "Maya.O3D", holds({})), "/usr/bin/Maya.O3D");
  // No folder to look in: the empty name, which no file has, so the loader reports it missing.
  EXPECT_EQ(FindModelFile({}, "Maya.O3D", holds({"Maya.O3D"})), "");
}

// No lookup is passed here, so the default one is tried on real folders. The first has a directory
// called Maya.O3D, which must not count as the model; the file in the second has to be found.
TEST(FindModelFile, PassesOverAFolderOfTheModelsName) {
  test_support::TTempFolder beside, data;
  std::filesystem::create_directory(beside.File("Maya.O3D"));
  test_support::WriteBytes(data.File("Maya.O3D"), "v 1 2 3\n");
  EXPECT_EQ(FindModelFile({beside.File(""), data.File("")}, "Maya.O3D"), data.File("Maya.O3D"));
}

// The mask keeps the permission bits with setuid, setgid and sticky, and drops the file type.
// `info` starts zeroed, so a path that stat cannot find gives 0 and fails the comparison with
// 0700.
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// A mode given to mkdir is cut by the umask: 0700 under 0277 comes out as 0500, without the
// owner's write bit. Expecting 0700 under both masks therefore asks for more than passing the
// right mode.
TEST(MakePrivateFolder, MakesEachMissingLevelForTheOwnerAloneAndLeavesExistingOnesAlone) {
  // The most permissive umask, and one that would leave the owner unable to write into (or, not
  // root, even to make) the folders: the modes are 0700 all the same.
  for (const mode_t mask : {mode_t{0}, mode_t{0277}}) {
    // A new home for each mask, so that all three levels are missing again. Its mode is set to
    // 0755, unlike the 0700 of the new folders, to show whether an existing level was altered.
    test_support::TTempFolder home;
    ::chmod(home.File("").c_str(), 0755);
    // The umask belongs to the whole process. It is put back before the first ASSERT, since a
    // failure there returns at once and would leave the mask to later tests.
    const mode_t savedMask = ::umask(mask);
    const std::string target = home.File(".local/share/lumivex3d/");
    const TFolderMade made = MakePrivateFolder(target);
    ::umask(savedMask);
    ASSERT_TRUE(made.Made()) << std::oct << mask << " " << std::strerror(made.Error);
    EXPECT_EQ(ModeOf(home.File(".local")), 0700u) << std::oct << mask;
    EXPECT_EQ(ModeOf(home.File(".local/share")), 0700u) << std::oct << mask;
    EXPECT_EQ(ModeOf(target), 0700u) << std::oct << mask;
    EXPECT_EQ(ModeOf(home.File("")), 0755u) << std::oct << mask;
    // The second call finds the whole path in place and must still report success.
    EXPECT_TRUE(MakePrivateFolder(target).Made()) << "an existing folder is fine";
  }
}

// The save's message says why the folder is missing: each failure gives the errno that caused it.
TEST(MakePrivateFolder, GivesTheErrnoOfWhatStoodInTheWay) {
  // Plain pointers, so that null can be told from an empty name.
  struct Case {
    const char* Name;
    const char* File;    // laid as a file in the home folder first; null for none
    const char* Folder;  // relative to the home folder; null for the empty path
    int Error;
  };
  // For a name already taken by a file, mkdir itself reports EEXIST. The third row wants ENOTDIR
  // all the same, which names the real obstacle, and the closing slash must make no difference.
  const Case cases[] = {
      {"a file where a parent should be", ".local", ".local/share/lumivex3d/", ENOTDIR},
      {"a file where the folder itself should be", "lumivex3d", "lumivex3d/", ENOTDIR},
      {"the same without the closing slash", "lumivex3d", "lumivex3d", ENOTDIR},
      {"the empty path", nullptr, nullptr, ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    test_support::TTempFolder home;
    if (c.File != nullptr) test_support::WriteBytes(home.File(c.File), "not a folder");
    // The empty path is passed bare: home.File("") would name the home folder, which exists, and
    // the call would succeed.
    const TFolderMade made = MakePrivateFolder(c.Folder != nullptr ? home.File(c.Folder) : "");
    EXPECT_FALSE(made.Made());
    EXPECT_EQ(made.Error, c.Error) << std::strerror(made.Error);
  }
}

}  // namespace
}  // namespace lumivex
