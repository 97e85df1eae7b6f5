#include "command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

namespace {

const QString ProgramName = QStringLiteral("lumivex3d");

// The options the toolkit reads from the same arguments: with a value, then without one.
const char* const ToolkitOptionsWithValue[] = {"platform",        "platformpluginpath",
                                               "platformtheme",   "plugin",
                                               "qwindowgeometry", "qwindowicon",
                                               "qwindowtitle",    "display",
                                               "geometry",        "name",
                                               "title",           "visual",
                                               "style",           "stylesheet",
                                               "session",         "qmljsdebugger"};
const char* const ToolkitFlags[] = {"reverse", "nograb",      "dograb",
                                    "sync",    "widgetcount", "testability"};

// Each byte becomes the character of the same code, so the parser sees ASCII options as they
// are and a file name comes back byte for byte.
QStringList ArgumentsAsLatin1(int argc, const char* const* argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLatin1(argv[i]);
  return arguments;
}

// Only to be shown: the bytes as the terminal most likely shows them.
QString Shown(const QString& latin1) { return QString::fromUtf8(latin1.toLatin1()); }

void AddToolkitOptions(QCommandLineParser& parser) {
  for (const char* name : ToolkitOptionsWithValue) {
    QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("valeur"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  for (const char* name : ToolkitFlags) {
    QCommandLineOption option(QString::fromLatin1(name));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
}

// The argument as typed for an option the parser names without its dashes.
QString AsTyped(const QStringList& arguments, const QString& name) {
  for (const QString& argument : arguments) {
    QString bare = argument;
    while (bare.startsWith(QLatin1Char('-'))) bare.remove(0, 1);
    if (bare == name || bare.startsWith(name + QLatin1Char('=')))
      return argument.section('=', 0, 0);
  }
  return QStringLiteral("-") + name;
}

QString ParserError(const QCommandLineParser& parser, const QStringList& arguments) {
  const QStringList unknown = parser.unknownOptionNames();
  if (!unknown.isEmpty())
    return QStringLiteral("option inconnue « ") + Shown(AsTyped(arguments, unknown.first())) +
           QStringLiteral(" ».");
  // Read before any translation is loaded, the parser's texts are its English ones.
  const QString text = parser.errorText();
  const QString quoted = text.section(QLatin1Char('\''), 1, 1);
  if (text.startsWith(QStringLiteral("Missing value")))
    return QStringLiteral("valeur manquante après « ") + Shown(quoted) + QStringLiteral(" ».");
  if (text.startsWith(QStringLiteral("Unexpected value")))
    return QStringLiteral("valeur inattendue après « ") + Shown(quoted) + QStringLiteral(" ».");
  return Shown(text);
}

}  // namespace

TCommandLine ParseCommandLine(int argc, const char* const* argv) {
  const QStringList arguments = ArgumentsAsLatin1(argc, argv);
  QCommandLineParser parser;
  // "-platform xcb" is one option with its value, as the toolkit reads it.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
  parser.addOption(help);
  parser.addOption(version);
  AddToolkitOptions(parser);

  TCommandLine line;
  if (!parser.parse(arguments)) {
    line.Action = TCommandLine::TAction::Error;
    line.Error = ParserError(parser, arguments);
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
  if (!files.isEmpty()) line.File = files.first().toLatin1().toStdString();
  return line;
}

QString HelpText() {
  return QStringLiteral(
      "Usage : lumivex3d [options] [FICHIER]\n"
      "Lumivex 3D, visionneuse de points en trois dimensions.\n"
      "\n"
      "Options :\n"
      "  -h, --help     Affiche cette aide.\n"
      "  -v, --version  Affiche la version.\n"
      "  Les options de Qt (-platform, -display, -style...) sont acceptées.\n"
      "\n"
      "Argument :\n"
      "  FICHIER        Fichier de points ouvert après l'image de départ\n"
      "                 (.o3d, .obj, .xyz, .txt, .csv, .ply).\n");
}

QString VersionText() {
  return ProgramName + QLatin1Char(' ') + QStringLiteral(LUMIVEX_VERSION) + QLatin1Char('\n');
}

QString TryHelpText() { return QStringLiteral("Essayez « lumivex3d --help ».\n"); }
