#include "command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <string_view>
#include <utility>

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
// The program's own options that take a value, then those that take none.
const std::string_view OwnOptionsWithValue[] = {"max-points", "curve", "range", "export", "shape",
                                                "size",       "angle", "turn",  "colours"};
const std::string_view OwnFlags[] = {"watch", "perspective"};
const QString MaxPointsName = QStringLiteral("max-points");
// What only a picture written without a window reads.
const std::string_view ExportOnly[] = {"size", "angle", "turn", "colours", "perspective"};

constexpr int LargestPictureSide = 8192;

struct TNamedShape {
  const char* Name;
  TShapeArgument Shape;
};
constexpr TNamedShape ShapeNames[] = {
    {"hypotrochoide", TShapeArgument::Hypotrochoid},
    {"noeud", TShapeArgument::Knot},
    {"solenoide", TShapeArgument::Solenoid},
    {"sinusoides", TShapeArgument::Sinusoids},
    {"astroide", TShapeArgument::Astroid},
    {"spirale-conique", TShapeArgument::ConicalSpiral},
    {"cubes", TShapeArgument::Cubes},
    {"maya", TShapeArgument::Maya},
    {"c3po", TShapeArgument::C3po},
};

struct TNamedColours {
  const char* Name;
  lumivex::TColourMode Mode;
};
constexpr TNamedColours ColourNames[] = {
    {"teintes", lumivex::TColourMode::Hues},
    {"fichier", lumivex::TColourMode::FileColours},
    {"hauteur", lumivex::TColourMode::Height},
    {"intensite", lumivex::TColourMode::Intensity},
};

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
  if (OneOf(name, HelpNames) || OneOf(name, VersionNames) || OneOf(name, ToolkitFlags) ||
      OneOf(name, OwnFlags))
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

// ---- The program's own options ------------------------------------------------------------

// One value of an option as typed: the option's name as typed ("--size") and what follows it.
struct TTypedValue {
  QString Option;
  QString Value;
};

// Every value given to the option `name`, in the order given. Their values are there:
// CommandLineError found none missing.
std::vector<TTypedValue> ValuesOf(const QStringList& arguments, const QString& name) {
  std::vector<TTypedValue> values;
  for (const TOptionArgument& option : OptionArguments(arguments)) {
    if (option.Name != name) continue;
    values.push_back(
        {option.Typed, option.AfterAssign ? *option.AfterAssign : arguments[option.Index + 1]});
  }
  return values;
}

bool IsGiven(const QStringList& arguments, std::string_view name) {
  const std::vector<TOptionArgument> options = OptionArguments(arguments);
  return std::any_of(options.begin(), options.end(),
                     [name](const TOptionArgument& o) { return o.Name == Latin1(name); });
}

QString InvalidValue(const TTypedValue& given, const char* expected) {
  return QStringLiteral("valeur invalide après « ") + Shown(given.Option) +
         QStringLiteral(" » : « ") + Shown(given.Value) + QStringLiteral(" » (") +
         QString::fromUtf8(expected) + QStringLiteral(").");
}

// A number written with "." for its decimals, as C would read it in its own locale: an optional
// "-", digits, a fraction, an exponent; nothing else around it, finite.
std::optional<double> NumberOf(const QString& typed) {
  const QByteArray bytes = typed.toLatin1();
  const char* first = bytes.constData();
  const char* last = first + bytes.size();
  double value = 0.0;
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  if (error != std::errc() || end != last || bytes.isEmpty() || !std::isfinite(value))
    return std::nullopt;
  // from_chars reads "inf" and "nan" too; they are not finite, so refused above.
  return value;
}

