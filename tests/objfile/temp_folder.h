// A fresh folder per test under the system's temporary directory, removed with everything in it.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace lumivex::testing {

// Gives a test its own directory for its whole lifetime: construction creates it, File builds
// paths inside it, Entries shows what the tested code left there, and destruction deletes it.
// WriteBytes and ReadBytes move whole files in binary mode, so CR LF ends stay as they are.
class TTempFolder {
 public:
  TTempFolder() {
    const std::string pattern =
        (std::filesystem::temp_directory_path() / "lumivex-objfile-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer that
    // ends in a null.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    Path = ::mkdtemp(name.data());
  }
  ~TTempFolder() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  std::string File(const std::string& name) const { return (Path / name).string(); }

  // The names of everything in the folder, sorted.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Path)) {
      names.push_back(entry.path().filename().string());
    }
    // directory_iterator promises no order, so tests could not compare the raw list.
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path Path;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace lumivex::testing
