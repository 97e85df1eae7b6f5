#include "command_line.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "program_name.h"

namespace {

// The options the toolkit reads from the same arguments: with a value, then without one.
const std::string_view ToolkitOptionsWithValue[] = {"platform",        "platformpluginpath",
                                                    "platformtheme",   "plugin",
                                                    "qwindowgeometry", "qwindowicon",
                                                    "qwindowtitle",    "display",
                                                    "geometry",        "name",
                                                    "title",           "visual",
                                                    "style",           "stylesheet",
                                                    "session",         "qmljsdebugger"};
const std::string_view ToolkitFlags[] = {"reverse", "nograb",      "dograb",
                                         "sync",    "widgetcount", "testability"};
const std::string_view HelpNames[] = {"h", "help"};
const std::string_view VersionNames[] = {"v", "version"};

template <std::size_t N>
bool OneOf(std::string_view name, const std::string_view (&names)[N]) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// Only to be shown: the bytes as the terminal most likely shows them.
QString Shown(std::string_view bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString Quoted(const char* what, std::string_view typed) {
  return QString::fromUtf8(what) + QStringLiteral(" « ") + Shown(typed) + QStringLiteral(" ».");
}

}  // namespace

// An option is "-name" or "--name", either way a whole word (as the toolkit reads "-platform"),
// with its value in the next argument or after "=". "--" ends the options; "-" alone is a file.
TCommandLine ParseCommandLine(int argc, const char* const* argv) {
  TCommandLine line;
  if (argc > 0) line.ToolkitArguments.emplace_back(argv[0]);
  std::optional<std::string_view> unknown;  // the first one, as typed
  std::optional<QString> valueError;        // the first value missing or not wanted
  bool help = false;
  bool version = false;
  bool optionsEnded = false;
  std::vector<std::string_view> files;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    line.ToolkitArguments.emplace_back(argument);
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      files.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    const std::size_t assign = argument.find('=');
    const std::string_view typed = argument.substr(0, assign);
    const std::string_view name = typed.substr(typed[1] == '-' ? 2 : 1);
    const bool flag =
        OneOf(name, HelpNames) || OneOf(name, VersionNames) || OneOf(name, ToolkitFlags);
    if (flag) {
      if (assign != std::string_view::npos) {
        if (!valueError) valueError = Quoted("valeur inattendue après", typed);
        continue;
      }
      help = help || OneOf(name, HelpNames);
      version = version || OneOf(name, VersionNames);
      continue;
    }
    if (!OneOf(name, ToolkitOptionsWithValue)) {
      if (!unknown) unknown = typed;
      continue;
    }
    // A value left empty after "=" is as missing as one never given; an empty argument after
    // the option is a value given on purpose.
    std::optional<std::string_view> value;
    if (assign != std::string_view::npos) {
      if (assign + 1 < argument.size()) value = argument.substr(assign + 1);
      line.ToolkitArguments.back() = std::string(typed);
      if (value) line.ToolkitArguments.emplace_back(*value);
    } else if (i + 1 < argc) {
      value = argv[++i];
      line.ToolkitArguments.emplace_back(*value);
    }
    if (!value) {
      if (!valueError) valueError = Quoted("valeur manquante après", typed);
      continue;
    }
    if (name == "platform") line.Platform = std::string(*value);
    if (name == "display") line.Display = std::string(*value);
  }

  if (unknown || valueError) {
    line.Action = TCommandLine::TAction::Error;
    line.Error = unknown ? Quoted("option inconnue", *unknown) : *valueError;
    return line;
  }
  if (help) {
    line.Action = TCommandLine::TAction::Help;
    return line;
  }
  if (version) {
    line.Action = TCommandLine::TAction::Version;
    return line;
  }
  if (files.size() > 1) {
    line.Action = TCommandLine::TAction::Error;
    line.Error = QStringLiteral("un seul fichier à la fois, %1 sont donnés.").arg(files.size());
    return line;
  }
  if (!files.empty()) line.File = std::string(files.front());
  return line;
}

QString HelpText() {
  return QStringLiteral(
             "Usage : %1 [options] [FICHIER]\n"
             "Lumivex 3D, visionneuse de points en trois dimensions.\n"
             "\n"
             "Options :\n"
             "  -h, --help     Affiche cette aide.\n"
             "  -v, --version  Affiche la version.\n"
             "  Les options de Qt (-platform, -display, -style...) sont acceptées.\n"
             "\n"
             "Argument :\n"
             "  FICHIER        Fichier de points ouvert après l'image de départ\n"
             "                 (.o3d, .obj, .xyz, .txt, .csv, .ply).\n")
      .arg(ProgramName());
}

QString VersionText() {
  return ProgramName() + QLatin1Char(' ') + QStringLiteral(LUMIVEX_VERSION) + QLatin1Char('\n');
}

QString TryHelpText() { return QStringLiteral("Essayez « %1 --help ».\n").arg(ProgramName()); }