// A whole number in decimal digits alone, at most `largest`.
std::optional<int> DigitsOf(const QString& typed, int largest) {
  if (typed.isEmpty() || typed.size() > 9 ||
      !std::all_of(typed.begin(), typed.end(), [](QChar c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const int value = typed.toInt();
  if (value > largest) return std::nullopt;
  return value;
}

std::optional<TPictureSizeArgument> PictureSizeOf(const QString& typed) {
  const QStringList sides = typed.split(QLatin1Char('x'));
  if (sides.size() != 2) return std::nullopt;
  const std::optional<int> width = DigitsOf(sides[0], LargestPictureSide);
  const std::optional<int> height = DigitsOf(sides[1], LargestPictureSide);
  if (!width || !height || *width < 1 || *height < 1) return std::nullopt;
  return TPictureSizeArgument{*width, *height};
}

std::optional<int> AngleOf(const QString& typed) {
  const std::optional<int> degrees = DigitsOf(typed, 80);
  if (!degrees || *degrees % 10 != 0) return std::nullopt;
  return degrees;
}

// "x:30,y:-20": the turns in the order written.
std::optional<std::vector<TTurnArgument>> TurnsOf(const QString& typed) {
  std::vector<TTurnArgument> turns;
  for (const QString& part : typed.split(QLatin1Char(','))) {
    const qsizetype colon = part.indexOf(QLatin1Char(':'));
    if (colon != 1) return std::nullopt;
    const QChar axis = part[0];
    if (axis != QLatin1Char('x') && axis != QLatin1Char('y') && axis != QLatin1Char('z'))
      return std::nullopt;
    const std::optional<double> degrees = NumberOf(part.mid(2));
    if (!degrees) return std::nullopt;
    turns.push_back({static_cast<char>(axis.unicode()), *degrees});
  }
  return turns;
}

std::optional<TShapeArgument> ShapeOf(const QString& typed) {
  for (const TNamedShape& named : ShapeNames)
    if (typed == QLatin1String(named.Name)) return named.Shape;
  return std::nullopt;
}

std::optional<lumivex::TColourMode> ColoursOf(const QString& typed) {
  for (const TNamedColours& named : ColourNames)
    if (typed == QLatin1String(named.Name)) return named.Mode;
  return std::nullopt;
}

// "X;Y;Z": three formulas, none empty once its blanks are taken off.
std::optional<TCurveArgument> FormulasOf(const QString& typed) {
  const QStringList parts = typed.split(QLatin1Char(';'));
  if (parts.size() != 3) return std::nullopt;
  TCurveArgument curve;
  std::string* const formulas[] = {&curve.X, &curve.Y, &curve.Z};
  for (int i = 0; i < 3; ++i) {
    const QString formula = parts[i].trimmed();
    if (formula.isEmpty()) return std::nullopt;
    *formulas[i] = Bytes(formula);
  }
  return curve;
}

// "DE:A:PAS" into `curve`: false when it is not three numbers, the step is not above 0 or the
// last value is below the first.
bool TakeRange(const QString& typed, TCurveArgument& curve) {
  const QStringList parts = typed.split(QLatin1Char(':'));
  if (parts.size() != 3) return false;
  const std::optional<double> from = NumberOf(parts[0]);
  const std::optional<double> to = NumberOf(parts[1]);
  const std::optional<double> step = NumberOf(parts[2]);
  if (!from || !to || !step || *step <= 0.0 || *to < *from) return false;
  curve.From = *from;
  curve.To = *to;
  curve.Step = *step;
  return true;
}

// Reads every value of the option `name` with `read`, keeping the last one in `kept`; the first
// value that does not read is the error.
template <typename T, typename TRead>
std::optional<QString> TakeLast(const QStringList& arguments, const char* name, TRead read,
                                const char* expected, std::optional<T>& kept) {
  for (const TTypedValue& given : ValuesOf(arguments, QString::fromLatin1(name))) {
    kept = read(given.Value);
    if (!kept) return InvalidValue(given, expected);
  }
  return std::nullopt;
}

std::optional<QString> TakeCurve(const QStringList& arguments, TCommandLine& line) {
  if (const std::optional<QString> error = TakeLast(
          arguments, "curve", FormulasOf, "trois formules de t séparées par « ; »", line.Curve))
    return error;
  const std::vector<TTypedValue> ranges = ValuesOf(arguments, QStringLiteral("range"));
  if (!line.Curve && !ranges.empty()) return QStringLiteral("--range ne va qu'avec --curve.");
  if (line.Curve && ranges.empty()) return QStringLiteral("--curve demande --range DE:A:PAS.");
  for (const TTypedValue& given : ranges) {
    if (!TakeRange(given.Value, *line.Curve))
      return InvalidValue(given, "DE:A:PAS, trois nombres, PAS au-dessus de 0 et A au moins DE");
  }
  return std::nullopt;
}

std::optional<QString> TakePicture(const QStringList& arguments, TCommandLine& line) {
  std::optional<TPictureSizeArgument> size;
  if (auto error = TakeLast(arguments, "size", PictureSizeOf, "LxH, de 1 à 8192 chacun", size))
    return error;
  if (size) line.Size = *size;
  std::optional<int> angle;
  if (auto error = TakeLast(arguments, "angle", AngleOf, "0, 10, 20... 80", angle)) return error;
  if (angle) line.AngleDegrees = *angle;
  for (const TTypedValue& given : ValuesOf(arguments, QStringLiteral("turn"))) {
    const std::optional<std::vector<TTurnArgument>> turns = TurnsOf(given.Value);
    if (!turns) return InvalidValue(given, "AXE:DEGRÉS séparés par « , », AXE x, y ou z");
    line.Turns.insert(line.Turns.end(), turns->begin(), turns->end());
  }
  if (auto error = TakeLast(arguments, "colours", ColoursOf,
                            "teintes, fichier, hauteur ou intensite", line.Colours))
    return error;
  line.Perspective = IsGiven(arguments, "perspective");
  return std::nullopt;
}

// What the options say besides the file and --max-points, and the rules between them.
std::optional<QString> TakeOwnOptions(const QStringList& arguments, TCommandLine& line) {
  if (auto error = TakeLast(arguments, "shape", ShapeOf,
                            "hypotrochoide, noeud, solenoide, sinusoides, astroide, "
                            "spirale-conique, cubes, maya ou c3po",
                            line.Shape))
    return error;
  if (auto error = TakeCurve(arguments, line)) return error;
  if (const std::vector<TTypedValue> exports = ValuesOf(arguments, QStringLiteral("export"));
      !exports.empty()) {
    // As an empty file name, an empty picture name names nothing to write.
    if (exports.back().Value.isEmpty()) return QStringLiteral("nom d'image vide.");
    line.Export = Bytes(exports.back().Value);
  }
  if (auto error = TakePicture(arguments, line)) return error;
  line.Watch = IsGiven(arguments, "watch");

  const bool file = line.File || line.StandardInput;
  if (line.Curve && (file || line.Shape))
    return QStringLiteral("--curve ne va ni avec un fichier, ni avec « - », ni avec --shape.");
  if (line.Shape && file) return QStringLiteral("--shape ne va ni avec un fichier, ni avec « - ».");
  if (line.Watch && !line.File)
    return QStringLiteral("--watch demande un FICHIER, qui ne soit pas « - ».");
  if (!line.Export) {
    for (std::string_view name : ExportOnly) {
      if (IsGiven(arguments, name))
        return QStringLiteral("--") + Latin1(name) + QStringLiteral(" ne va qu'avec --export.");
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
  for (std::string_view name : OwnOptionsWithValue)
    parser.addOption(QCommandLineOption(Latin1(name), QString(), QStringLiteral("valeur")));
  for (std::string_view name : OwnFlags) parser.addOption(QCommandLineOption(Latin1(name)));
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
  // "-" alone names standard input, also after "--".
  if (!files.isEmpty() && files.first() == QStringLiteral("-"))
    line.StandardInput = true;
  else if (!files.isEmpty())
    line.File = Bytes(files.first());
  std::optional<QString> ownError = TakeMaxPoints(arguments, line);
  if (!ownError) ownError = TakeOwnOptions(arguments, line);
  if (ownError) {
    line.Action = TCommandLine::TAction::Error;
    line.Error = *ownError;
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
    if (OneOf(option.Name, OwnFlags)) continue;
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
             "Usage : %1 [options] [FICHIER | - | --curve \"X;Y;Z\" --range DE:A:PAS |\n"
             "                 --shape NOM]\n"
             "Lumivex 3D, visionneuse de points en trois dimensions.\n"
             "\n"
             "Options :\n"
             "  -h, --help     Affiche cette aide.\n"
             "  -v, --version  Affiche la version.\n"
             "  --max-points N Affiche au plus N points d'un fichier ouvert, de 1 à\n"
             "                 4294967295 (par défaut, MaxPoints des réglages, sinon\n"
             "                 50000000) ; au-delà, les points sont répartis sur tout\n"
             "                 le fichier.\n"
             "  --watch        Suit le FICHIER : il est relu à chaque changement, la vue\n"
             "                 gardée (pas avec « - »).\n"
             "  --curve \"X;Y;Z\"\n"
             "                 Courbe paramétrique : x(t), y(t) et z(t), séparées par\n"
             "                 « ; » (ni avec FICHIER, ni avec « - », ni avec --shape).\n"
             "  --range DE:A:PAS\n"
             "                 Les valeurs de t de --curve : de DE à A par pas de PAS\n"
             "                 (nombres avec « . » pour les décimales).\n"
             "  --shape NOM    La forme d'un bouton : hypotrochoide, noeud, solenoide,\n"
             "                 sinusoides, astroide, spirale-conique, cubes, maya, c3po.\n"
             "  --export IMAGE Enregistre l'image dans IMAGE (PNG, JPEG ou BMP selon\n"
             "                 l'extension) sans ouvrir de fenêtre, puis s'arrête ; sans\n"
             "                 FICHIER, « - », --curve ni --shape, la courbe de départ.\n"
             "Avec --export seulement :\n"
             "  --size LxH     Taille de l'image, de 1 à 8192 chacun (636x600 par défaut).\n"
             "  --angle D      Angle de la scène : 0, 10, 20... 80 (0 par défaut).\n"
             "  --turn x:30,y:-20\n"
             "                 Tourne les points, en degrés, dans l'ordre donné, après\n"
             "                 l'ajustement.\n"
             "  --colours MODE Couleurs : teintes, fichier, hauteur ou intensite.\n"
             "  --perspective  Vue en perspective.\n"
             "  Les options de Qt (-platform, -display, -style...) sont acceptées.\n"
             "\n"
             "Arguments :\n"
             "  FICHIER        Fichier de points ouvert après l'image de départ\n"
             "                 (.o3d, .obj, .xyz, .txt, .csv, .ply, .pcd).\n"
             "  -              Les points lus sur l'entrée standard, comme un fichier .txt\n"
             "                 (ou PLY quand sa première ligne est « ply »).\n")
      .arg(ProgramName());
}

QString VersionText() {
  return ProgramName() + QLatin1Char(' ') + QStringLiteral(LUMIVEX_VERSION) + QLatin1Char('\n');
}

QString TryHelpText() { return QStringLiteral("Essayez « %1 --help ».\n").arg(ProgramName()); }
