/*
 * Finds a path's point format by comparing its extension with a fixed table, with a caller's
 * fallback for saves.
 */
#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "pointfiles/point_files.h"

namespace lumivex {

std::optional<TPointFormat> FormatOfExtension(std::string_view path) {
  // Directories are cut off first, so the dot in "a.b/scan" is not taken for an extension's.
  const std::size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string_view extension = name.substr(dot + 1);
  static constexpr std::array<std::pair<std::string_view, TPointFormat>, 7> Known{{
      {"o3d", TPointFormat::O3d},
      {"obj", TPointFormat::Obj},
      {"xyz", TPointFormat::Xyz},
      {"txt", TPointFormat::Txt},
      {"csv", TPointFormat::Csv},
      {"ply", TPointFormat::Ply},
      {"pcd", TPointFormat::Pcd},
  }};
  for (const auto& [text, format] : Known) {
    const bool same = std::ranges::equal(extension, text, [](char a, char b) {
      // Only the path's letters are lowered, so Known must stay in lower case. The cast matters:
      // tolower is undefined for negative chars, as UTF-8 bytes can be.
      return std::tolower(static_cast<unsigned char>(a)) == b;
    });
    if (same) return format;
  }
  return std::nullopt;
}

TPointFormat SaveFormatFor(std::string_view path, TPointFormat fallback) {
  return FormatOfExtension(path).value_or(fallback);
}

}  // namespace lumivex
