#include "files/program_folder.h"

#include <limits.h>
#include <sys/types.h>
#include <unistd.h>

namespace lumivex {

std::string ProgramFolderOfLink(std::string_view linkText) {
  if (linkText.ends_with(" (deleted)")) return {};
  const std::size_t slash = linkText.find_last_of('/');
  if (slash == std::string_view::npos) return {};
  return std::string(linkText.substr(0, slash + 1));
}

std::string ProgramFolder() {
  char target[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", target, sizeof target);
  // A full buffer may be a cut name: no folder rather than a wrong one.
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return {};
  return ProgramFolderOfLink(std::string_view(target, static_cast<std::size_t>(length)));
}

}  // namespace lumivex
