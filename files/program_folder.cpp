#include "files/program_folder.h"

#include <limits.h>
#include <sys/types.h>
#include <unistd.h>

#include <string_view>

namespace lumivex {

std::string ProgramFolder() {
  char target[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", target, sizeof target);
  // A full buffer may be a cut name: no folder rather than a wrong one.
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return {};
  const std::string_view path(target, static_cast<std::size_t>(length));
  // The kernel marks a removed executable so; its old folder may be gone or another by now.
  if (path.ends_with(" (deleted)")) return {};
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return {};
  return std::string(path.substr(0, slash + 1));
}

}  // namespace lumivex
