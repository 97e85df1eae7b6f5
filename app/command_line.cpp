#include "command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <algorithm>
#include <iterator>
#include <limits>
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
// The program's own options that take a value.
const std::string_view OwnOptionsWithValue[] = {"max-points"};
const QString MaxPointsName = QStringLiteral("max-points");

QString Latin1(std::string_view name) {
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

template <std::size_t N>
QStringList Latin1(const std::string_view (&names)[N]) {
  QStringList list;
  for (std::string_view name : names) list << Latin1(name);
  return list;
}

template <std::size_t N>
bool OneOf(const QString& name, const std::string_view (&names)[N]) {
  return std::any_of(std::begin(names), std::end(names),
                     [&name](std::string_view known) { return name == Latin1(known); });
}

enum class TTakes { Value, Nothing, Unknown };

TTakes Takes(const QString& name) {
  if (OneOf(name, ToolkitOptionsWithValue) || OneOf(name, OwnOptionsWithValue))
    return TTakes::Value;
  if (OneOf(name, HelpNames) || OneOf(name, VersionNames) || OneOf(name, ToolkitFlags))
    return TTakes::Nothing;
  return TTakes::Unknown;
}

// The toolkit's options are its own business: the parser only has to know them, not show them.
void AddHiddenOptions(QCommandLineParser& parser) {
  for (std::string_view name : ToolkitOptionsWithValue) {
    QCommandLineOption option(Latin1(name), QString(), QStringLiteral("valeur"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  for (std::string_view name : ToolkitFlags) {
    QCommandLineOption option(Latin1(name));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
}

// Each byte becomes the character of the same code, so the parser sees ASCII options as they are
// and a name that is not valid text comes back byte for byte.
QStringList ArgumentsAsLatin1(int argc, const char* const* argv) {
  // The parser wants the program's name first, even when none was given.
  QStringList arguments{argc > 0 ? QString::fromLatin1(argv[0]) : QString()};
  for (int i = 1; i < argc; ++i) arguments << QString::fromLatin1(argv[i]);
  return arguments;
}

std::string Bytes(const QString& latin1) { return latin1.toLatin1().toStdString(); }

// Only to be shown: the bytes as the terminal most likely shows them.
QString Shown(const QString& latin1) { return QString::fromUtf8(latin1.toLatin1()); }

QString Quoted(const char* what, const QString& typed) {
  return QString::fromUtf8(what) + QStringLiteral(" « ") + Shown(typed) + QStringLiteral(" ».");
}

// A count of points as typed after --max-points: decimal digits only, 1 to 4 294 967 295.
std::optional<std::uint32_t> PointCountOf(const QString& typed) {
  if (typed.isEmpty() ||
      !std::all_of(typed.begin(), typed.end(), [](QChar c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  bool ok = false;
  const qulonglong value = typed.toULongLong(&ok, 10);
  if (!ok || value < 1 || value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// One argument that the parser reads as an option.
struct TOptionArgument {
  qsizetype Index;                     // in the arguments
  QString Typed;                       // up to any "=", dashes included: "--style"
  QString Name;                        // as the parser names it: "style"
  std::optional<QString> AfterAssign;  // what follows "=", when there is one
};

// The arguments read as options the way the parser reads them, so that what it names can be found
// as typed: "-name" or "--name" whole, an option that takes a value takes the next argument
// (whatever it looks like) unless "=" gives one, "-" alone is a file and "--" ends the options.
std::vector<TOptionArgument> OptionArguments(const QStringList& arguments) {
  std::vector<TOptionArgument> options;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == QStringLiteral("--")) break;
    if (argument.size() < 2 || !argument.startsWith(QLatin1Char('-'))) continue;
    const qsizetype assign = argument.indexOf(QLatin1Char('='));
    TOptionArgument option{i, assign < 0 ? argument : argument.left(assign), QString(), {}};
    option.Name = option.Typed.mid(option.Typed.startsWith(QStringLiteral("--")) ? 2 : 1);
    if (assign >= 0)
      option.AfterAssign = argument.mid(assign + 1);
    else if (Takes(option.Name) == TTakes::Value)
      ++i;
    options.push_back(option);
  }
  return options;
}

// Every --max-points given must be followed by a count, though the last one is the one kept;
// what is wrong names the option as typed. Its values are there: CommandLineError found none
// missing.
std::optional<QString> TakeMaxPoints(const QStringList& arguments, TCommandLine& line) {
  for (const TOptionArgument& option : OptionArguments(arguments)) {
    if (option.Name != MaxPointsName) continue;
    const QString& value = option.AfterAssign ? *option.AfterAssign : arguments[option.Index + 1];
    line.MaxPoints = PointCountOf(value);
    if (!line.MaxPoints) {
      return QStringLiteral("valeur invalide après « ") + Shown(option.Typed) +
             QStringLiteral(" » : « ") + Shown(value) +
             QStringLiteral(" » (un nombre de 1 à 4294967295).");
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<QString> CommandLineError(const QStringList& arguments, bool parsed,
                                        const QStringList& unknownOptionNames) {
  const std::vector<TOptionArgument> options = OptionArguments(arguments);
  if (!unknownOptionNames.isEmpty()) {
    const QString& name = unknownOptionNames.first();
    const auto typed = std::find_if(options.begin(), options.end(),
                                    [&name](const TOptionArgument& o) { return o.Name == name; });
    return Quoted("option inconnue", typed != options.end() ? typed->Typed : name);
  }
  for (const TOptionArgument& option : options) {
    switch (Takes(option.Name)) {
      case TTakes::Value:
        // A value left empty after "=" is as missing as one never given; an empty argument
        // after the option is a value given on purpose.
        if (option.AfterAssign ? option.AfterAssign->isEmpty()
                               : option.Index + 1 >= arguments.size())
          return Quoted("valeur manquante après", option.Typed);
        break;
      case TTakes::Nothing:
        if (option.AfterAssign) return Quoted("valeur inattendue après", option.Typed);
        break;
      case TTakes::Unknown: break;  // the parser names these
    }
  }
  if (!parsed) return QStringLiteral("arguments invalides.");
  return std::nullopt;
}

TCommandLine ParseCommandLine(int argc, const char* const* argv) {
  const QStringList arguments = ArgumentsAsLatin1(argc, argv);
  QCommandLineParser parser;
  // "-platform xcb" is one option with its value, as the toolkit reads it.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help(Latin1(HelpNames));
  const QCommandLineOption version(Latin1(VersionNames));
  parser.addOption(help);
  parser.addOption(version);
  parser.addOption(QCommandLineOption(MaxPointsName, QString(), QStringLiteral("N")));
  AddHiddenOptions(parser);
  // Its error text is English and not read: what went wrong is found from the arguments.
  const bool parsed = parser.parse(arguments);

  TCommandLine line;
  if (argc > 0) line.ToolkitArguments.emplace_back(argv[0]);
  const std::optional<QString> error =
      CommandLineError(arguments, parsed, parser.unknownOptionNames());
  if (error) {
    line.Action = TCommandLine::TAction::Error;
    line.Error = *error;
    return line;
  }
  if (parser.isSet(help)) {
    line.Action = TCommandLine::TAction::Help;
    return line;
  }
  if (parser.isSet(version)) {
    line.Action = TCommandLine::TAction::Version;
    return line;
  }
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) {
    line.Action = TCommandLine::TAction::Error;
    line.Error = QStringLiteral("un seul fichier à la fois, %1 sont donnés.").arg(files.size());
    return line;
  }
  // An empty name ("") names no file: left to the start it would open nothing and say nothing.
  if (!files.isEmpty() && files.first().isEmpty()) {
    line.Action = TCommandLine::TAction::Error;
    line.Error = QStringLiteral("nom de fichier vide.");
    return line;
  }
  if (!files.isEmpty()) line.File = Bytes(files.first());
  if (const std::optional<QString> error = TakeMaxPoints(arguments, line)) {
    line.Action = TCommandLine::TAction::Error;
    line.Error = *error;
    return line;
  }
  // The parser keeps the last value of an option given more than once.
  if (parser.isSet(QStringLiteral("platform")))
    line.Platform = Bytes(parser.value(QStringLiteral("platform")));
  if (parser.isSet(QStringLiteral("display")))
    line.Display = Bytes(parser.value(QStringLiteral("display")));
  if (parser.isSet(QStringLiteral("platformpluginpath")))
    line.PlatformPluginPath = Bytes(parser.value(QStringLiteral("platformpluginpath")));

  // The toolkit reads its options only as "-name value": "-name=value" is handed to it split.
  qsizetype next = 1;
  for (const TOptionArgument& option : OptionArguments(arguments)) {
    for (; next < option.Index; ++next) line.ToolkitArguments.push_back(Bytes(arguments[next]));
    ++next;
    if (OneOf(option.Name, OwnOptionsWithValue)) {
      // Not the toolkit's business, nor is its value.
      if (!option.AfterAssign) ++next;
      continue;
    }
    if (option.AfterAssign && Takes(option.Name) == TTakes::Value) {
      line.ToolkitArguments.push_back(Bytes(option.Typed));
      line.ToolkitArguments.push_back(Bytes(*option.AfterAssign));
    } else {
      line.ToolkitArguments.push_back(Bytes(arguments[option.Index]));
    }
  }
  for (; next < arguments.size(); ++next) line.ToolkitArguments.push_back(Bytes(arguments[next]));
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
             "  --max-points N Affiche au plus N points d'un fichier ouvert, de 1 à\n"
             "                 4294967295 (par défaut, MaxPoints des réglages, sinon\n"
             "                 50000000) ; au-delà, les points sont répartis sur tout\n"
             "                 le fichier.\n"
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
