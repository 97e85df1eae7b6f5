// The command line as the program reads it before any toolkit: which action, which file, which
// error in French, and what the toolkit is handed of it.
#include "command_line.h"

#include <gtest/gtest.h>

#include <initializer_list>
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
      {{"-"}, TAction::Run, "-"},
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
}

// The toolkit reads only "-name value": what it is handed names the same options and values.
TEST(CommandLine, ToolkitIsHandedEachValueAsItsOwnArgument) {
  EXPECT_EQ(
      Parse({"-platform=offscreen", "--style=fusion", "-reverse", "a=b.xyz"}).ToolkitArguments,
      (std::vector<std::string>{"lumivex3d", "-platform", "offscreen", "--style", "fusion",
                                "-reverse", "a=b.xyz"}));
  EXPECT_EQ(Parse({"-display", ":1", "--", "-x=1"}).ToolkitArguments,
            (std::vector<std::string>{"lumivex3d", "-display", ":1", "--", "-x=1"}));
}

}  // namespace
