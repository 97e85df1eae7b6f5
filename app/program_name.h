// The program's name, "lumivex3d", which its file has too: the build gives both from one place.
// The usage and version lines, the start of each message on the terminal, the name the toolkit
// and the settings know the program by all say this one.
#pragma once

#include <QString>

inline QString ProgramName() { return QStringLiteral(LUMIVEX_PROGRAM_NAME); }
