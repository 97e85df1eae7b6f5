/*
 * Works out the folder lists from plain values: the executable's folder and three environment
 * variables, which ReadDataEnvironment alone takes from the process. FindDataFolders joins the
 * results of the smaller rules into a search list and a save folder, with "" standing for a folder
 * that is not known. FindModelFile then walks that list in order, and MakePrivateFolder creates a
 * folder level by level. Names are appended to folders without a separator, so each folder must
 * already end with "/".
 */
#include "files/data_folders.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace lumivex {

namespace {

constexpr std::string_view OwnFolder = "lumivex3d/";

// Unset and empty stay distinct here (nullopt against ""); the copy keeps the value valid if the
// environment changes later.
std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) {
    return std::nullopt;
  }
  return std::string(value);
}

bool IsAbsolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') {
    path.push_back('/');
  }
  return path;
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// "/usr/lib/lumivex3d/" without "lib/lumivex3d/" is "/usr/"; the names are whole folder names.
std::optional<std::string> WithoutLastFolders(std::string_view dir, std::string_view folders) {
  if (!EndsWith(dir, folders)) {
    return std::nullopt;
  }
  const std::string_view parent = dir.substr(0, dir.size() - folders.size());
  // The parent must end with "/", or a longer name would match: "/opt/sbin/" ends with "bin/" but
  // leaves "/opt/s", which is refused.
  if (parent.empty() || parent.back() != '/') {
    return std::nullopt;
  }
  return std::string(parent);
}

// The first occurrence keeps its place, since the order of the list is the order of the search.
void AddOnce(std::vector<std::string>& folders, std::string folder) {
  if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
    folders.push_back(std::move(folder));
  }
}

}  // namespace

TDataEnvironment ReadDataEnvironment() {
  return {Variable("HOME"), Variable("XDG_DATA_HOME"), Variable("XDG_DATA_DIRS")};
}

bool IsFolder(const std::string& path) {
  // With an error code the call does not throw: a path that cannot be examined is simply no
  // folder.
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

bool IsFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

std::string InstalledDataFolder(std::string_view exeDir) {
  for (const std::string_view layout :
       {std::string_view("bin/"), std::string_view("lib/lumivex3d/")}) {
    if (const std::optional<std::string> prefix = WithoutLastFolders(exeDir, layout)) {
      // For "/usr/bin/" the prefix is "/usr/" and the result "/usr/share/lumivex3d/"; only the
      // names are compared, the disk is not looked at.
      return *prefix + "share/" + std::string(OwnFolder);
    }
  }
  return {};
}

std::string UserDataHome(const TDataEnvironment& env) {
  if (env.XdgDataHome && IsAbsolute(*env.XdgDataHome)) {
    return WithSlash(*env.XdgDataHome);
  }
  if (env.Home && IsAbsolute(*env.Home)) {
    return WithSlash(*env.Home) + ".local/share/";
  }
  return {};
}

std::vector<std::string> SystemDataFolders(const TDataEnvironment& env) {
  const std::string_view list = env.XdgDataDirs && !env.XdgDataDirs->empty()
                                    ? std::string_view(*env.XdgDataDirs)
                                    : std::string_view("/usr/local/share/:/usr/share/");
  std::vector<std::string> folders;
  std::size_t from = 0;
  while (from <= list.size()) {
    // The last entry has no colon after it, so npos is cut to the list's length. "/a:b:/c" gives
    // entries at 0, 3 and 5; "b" is relative and dropped, then `from` becomes 8, past the length
    // 7, and the loop ends.
    const std::size_t colon = std::min(list.find(':', from), list.size());
    const std::string_view entry = list.substr(from, colon - from);
    if (IsAbsolute(entry)) {
      // The slash is added before the comparison, so "/usr/share" and "/usr/share/" count as one
      // folder.
      AddOnce(folders, WithSlash(std::string(entry)));
    }
    from = colon + 1;
  }
  return folders;
}

TDataFolders FindDataFolders(std::string_view exeDir, const TDataEnvironment& env,
                             const TIsFolder& isFolder) {
  TDataFolders found;
  const std::string beside(exeDir);
  const std::string installed = InstalledDataFolder(exeDir);
  const std::string userHome = UserDataHome(env);
  const std::string userFolder =
      userHome.empty() ? std::string() : userHome + std::string(OwnFolder);

  // An unknown program folder ("") is no folder to look in: "" + name would be a file of the
  // current folder. The data folders are looked in all the same.
  if (!beside.empty()) {
    AddOnce(found.ModelFolders, beside);
  }
  if (!installed.empty()) {
    AddOnce(found.ModelFolders, installed);
  }
  if (!userFolder.empty()) {
    AddOnce(found.ModelFolders, userFolder);
  }
  for (const std::string& system : SystemDataFolders(env)) {
    AddOnce(found.ModelFolders, system + std::string(OwnFolder));
  }

  // The layout's name is not enough: a copy run from some "bin/" with no data folder in the
  // matching share/ still saves beside itself.
  found.Installed = !installed.empty() && isFolder(installed);
  found.SaveFolder = found.Installed ? userFolder : beside;
  return found;
}

std::string FindModelFile(const std::vector<std::string>& folders, std::string_view name,
                          const TIsFile& isFile) {
  if (folders.empty()) return {};
  for (const std::string& folder : folders) {
    std::string path = folder + std::string(name);
    if (isFile(path)) {
      return path;
    }
  }
  return folders.front() + std::string(name);
}

TFolderMade MakePrivateFolder(const std::string& folder) {
  if (folder.empty()) return {ENOENT};
  // Each level in turn from the root, so that every folder made here gets 0700 whatever the
  // umask would leave of it, and no existing folder is touched.
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    // The search starts at 1 to skip the root's own slash: "/home/a/" gives "/home", then
    // "/home/a", and stops as nothing follows the last slash. Without a final slash, npos makes
    // the last level the whole path.
    const std::string level = folder.substr(0, slash);
    if (::mkdir(level.c_str(), 0700) == 0) {
      if (::chmod(level.c_str(), 0700) != 0) return {errno};
    } else if (errno != EEXIST) {
      // EEXIST alone lets the loop go on; a file standing in the middle of the path makes the next
      // level's mkdir fail.
      return {errno};
    }
    if (slash == std::string::npos || slash + 1 >= folder.size()) break;
  }
  // The last level may have been there already as something else.
  struct stat status {};
  // stat follows symbolic links, so a link to a folder passes.
  if (::stat(folder.c_str(), &status) != 0) return {errno};
  return {S_ISDIR(status.st_mode) ? 0 : ENOTDIR};
}

}  // namespace lumivex
