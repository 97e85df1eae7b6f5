// The program's folder, from the kernel's link to the running executable.
#include "files/program_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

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

}  // namespace
}  // namespace lumivex
