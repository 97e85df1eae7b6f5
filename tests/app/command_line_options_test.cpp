// The program's own options beyond the file and --max-points: standard input, the watch, the
// curve and its range, the shapes, the picture written without a window and what only it reads,
// each with its usage errors.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"

namespace {

using TAction = TCommandLine::TAction;

// Stands in for main's arguments: the program's name takes argv[0], so the arguments given start
// at index 1. No closing null pointer is added; the count passed is what bounds the array.
TCommandLine Parse(std::initializer_list<const char*> arguments) {
  std::vector<const char*> argv{"lumivex3d"};
  argv.insert(argv.end(), arguments);
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// Brackets round each argument make an empty or blank one visible in a failure: {"--turn", ""}
// shows as " [--turn] []".
std::string Shown(std::initializer_list<const char*> arguments) {
  std::string shown;
  for (const char* a : arguments) shown += std::string(" [") + a + "]";
  return shown;
}

// Arguments only refers to its array and does not own it. The braces written inside an
// ExpectErrors call keep that array alive until the call ends, so a copy of a case kept longer
// would dangle.
struct TErrorCase {
  std::initializer_list<const char*> Arguments;
  const char* Error;  // nullptr: the line runs
};

// Parses every case afresh and uses EXPECT rather than ASSERT, so one wrong line does not hide the
// ones after it. For a line that runs, only the action is checked; its values need an expectation
// of their own.
void ExpectErrors(std::initializer_list<TErrorCase> cases) {
  for (const TErrorCase& c : cases) {
    const TCommandLine line = Parse(c.Arguments);
    if (c.Error == nullptr) {
      // The parser's own message is added here, since a line refused by surprise is explained by
      // nothing else.
      EXPECT_EQ(line.Action, TAction::Run) << Shown(c.Arguments) << " " << line.Error.toStdString();
    } else {
      EXPECT_EQ(line.Action, TAction::Error) << Shown(c.Arguments);
      // The whole text is compared, not just the action: a line refused for another reason than
      // the one meant fails here.
      EXPECT_EQ(line.Error.toStdString(), c.Error) << Shown(c.Arguments);
    }
  }
}

// "-" sets a flag and leaves File empty, yet it is counted with the files: "-" with "a.xyz", or
// "-" twice, is told as 2 files given.
TEST(CommandLineOptions, DashIsStandardInputAndCountsAsTheOneFile) {
  const TCommandLine dash = Parse({"-"});
  EXPECT_TRUE(dash.StandardInput);
  EXPECT_FALSE(dash.File);
  // "--" ends the options but does not turn "-" into a file name. To name a file called "-", a
  // path such as "./-" is needed, as below.
  EXPECT_TRUE(Parse({"--", "-"}).StandardInput);
  EXPECT_FALSE(Parse({"a.xyz"}).StandardInput);
  EXPECT_FALSE(Parse({"./-"}).StandardInput);
  EXPECT_EQ(Parse({"./-"}).File, "./-");
  ExpectErrors({
      {{"-", "a.xyz"}, "un seul fichier à la fois, 2 sont donnés."},
      {{"-", "-"}, "un seul fichier à la fois, 2 sont donnés."},
      {{"--max-points", "5", "-"}, nullptr},
  });
}

// A file name satisfies the watch on either side of the option. No source, standard input and a
// shape are refused with one and the same message, and as a plain switch it takes no value after
// "=".
TEST(CommandLineOptions, WatchNeedsAFileThatIsNotStandardInput) {
  EXPECT_TRUE(Parse({"--watch", "a.xyz"}).Watch);
  EXPECT_FALSE(Parse({"a.xyz"}).Watch);
  const char* const needs = "--watch demande un FICHIER, qui ne soit pas « - ».";
  ExpectErrors({
      {{"a.xyz", "--watch"}, nullptr},
      {{"--watch"}, needs},
      {{"--watch", "-"}, needs},
      {{"--watch", "--shape", "noeud"}, needs},
      {{"--watch=1", "a.xyz"}, "valeur inattendue après « --watch »."},
  });
}

TEST(CommandLineOptions, CurveTakesThreeFormulasAndARangeOfThreeNumbers) {
  // The spaces round the first two formulas and after the last are there on purpose: the expected
  // formulas below have none, so each part must come back trimmed.
  const TCommandLine line = Parse({"--curve", " cos(t) ; sin(t);t/10 ", "--range", "0:6.28:0.01"});
  ASSERT_EQ(line.Action, TAction::Run) << line.Error.toStdString();
  // Curve is dereferenced below, which is undefined when it is empty; ASSERT leaves the test
  // before that.
  ASSERT_TRUE(line.Curve);
  EXPECT_EQ(*line.Curve, (TCurveArgument{"cos(t)", "sin(t)", "t/10", 0.0, 6.28, 0.01}));
  // The numbers are C's, whatever the locale; the last --range and --curve given count.
  const TCommandLine last =
      Parse({"--range=1:2:3", "--curve=a;b;c", "--curve", "x;y;z", "--range", "-1.5:2e1:.25"});
  ASSERT_TRUE(last.Curve);
  EXPECT_EQ(*last.Curve, (TCurveArgument{"x", "y", "z", -1.5, 20.0, 0.25}));
  // Equal ends are a valid range: the end has only to be no less than the start, so 2:2:1 runs
  // while 1:0:0.1 is refused further down.
  EXPECT_EQ(Parse({"--curve", "t;t;t", "--range", "2:2:1"}).Curve->To, 2.0);

  const char* const formulas =
      "valeur invalide après « --curve » : « %1 » (trois formules de t séparées par « ; »).";
  // The message goes through QString because "%1" is the placeholder that arg() replaces with the
  // value as typed.
  const auto badFormulas = [formulas](const char* typed) {
    return QString::fromUtf8(formulas).arg(QString::fromUtf8(typed)).toStdString();
  };
  // These messages are named variables because the cases hold plain pointers from c_str(); the
  // strings have to outlive the ExpectErrors call.
  const std::string two = badFormulas("t;t");
  const std::string four = badFormulas("t;t;t;t");
  // Two semicolons do give three parts here, but the middle one is blank once trimmed, so it
  // counts as no formula.
  const std::string empty = badFormulas("t; ;t");
  // The option is a parameter because the message repeats it as it was typed: the case with
  // "-range" expects a single dash back.
  const auto badRange = [](const char* option, const char* typed) {
    return std::string("valeur invalide après « ") + option + " » : « " + typed +
           " » (DE:A:PAS, trois nombres, PAS au-dessus de 0 et A au moins DE).";
  };
  // A decimal comma is refused, which holds the numbers to C's form under any locale.
  const std::string comma = badRange("--range", "0:1,5:0.1");
  const std::string zeroStep = badRange("--range", "0:1:0");
  const std::string negativeStep = badRange("--range", "0:1:-0.1");
  const std::string backwards = badRange("--range", "1:0:0.1");
  const std::string twoNumbers = badRange("--range", "0:1");
  // Infinity and "nan" are words that C's own number readers accept, so they need refusing apart.
  // "1e999" is well formed but beyond the largest double, about 1.8e308, and is refused too.
  const std::string infinite = badRange("--range", "0:inf:1");
  const std::string notANumber = badRange("--range", "nan:1:1");
  const std::string overflow = badRange("--range", "0:1e999:1");
  // A leading plus is refused although a leading minus is accepted, as in "-1.5:2e1:.25" above.
  const std::string plus = badRange("-range", "+0:1:1");
  // Spaces are not trimmed inside a range, unlike those round the formulas.
  const std::string spaced = badRange("--range", "0: 1:1");
  // Besides the bad values, these cases tie the two options together: a curve without a range and
  // a range without a curve each have their own message.
  ExpectErrors({
      {{"--curve", "t;t;t", "--range", "0:1:0.5"}, nullptr},
      {{"--curve", "t;t"}, two.c_str()},
      {{"--curve", "t;t;t;t", "--range", "0:1:1"}, four.c_str()},
      {{"--curve", "t; ;t", "--range", "0:1:1"}, empty.c_str()},
      {{"--curve", "t;t;t"}, "--curve demande --range DE:A:PAS."},
      {{"--range", "0:1:1"}, "--range ne va qu'avec --curve."},
      {{"--curve", "t;t;t", "--range", "0:1,5:0.1"}, comma.c_str()},
      {{"--curve", "t;t;t", "--range", "0:1:0"}, zeroStep.c_str()},
      {{"--curve", "t;t;t", "--range", "0:1:-0.1"}, negativeStep.c_str()},
      {{"--curve", "t;t;t", "--range", "1:0:0.1"}, backwards.c_str()},
      {{"--curve", "t;t;t", "--range", "0:1"}, twoNumbers.c_str()},
      {{"--curve", "t;t;t", "--range", "0:inf:1"}, infinite.c_str()},
      {{"--curve", "t;t;t", "--range", "nan:1:1"}, notANumber.c_str()},
      {{"--curve", "t;t;t", "--range", "0:1e999:1"}, overflow.c_str()},
      {{"--curve", "t;t;t", "-range", "+0:1:1"}, plus.c_str()},
      {{"--curve", "t;t;t", "--range", "0: 1:1"}, spaced.c_str()},
      {{"--curve", "t;t;t", "--range"}, "valeur manquante après « --range »."},
  });
}

TEST(CommandLineOptions, OneSourceAtMost) {
  // The curve's message takes precedence: with both --curve and --shape on the line, this one is
  // told and not the shape's. The order of the arguments does not matter, as the case with "-"
  // first shows.
  const char* const curve = "--curve ne va ni avec un fichier, ni avec « - », ni avec --shape.";
  const char* const shape = "--shape ne va ni avec un fichier, ni avec « - ».";
  // Exporting counts as no source: it goes with a file, standard input, a shape or a curve, and
  // also runs with none of them.
  ExpectErrors({
      {{"--curve", "t;t;t", "--range", "0:1:1", "a.xyz"}, curve},
      {{"-", "--curve", "t;t;t", "--range", "0:1:1"}, curve},
      {{"--curve", "t;t;t", "--range", "0:1:1", "--shape", "maya"}, curve},
      {{"--shape", "noeud", "a.xyz"}, shape},
      {{"--shape", "noeud", "-"}, shape},
      {{"--export", "a.png", "a.xyz", "--shape", "cubes"}, shape},
      {{"--export", "a.png", "a.xyz"}, nullptr},
      {{"--export", "a.png", "-"}, nullptr},
      {{"--export", "a.png", "--shape", "c3po"}, nullptr},
      {{"--export", "a.png", "--curve", "t;t;t", "--range", "0:1:1"}, nullptr},
      {{"--export", "a.png"}, nullptr},
      {{"--shape", "noeud"}, nullptr},
  });
}

TEST(CommandLineOptions, ShapesAreNamedAsTheirButtons) {
  // The names typed are unaccented French words, while the enumerators are English; this table is
  // what ties the two together.
  const struct {
    const char* Name;
    TShapeArgument Shape;
  } shapes[] = {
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
  for (const auto& s : shapes) EXPECT_EQ(Parse({"--shape", s.Name}).Shape, s.Shape) << s.Name;
  // The last shape counts, whether its value is the next argument or follows "=".
  EXPECT_EQ(Parse({"--shape", "maya", "--shape=noeud"}).Shape, TShapeArgument::Knot);
  // The list of names is part of the error text, so a shape added to the parser's message has to
  // be added here as well.
  const char* const names =
      " (hypotrochoide, noeud, solenoide, sinusoides, astroide, spirale-conique, cubes, maya ou "
      "c3po).";
  // Names are matched with their case: "Noeud" is not "noeud".
  const std::string upper = std::string("valeur invalide après « --shape » : « Noeud »") + names;
  // The ligature is one character, U+0153, and does not stand for the two letters "oe". In the
  // arguments below it is written as its UTF-8 bytes; the escape \x93 ends at the "u", which is no
  // hexadecimal digit.
  const std::string accented = std::string("valeur invalide après « --shape » : « nœud »") + names;
  ExpectErrors({
      {{"--shape", "Noeud"}, upper.c_str()},
      {{"--shape", "n\xc5\x93ud"}, accented.c_str()},
  });
}

TEST(CommandLineOptions, ExportAndThePictureItDraws) {
  const TCommandLine defaults = Parse({"--export", "out.png"});
  ASSERT_EQ(defaults.Action, TAction::Run);
  EXPECT_EQ(defaults.Export, "out.png");
  EXPECT_EQ(defaults.Size, (TPictureSizeArgument{636, 600}));
  EXPECT_EQ(defaults.AngleDegrees, 0);
  EXPECT_TRUE(defaults.Turns.empty());
  // Without the option the mode stays unset instead of becoming the hues, so the caller can tell
  // "not given" from "teintes".
  EXPECT_FALSE(defaults.Colours);
  EXPECT_FALSE(defaults.Perspective);

  // Sets every picture option on one line, mixing values after "=" with values as the next
  // argument. The byte \xe9 before a dot is not valid UTF-8, so the name must come back as raw
  // bytes and not through a text conversion.
  const TCommandLine line =
      Parse({"--export=caf\xe9.jpg", "--size", "1x8192", "--angle", "80", "--turn", "x:30,y:-20",
             "--turn=z:1.5", "--colours", "hauteur", "--perspective", "a.ply"});
  ASSERT_EQ(line.Action, TAction::Run) << line.Error.toStdString();
  EXPECT_EQ(line.Export, "caf\xe9.jpg");
  EXPECT_EQ(line.File, "a.ply");
  // Both ends of the permitted range at once: 1 wide and 8192 high.
  EXPECT_EQ(line.Size, (TPictureSizeArgument{1, 8192}));
  EXPECT_EQ(line.AngleDegrees, 80);
  // Turns add up instead of the last option winning: "x:30,y:-20" followed by "z:1.5" gives three
  // turns in the order typed, negative and fractional degrees included.
  EXPECT_EQ(line.Turns, (std::vector<TTurnArgument>{{'x', 30.0}, {'y', -20.0}, {'z', 1.5}}));
  EXPECT_EQ(line.Colours, lumivex::TColourMode::Height);
  EXPECT_TRUE(line.Perspective);
  // The picture's options and their values are all taken out; what remains is the program's name
  // and the file.
  EXPECT_EQ(line.ToolkitArguments, (std::vector<std::string>{"lumivex3d", "a.ply"}));

  const struct {
    const char* Name;
    lumivex::TColourMode Mode;
  } colours[] = {{"teintes", lumivex::TColourMode::Hues},
                 {"fichier", lumivex::TColourMode::FileColours},
                 {"hauteur", lumivex::TColourMode::Height},
                 {"intensite", lumivex::TColourMode::Intensity}};
  for (const auto& c : colours)
    EXPECT_EQ(Parse({"--export", "a.png", "--colours", c.Name}).Colours, c.Mode) << c.Name;
  // Covers each of the nine angles accepted, 0 to 80 in steps of ten.
  for (int degrees = 0; degrees <= 80; degrees += 10) {
    // Kept in a variable so that the pointer from c_str() stays valid while the line is parsed.
    const std::string typed = std::to_string(degrees);
    EXPECT_EQ(Parse({"--export", "a.png", "--angle", typed.c_str()}).AngleDegrees, degrees);
  }
}

TEST(CommandLineOptions, PictureValuesOutOfTheirRangesAreUsageErrors) {
  // Builds the message shared by the picture's options; only the option, the value typed and the
  // description of what was expected change.
  const auto bad = [](const char* option, const char* typed, const char* expected) {
    return std::string("valeur invalide après « ") + option + " » : « " + typed + " » (" +
           expected + ").";
  };
  const char* const size = "LxH, de 1 à 8192 chacun";
  const char* const angle = "0, 10, 20... 80";
  const char* const turn = "AXE:DEGRÉS séparés par « , », AXE x, y ou z";
  // The cases below pick these by index, so an entry added in the middle shifts the ones after it.
  // They cover both sides of 1 to 8192, a capital X, too few and too many parts, and a number too
  // large for 32 bits.
  const std::string sizes[] = {bad("--size", "0x600", size),        bad("--size", "636x8193", size),
                               bad("--size", "636X600", size),      bad("--size", "636", size),
                               bad("--size", "-1x5", size),         bad("--size", "1x2x3", size),
                               bad("--size", "99999999999x1", size)};
  // The angle is matched as a whole number: "10.0" is refused although it equals 10, and 5 and 90
  // fall between the steps and past the last one.
  const std::string angles[] = {bad("--angle", "5", angle), bad("--angle", "90", angle),
                                bad("--angle", "-10", angle), bad("--angle", "10.0", angle)};
  // The comma separates turns and is no decimal sign: "x:3,0" reads as "x:3" and then "0", which
  // has no axis. In "x:30," nothing follows the comma. One bad item refuses the whole value, which
  // the message shows as typed.
  const std::string turns[] = {bad("--turn", "w:30", turn),  bad("--turn", "x30", turn),
                               bad("--turn", "x:30,", turn), bad("--turn", "x:3,0", turn),
                               bad("--turn", "X:30", turn),  bad("--turn", "x:inf", turn),
                               bad("--turn", "xy:30", turn), bad("--turn", "", turn)};
  const std::string colours = bad("--colours", "rgb", "teintes, fichier, hauteur ou intensite");
  // Leading zeros are allowed in a size, so "0636x0600" runs. For the image's name, "--export="
  // counts as a missing value while an empty next argument is an empty name, each with its own
  // message.
  ExpectErrors({
      {{"--export", "a.png", "--size", "8192x1"}, nullptr},
      {{"--export", "a.png", "--size", "0636x0600"}, nullptr},
      {{"--export", "a.png", "--size", "0x600"}, sizes[0].c_str()},
      {{"--export", "a.png", "--size", "636x8193"}, sizes[1].c_str()},
      {{"--export", "a.png", "--size", "636X600"}, sizes[2].c_str()},
      {{"--export", "a.png", "--size", "636"}, sizes[3].c_str()},
      {{"--export", "a.png", "--size", "-1x5"}, sizes[4].c_str()},
      {{"--export", "a.png", "--size", "1x2x3"}, sizes[5].c_str()},
      {{"--export", "a.png", "--size", "99999999999x1"}, sizes[6].c_str()},
      // Every value given is checked, though the last one counts.
      {{"--export", "a.png", "--size", "0x600", "--size", "5x5"}, sizes[0].c_str()},
      {{"--export", "a.png", "--angle", "5"}, angles[0].c_str()},
      {{"--export", "a.png", "--angle", "90"}, angles[1].c_str()},
      {{"--export", "a.png", "--angle", "-10"}, angles[2].c_str()},
      {{"--export", "a.png", "--angle", "10.0"}, angles[3].c_str()},
      {{"--export", "a.png", "--turn", "w:30"}, turns[0].c_str()},
      {{"--export", "a.png", "--turn", "x30"}, turns[1].c_str()},
      {{"--export", "a.png", "--turn", "x:30,"}, turns[2].c_str()},
      {{"--export", "a.png", "--turn", "x:3,0"}, turns[3].c_str()},
      {{"--export", "a.png", "--turn", "X:30"}, turns[4].c_str()},
      {{"--export", "a.png", "--turn", "x:inf"}, turns[5].c_str()},
      {{"--export", "a.png", "--turn", "xy:30"}, turns[6].c_str()},
      {{"--export", "a.png", "--turn", ""}, turns[7].c_str()},
      {{"--export", "a.png", "--colours", "rgb"}, colours.c_str()},
      {{"--export", "a.png", "--perspective=1"}, "valeur inattendue après « --perspective »."},
      {{"--export"}, "valeur manquante après « --export »."},
      {{"--export="}, "valeur manquante après « --export »."},
      {{"--export", ""}, "nom d'image vide."},
  });
}

TEST(CommandLineOptions, PictureOptionsWithoutExportAreUsageErrors) {
  // A source on the line does not make up for the missing --export: a file or a shape beside the
  // option changes nothing.
  ExpectErrors({
      {{"--size", "10x10"}, "--size ne va qu'avec --export."},
      {{"a.xyz", "--angle", "10"}, "--angle ne va qu'avec --export."},
      {{"--turn", "x:30"}, "--turn ne va qu'avec --export."},
      {{"--shape", "noeud", "--colours", "teintes"}, "--colours ne va qu'avec --export."},
      {{"--perspective"}, "--perspective ne va qu'avec --export."},
      // A bad value is told before the missing --export.
      {{"--size", "0x0"}, "valeur invalide après « --size » : « 0x0 » (LxH, de 1 à 8192 chacun)."},
      // After "--" they are files.
      {{"--", "--perspective"}, nullptr},
  });
}

TEST(CommandLineOptions, OwnOptionsAreNotHandedToTheToolkit) {
  EXPECT_EQ(Parse({"--watch", "-style", "fusion", "a.xyz"}).ToolkitArguments,
            (std::vector<std::string>{"lumivex3d", "-style", "fusion", "a.xyz"}));
  // The shape's value must go with its option; left behind, "noeud" would reach the toolkit as a
  // stray argument.
  EXPECT_EQ(Parse({"--shape", "noeud", "-reverse"}).ToolkitArguments,
            (std::vector<std::string>{"lumivex3d", "-reverse"}));
  EXPECT_EQ(Parse({"--curve=t;t;t", "--range", "0:1:1", "-"}).Action, TAction::Error);
  // Both ways of giving a value are removed whole, "--curve=..." as one argument and "--range"
  // with the one after it, so only the program's name is left.
  EXPECT_EQ(Parse({"--curve=t;t;t", "--range", "0:1:1"}).ToolkitArguments,
            (std::vector<std::string>{"lumivex3d"}));
}

// Searches the help for plain substrings, so it proves that a name is mentioned, not that it is
// explained. An option, format or default size that changes has to be changed in this list by
// hand.
TEST(CommandLineOptions, HelpListsEveryOptionAndEveryFormatRead) {
  const std::string help = HelpText().toStdString();
  // The spaces in " - " matter: without them, the dashes of any option would satisfy the search
  // for standard input's sign.
  for (const char* named :
       {"--help",        "--version", "--max-points", "--watch", "--curve",       "--range",
        "--shape",       "--export",  "--size",       "--angle", "--turn",        "--colours",
        "--perspective", "FICHIER",   " - ",          ".o3d",    ".obj",          ".xyz",
        ".txt",          ".csv",      ".ply",         ".pcd",    "hypotrochoide", "spirale-conique",
        "c3po",          "intensite", "636x600"})
    EXPECT_NE(help.find(named), std::string::npos) << named;
}

}  // namespace
