// The folder of the running program, where its model files lie and its saves go.
#pragma once

#include <string>

namespace lumivex {

// The folder of the executable as the file system spells it (bytes, whatever their encoding),
// with its closing "/", taken from the kernel's link /proc/self/exe. Empty when it cannot be
// known (no /proc, or the executable was removed); a caller then has no folder to use, and must
// not guess one.
std::string ProgramFolder();

}  // namespace lumivex
