// The program's folder, from the kernel's link to the running executable, and the rule that
// reads it from the link's text.
#include "files/program_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <string_view>

namespace lumivex {
namespace {

TEST(ProgramFolder, IsTheFolderOfTheRunningExecutableWithItsClosingSlash) {
  const std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.front(), '/');
  EXPECT_EQ(folder.back(), '/');
  struct stat self {};
  struct stat named {};
  ASSERT_EQ(::stat("/proc/self/exe", &self), 0);
  ASSERT_EQ(::stat((folder + "files_tests").c_str(), &named), 0);
  EXPECT_EQ(named.st_ino, self.st_ino);
  EXPECT_EQ(named.st_dev, self.st_dev);
}

TEST(ProgramFolderOfLink, IsTheFolderOfTheNamedFileUnlessTheFileWasRemoved) {
  struct TCase {
    std::string_view Link;
    std::string Folder;
  };
  const TCase cases[] = {
      {"/usr/bin/lumivex3d", "/usr/bin/"},
      {"/lumivex3d", "/"},
      {"/usr/bin/lumivex3d (deleted)", ""},
      {"/usr/bin/ (deleted)", ""},
      // Only the end of the text marks a removed file; a folder may hold the words.
      {"/opt/old (deleted)/lumivex3d", "/opt/old (deleted)/"},
      {"/opt/lumivex3d (deleted) 2", "/opt/"},
      {"/opt/lumivex3d(deleted)", "/opt/"},
      {"/home/ana/caf\xe9/lumivex3d", "/home/ana/caf\xe9/"},
      {"", ""},
      {"lumivex3d", ""},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ProgramFolderOfLink(c.Link), c.Folder) << c.Link;
  }
}

}  // namespace
}  // namespace lumivex
