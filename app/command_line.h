// The command line "lumivex3d [options] [FICHIER]", read before the window toolkit starts so
// that --help and --version need no display. The toolkit's own options (-platform, -display,
// -style...) are accepted here and left to the toolkit, which reads the same arguments.
#pragma once

#include <QString>
#include <optional>
#include <string>

struct TCommandLine {
  enum class TAction { Run, Help, Version, Error };
  TAction Action = TAction::Run;
  std::optional<std::string> File;  // the file to open after the start picture, as its bytes
  QString Error;                    // with Error: what was wrong, in French, on one line
};

// Reads argv[1 .. argc - 1]. The arguments are taken byte for byte, so a file name that is not
// valid text in the user's locale still names its file.
TCommandLine ParseCommandLine(int argc, const char* const* argv);

// The usage shown by --help, ended by a line end.
QString HelpText();
// "lumivex3d 1.3.2", ended by a line end.
QString VersionText();
// The line that follows an error: "Essayez « lumivex3d --help ».", ended by a line end.
QString TryHelpText();
