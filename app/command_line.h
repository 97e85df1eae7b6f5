// The command line "lumivex3d [options] [FICHIER | - | --curve ... | --shape NOM]", read before
// the window toolkit starts so that --help, --version and --export need no display. The toolkit's
// own options (-platform, -display, -style...) are accepted here and left to the toolkit, which
// reads them from ToolkitArguments.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scene/colour_modes.h"

// --curve "X;Y;Z" with --range DE:A:PAS: the three formulas of t as typed (blanks around each
// taken off), and the samples' first value, last value and step; From <= To, Step > 0, all finite.
struct TCurveArgument {
  std::string X, Y, Z;
  double From = 0.0;
  double To = 0.0;
  double Step = 0.0;
  bool operator==(const TCurveArgument&) const = default;
};

// What --shape names: the six curves, the cubes of the first layout and the two models, as
// their buttons make them.
enum class TShapeArgument {
  Hypotrochoid,
  Knot,
  Solenoid,
  Sinusoids,
  Astroid,
  ConicalSpiral,
  Cubes,
  Maya,
  C3po
};

// One turn of --turn, applied after the fit: about x, y or z, in degrees.
struct TTurnArgument {
  char Axis = 'x';
  double Degrees = 0.0;
  bool operator==(const TTurnArgument&) const = default;
};

// The picture of --export, in pixels: 1 to 8192 each.
struct TPictureSizeArgument {
  int Width = 636;
  int Height = 600;
  bool operator==(const TPictureSizeArgument&) const = default;
};

struct TCommandLine {
  enum class TAction { Run, Help, Version, Error };
  TAction Action = TAction::Run;
  std::optional<std::string> File;  // the file to open after the start picture, as its bytes
  bool StandardInput = false;       // "-": the points come from standard input
  bool Watch = false;               // --watch: File is followed as it changes
  std::optional<TCurveArgument> Curve;
  std::optional<TShapeArgument> Shape;
  // --export IMAGE: the picture is written to IMAGE (bytes) and the program ends, no window.
  std::optional<std::string> Export;
  // Only with Export.
  TPictureSizeArgument Size;
  int AngleDegrees = 0;  // 0, 10, ..., 80
  std::vector<TTurnArgument> Turns;
  std::optional<lumivex::TColourMode> Colours;
  bool Perspective = false;
  // --max-points N: the most points an opened file brings, 1 to 4 294 967 295 (else the line is
  // an Error); nothing when not given, and the settings' MaxPoints holds.
  std::optional<std::uint32_t> MaxPoints;
  QString Error;  // with Error: what was wrong, in French, on one line
  // What -platform and -display name, the last one given of each: the display check looks where
  // the toolkit will.
  std::optional<std::string> Platform;
  std::optional<std::string> Display;
  // What -platformpluginpath names, the last one given: the platform check looks there too.
  std::optional<std::string> PlatformPluginPath;
  // The arguments, the program's name first, as the toolkit is given them: it reads its options
  // only as "-name value", so "-name=value" comes to it split in two.
  std::vector<std::string> ToolkitArguments;
};

// Reads argv[1 .. argc - 1]. The arguments are taken byte for byte, so a file name that is not
// valid text in the user's locale still names its file. The program's own options go no further;
// the toolkit is given the rest.
TCommandLine ParseCommandLine(int argc, const char* const* argv);

// What is wrong with the arguments (the program's name first, each byte as the character of the
// same code), in French on one line, or nothing. An unknown option comes first, as the user typed
// it, from the names the parser found unknown; then the first value missing (an option that takes
// one given last, or "--name=" with nothing after) or not wanted ("--help=x"), found from the
// option lists since the parser takes "--name=" as an empty value. When the parser failed for none
// of these reasons, a French line still says so.
std::optional<QString> CommandLineError(const QStringList& arguments, bool parsed,
                                        const QStringList& unknownOptionNames);

// The usage shown by --help, ended by a line end.
QString HelpText();
// "lumivex3d 1.3.2", ended by a line end.
QString VersionText();
// The line that follows an error: "Essayez « lumivex3d --help ».", ended by a line end.
QString TryHelpText();
