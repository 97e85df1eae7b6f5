// The folder of the running program, where its model files lie and its saves go.
#pragma once

#include <string>
#include <string_view>

namespace lumivex {

// The folder of the executable as the file system spells it (bytes, whatever their encoding),
// with its closing "/", taken from the kernel's link /proc/self/exe. Empty when it cannot be
// known (no /proc, or the executable was removed); a caller then has no folder to use, and must
// not guess one.
std::string ProgramFolder();

// The folder, with its closing "/", of the executable that the text of /proc/self/exe names;
// empty when the text holds no "/", or ends in " (deleted)", the kernel's mark of a removed
// executable, whose old folder may be gone or another by now.
std::string ProgramFolderOfLink(std::string_view linkText);

}  // namespace lumivex
