// Where the viewer finds its two model files and where "Sauve Data" writes "Objet.O3D".
//
// Run from its build tree or from a copied folder, the program keeps everything beside its
// executable. Installed, that is with its data folder where the installed layout puts it
// relative to the executable (share/lumivex3d beside bin/, or two levels above lib/lumivex3d/),
// it reads the models from there and saves into the user's own data folder,
// $XDG_DATA_HOME/lumivex3d (by default ~/.local/share/lumivex3d): the folders of a package
// belong to the package manager, and no user, root included, should write there.
//
// Paths are bytes, as the system gives them; every folder ends with "/". The environment is
// passed in as values, so the rules are tested without touching the process's environment.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumivex {

// The three variables the rules read; nullopt when unset.
struct TDataEnvironment {
  std::optional<std::string> Home;         // $HOME
  std::optional<std::string> XdgDataHome;  // $XDG_DATA_HOME
  std::optional<std::string> XdgDataDirs;  // $XDG_DATA_DIRS, folders separated by ":"
};

// The process's own values of the three variables.
TDataEnvironment ReadDataEnvironment();

// Whether a path names a folder (after symbolic links). Replaceable in the rules below.
using TIsFolder = std::function<bool(const std::string& path)>;
bool IsFolder(const std::string& path);
// Whether a path names a file that can be loaded: it exists and is no folder's kind (a regular
// file, after symbolic links), the same test the loader makes.
using TIsFile = std::function<bool(const std::string& path)>;
bool IsFile(const std::string& path);

// The data folder of the installed layout for an executable in `exeDir`: "<p>/share/lumivex3d/"
// for "<p>/bin/" and for "<p>/lib/lumivex3d/"; "" for a folder of any other name.
std::string InstalledDataFolder(std::string_view exeDir);

// The user's data folder: $XDG_DATA_HOME, or $HOME/.local/share when that is unset, empty or
// relative (the XDG rule: relative paths are ignored); "" when neither gives an absolute path.
std::string UserDataHome(const TDataEnvironment& env);
// The folders of $XDG_DATA_DIRS in order, relative ones left out; /usr/local/share/ and
// /usr/share/ when it is unset or empty.
std::vector<std::string> SystemDataFolders(const TDataEnvironment& env);

struct TDataFolders {
  // Where the models are looked up, in order, each once: beside the executable (when its folder
  // is known), the installed layout's data folder (for bin/ and lib/lumivex3d/ only), the user's
  // data folder, each system data folder (each with "lumivex3d/" appended). Empty only when none
  // of these is known.
  std::vector<std::string> ModelFolders;
  // Where "Objet.O3D" goes: the executable's folder, or for an installed program the user's
  // "lumivex3d/" data folder ("" when HOME and XDG_DATA_HOME give no absolute path, and when the
  // executable's folder is unknown).
  std::string SaveFolder;
  // True when the program runs installed: SaveFolder is then the user's and may need creating.
  bool Installed = false;
};

// The folders for an executable in `exeDir` (which ends with "/", or is "" when the program's
// folder is unknown), under the environment `env`.
TDataFolders FindDataFolders(std::string_view exeDir, const TDataEnvironment& env,
                             const TIsFolder& isFolder = IsFolder);

// The path of `name` in the first of `folders` that holds it as a file; when none does, the
// path in the first folder, or "" for no folder, so that the loader reports the file as missing.
std::string FindModelFile(const std::vector<std::string>& folders, std::string_view name,
                          const TIsFile& isFile = IsFile);

// What became of a folder to be made: Error is the errno of the call that failed (mkdir, chmod
// or stat), or ENOTDIR when something other than a folder stands at its path; 0 when it is a
// folder.
struct TFolderMade {
  int Error = 0;
  bool Made() const { return Error == 0; }
};

// Makes `folder` with every missing parent, each new one readable and writable by its owner
// alone (mode 0700); existing folders keep their modes. The empty path is ENOENT.
[[nodiscard]] TFolderMade MakePrivateFolder(const std::string& folder);

}  // namespace lumivex
