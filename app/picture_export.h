// "lumivex3d --export IMAGE": the picture of a shape, a model, a file or standard input, built
// by the core as the window builds it at the picture's size, drawn by the window's drawing
// function into a QImage and written as Ctrl+E writes it. No application object, no window, no
// display and no settings: it runs where no graphical session is.
#pragma once

#include "command_line.h"

// Exit statuses of the export.
inline constexpr int PictureWritten = 0;
inline constexpr int PictureNotWritten = 1;  // a source that could not be read, or IMAGE

// Writes the picture that `line` asks for (line.Export is set; line.Curve is not: formula
// curves are refused before) and returns its status; each failure's message goes to standard
// error, as the window's message box would say it.
int ExportPictureFromCommandLine(const TCommandLine& line);
