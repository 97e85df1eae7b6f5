// The command line as the program reads it before any toolkit: which action, which file, which
// error in French, and what the toolkit is handed of it.
#include "command_line.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace {

using TAction = TCommandLine::TAction;

TCommandLine Parse(std::initializer_list<const char*> arguments) {
  std::vector<const char*> argv{"lumivex3d"};
  argv.insert(argv.end(), arguments);
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

struct TCase {
  std::initializer_list<const char*> Arguments;
  TAction Action;
  const char* Error;  // with Error, else the file or nullptr
};

TEST(CommandLine, ActionsAndErrors) {
  const TCase cases[] = {
      {{}, TAction::Run, nullptr},
      {{"points.xyz"}, TAction::Run, "points.xyz"},
      // "-" is standard input, no file (command_line_options_test.cpp).
      {{"-"}, TAction::Run, nullptr},
      {{"--", "--help"}, TAction::Run, "--help"},
      {{"--help"}, TAction::Help, nullptr},
      {{"-help"}, TAction::Help, nullptr},
      {{"-h", "a", "b"}, TAction::Help, nullptr},
      {{"-v"}, TAction::Version, nullptr},
      {{"--version", "--help"}, TAction::Help, nullptr},
      // The toolkit's options take the next argument as their value, whatever it looks like.
      {{"-style", "-x", "points.xyz"}, TAction::Run, "points.xyz"},
      {{"--platform=offscreen", "-reverse", "points.xyz"}, TAction::Run, "points.xyz"},
      {{"-qwindowtitle", ""}, TAction::Run, nullptr},
      {{"--bogus"}, TAction::Error, "option inconnue « --bogus »."},
      {{"-x", "a.xyz"}, TAction::Error, "option inconnue « -x »."},
      {{"--bogus=1"}, TAction::Error, "option inconnue « --bogus »."},
      {{"a.xyz", "b.xyz"}, TAction::Error, "un seul fichier à la fois, 2 sont donnés."},
      {{"-platform"}, TAction::Error, "valeur manquante après « -platform »."},
      {{"--style="}, TAction::Error, "valeur manquante après « --style »."},
      {{"-display=", "-platform"}, TAction::Error, "valeur manquante après « -display »."},
      {{"--help=x"}, TAction::Error, "valeur inattendue après « --help »."},
      {{"-reverse="}, TAction::Error, "valeur inattendue après « -reverse »."},
      // An unknown option is the first thing said, wherever it stands.
      {{"-platform=", "--bogus", "-unknown"}, TAction::Error, "option inconnue « --bogus »."},
      // A bad option outweighs --help: the user learns what was wrong.
      {{"--help", "-style"}, TAction::Error, "valeur manquante après « -style »."},
      {{"--help", "\xc3\xa9t\xc3\xa9"}, TAction::Help, nullptr},
      {{"--\xc3\xa9t\xc3\xa9"}, TAction::Error, "option inconnue « --été »."},
      // The parser names an unknown option without its dashes: it is shown as typed, the one the
      // parser read as an option and not as another option's value.
      {{"-style", "--bogus", "-bogus"}, TAction::Error, "option inconnue « -bogus »."},
      {{"---help"}, TAction::Error, "option inconnue « ---help »."},
      {{"--=x"}, TAction::Error, "option inconnue « -- »."},
      // A single dash starts a whole word, not a bundle of letters, and names are exact.
      {{"-hv"}, TAction::Error, "option inconnue « -hv »."},
      {{"-H"}, TAction::Error, "option inconnue « -H »."},
      // The first value error in the order given, where the parser's own text would be the last.
      {{"--help=x", "-platform"}, TAction::Error, "valeur inattendue après « --help »."},
      {{"-style=", "--version=1"}, TAction::Error, "valeur manquante après « -style »."},
      // The parser takes "-platform=" as an empty value and passes: still an error, before
      // --version.
      {{"--version", "-platform="}, TAction::Error, "valeur manquante après « -platform »."},
      {{"-platform", "--help=x"}, TAction::Run, nullptr},
      {{"-platform", "offscreen", "--version"}, TAction::Version, nullptr},
      {{"points.xyz", "-reverse"}, TAction::Run, "points.xyz"},
      {{"a.xyz", "--", "b.xyz"}, TAction::Error, "un seul fichier à la fois, 2 sont donnés."},
      // An empty name names no file: a usage error, not a start that opens nothing.
      {{""}, TAction::Error, "nom de fichier vide."},
      {{"--", ""}, TAction::Error, "nom de fichier vide."},
      {{"-platform", "offscreen", ""}, TAction::Error, "nom de fichier vide."},
      {{"", "b.xyz"}, TAction::Error, "un seul fichier à la fois, 2 sont donnés."},
      {{"--", "-"}, TAction::Run, nullptr},
  };
  for (const TCase& c : cases) {
    std::string shown;
    for (const char* a : c.Arguments) shown += std::string(" [") + a + "]";
    const TCommandLine line = Parse(c.Arguments);
    EXPECT_EQ(line.Action, c.Action) << shown;
    if (c.Action == TAction::Error) {
      EXPECT_EQ(line.Error, QString::fromUtf8(c.Error)) << shown;
    } else if (c.Error != nullptr) {
      EXPECT_EQ(line.File, std::string(c.Error)) << shown;
    } else {
      EXPECT_FALSE(line.File) << shown;
    }
  }
}

// The error from the arguments and what the parser says of them: whether it passed and the names
// it found unknown.
TEST(CommandLine, ErrorFromTheArgumentsAndTheParsersSignal) {
  struct TErrorCase {
    std::initializer_list<const char*> Arguments;
    bool Parsed;
    std::initializer_list<const char*> Unknown;
    const char* Error;  // nullptr: none
  };
  const TErrorCase cases[] = {
      {{}, true, {}, nullptr},
      {{"points.xyz", "-platform", "xcb"}, true, {}, nullptr},
      {{"--", "--style=", "-platform"}, true, {}, nullptr},
      {{"--bogus"}, false, {"bogus"}, "option inconnue « --bogus »."},
      {{"-style", "--x", "-x"}, false, {"x"}, "option inconnue « -x »."},
      {{"--x=1", "-x"}, false, {"x", "x"}, "option inconnue « --x »."},
      // Not among the arguments read as options (here a value): shown as the parser names it.
      {{"-platform", "--x"}, false, {"x"}, "option inconnue « x »."},
      {{"--help=x", "--bogus"}, false, {"bogus"}, "option inconnue « --bogus »."},
      {{"-platform"}, false, {}, "valeur manquante après « -platform »."},
      {{"--style="}, true, {}, "valeur manquante après « --style »."},
      {{"-reverse=1"}, false, {}, "valeur inattendue après « -reverse »."},
      {{"-qwindowtitle", ""}, true, {}, nullptr},
      // The parser failed for no reason the rules name: still a French line, never its text.
      {{}, false, {}, "arguments invalides."},
      {{"-x=1"}, false, {}, "arguments invalides."},
  };
  for (const TErrorCase& c : cases) {
    QStringList arguments{QStringLiteral("lumivex3d")};
    std::string shown;
    for (const char* a : c.Arguments) {
      arguments << QString::fromLatin1(a);
      shown += std::string(" [") + a + "]";
    }
    QStringList unknown;
    for (const char* name : c.Unknown) unknown << QString::fromLatin1(name);
    shown += c.Parsed ? " passed" : " failed";
    const std::optional<QString> error = CommandLineError(arguments, c.Parsed, unknown);
    EXPECT_EQ(error ? error->toStdString() : "(none)", c.Error ? c.Error : "(none)") << shown;
  }
}

// --max-points N: a count of 1 to 4 294 967 295 in decimal digits, the last one given kept; any
// other value is a usage error that says which, and no start.
TEST(CommandLine, MaxPointsIsACountOfOneToTheLargestUnsigned32BitNumber) {
  struct TPointsCase {
    std::initializer_list<const char*> Arguments;
    std::optional<std::uint32_t> MaxPoints;  // with Run
    const char* Error;                       // nullptr: Run
  };
  const char* const range = " (un nombre de 1 à 4294967295).";
  const std::string zero = std::string("valeur invalide après « --max-points » : « 0 »") + range;
  const std::string over =
      std::string("valeur invalide après « --max-points » : « 4294967296 »") + range;
  const std::string word =
      std::string("valeur invalide après « --max-points » : « mille »") + range;
  const std::string negative =
      std::string("valeur invalide après « --max-points » : « -5 »") + range;
  const std::string single = std::string("valeur invalide après « -max-points » : « 1e3 »") + range;
  const std::string assigned =
      std::string("valeur invalide après « --max-points » : « +7 »") + range;
  const std::string spaced = std::string("valeur invalide après « --max-points » : « 7  »") + range;
  const std::string first = std::string("valeur invalide après « --max-points » : « x »") + range;
  const TPointsCase cases[] = {
      {{}, std::nullopt, nullptr},
      {{"a.xyz"}, std::nullopt, nullptr},
      {{"--max-points", "1", "a.xyz"}, 1u, nullptr},
      {{"--max-points", "4294967295"}, 4294967295u, nullptr},
      {{"--max-points=1000", "a.xyz"}, 1000u, nullptr},
      {{"-max-points", "007"}, 7u, nullptr},
      {{"--max-points", "5", "--max-points", "6"}, 6u, nullptr},
      {{"--max-points", "0"}, std::nullopt, zero.c_str()},
      {{"--max-points", "4294967296"}, std::nullopt, over.c_str()},
      {{"--max-points", "99999999999999999999999"},
       std::nullopt,
       "valeur invalide après « --max-points » : « 99999999999999999999999 » (un nombre de 1 à "
       "4294967295)."},
      {{"--max-points", "mille", "a.xyz"}, std::nullopt, word.c_str()},
      {{"--max-points", "-5"}, std::nullopt, negative.c_str()},
      {{"-max-points", "1e3"}, std::nullopt, single.c_str()},
      {{"--max-points=+7"}, std::nullopt, assigned.c_str()},
      {{"--max-points", "7 "}, std::nullopt, spaced.c_str()},
      {{"--max-points", "x", "--max-points", "5"}, std::nullopt, first.c_str()},
      {{"--max-points"}, std::nullopt, "valeur manquante après « --max-points »."},
      {{"--max-points="}, std::nullopt, "valeur manquante après « --max-points »."},
      {{"--max-points", ""},
       std::nullopt,
       "valeur invalide après « --max-points » : «  » (un nombre de 1 à 4294967295)."},
      // After "--" it names a file.
      {{"--", "--max-points"}, std::nullopt, nullptr},
  };
  for (const TPointsCase& c : cases) {
    std::string shown;
    for (const char* a : c.Arguments) shown += std::string(" [") + a + "]";
    const TCommandLine line = Parse(c.Arguments);
    if (c.Error != nullptr) {
      EXPECT_EQ(line.Action, TAction::Error) << shown;
      EXPECT_EQ(line.Error, QString::fromUtf8(c.Error)) << shown;
    } else {
      EXPECT_EQ(line.Action, TAction::Run) << shown;
      EXPECT_EQ(line.MaxPoints, c.MaxPoints) << shown;
    }
  }
}

// The program's own option is not the toolkit's: neither it nor its value is handed on.
TEST(CommandLine, MaxPointsIsNotHandedToTheToolkit) {
  EXPECT_EQ(Parse({"--max-points", "5", "-style", "fusion", "a.xyz"}).ToolkitArguments,
            (std::vector<std::string>{"lumivex3d", "-style", "fusion", "a.xyz"}));
  EXPECT_EQ(Parse({"-reverse", "--max-points=5", "a.xyz"}).ToolkitArguments,
            (std::vector<std::string>{"lumivex3d", "-reverse", "a.xyz"}));
  EXPECT_EQ(Parse({"a.xyz", "-max-points", "5"}).ToolkitArguments,
            (std::vector<std::string>{"lumivex3d", "a.xyz"}));
}

TEST(CommandLine, FileNameComesBackByteForByte) {
  const char name[] = "caf\xe9 \xff.xyz";  // not UTF-8
  EXPECT_EQ(Parse({name}).File, std::string(name));
}

TEST(CommandLine, PlatformAndDisplayAreTheLastGiven) {
  const TCommandLine line =
      Parse({"-platform", "xcb", "--platform=offscreen", "-display", ":3", "points.xyz"});
  EXPECT_EQ(line.Platform, "offscreen");
  EXPECT_EQ(line.Display, ":3");
  EXPECT_FALSE(Parse({"points.xyz"}).Platform);
  EXPECT_FALSE(Parse({"--", "-platform", "xcb"}).Platform);
  EXPECT_FALSE(Parse({"-style", "-platform=xcb"}).Platform);
  EXPECT_EQ(Parse({"-platform", ""}).Platform, "");
  EXPECT_EQ(Parse({"-platformpluginpath", "/a", "--platformpluginpath=/b"}).PlatformPluginPath,
            "/b");
  EXPECT_FALSE(Parse({"points.xyz"}).PlatformPluginPath);
  // Values are bytes as much as file names are.
  EXPECT_EQ(Parse({"-display", "h\xf4te:1"}).Display, "h\xf4te:1");
}

// The toolkit reads only "-name value": what it is handed names the same options and values.
TEST(CommandLine, ToolkitIsHandedEachValueAsItsOwnArgument) {
  EXPECT_EQ(
      Parse({"-platform=offscreen", "--style=fusion", "-reverse", "a=b.xyz"}).ToolkitArguments,
      (std::vector<std::string>{"lumivex3d", "-platform", "offscreen", "--style", "fusion",
                                "-reverse", "a=b.xyz"}));
  EXPECT_EQ(Parse({"-display", ":1", "--", "-x=1"}).ToolkitArguments,
            (std::vector<std::string>{"lumivex3d", "-display", ":1", "--", "-x=1"}));
  // An option's value is handed on whole, even when it reads as "-name=value" itself.
  EXPECT_EQ(Parse({"-style", "-platform=xcb", "--display=:2"}).ToolkitArguments,
            (std::vector<std::string>{"lumivex3d", "-style", "-platform=xcb", "--display", ":2"}));
}

}  // namespace
