/*
 * Checks how a curve given as text becomes points in a scene. Two parsers judge only the form of
 * the text, a range cut at colons and formulas cut at semicolons; the load then refuses what is
 * well formed but unusable, such as a zero step, with a message in French.
 */
#include "formula/curve_argument.h"

#include <gtest/gtest.h>

#include <memory>

namespace lumivex {
namespace {

TEST(ParseCurveRange, ReadsThreeNumbersBetweenTwoColons) {
  struct TCase {
    const char* Text;
    std::optional<TCurveRange> Range;
  };
  const TCase cases[] = {
      {"0:6.28:0.01", TCurveRange{0.0, 6.28, 0.01}},
      {"-1:1e1:+0.5", TCurveRange{-1.0, 10.0, 0.5}},
      // Refused later by the count, with its reason, not here.
      {"1:0:-1", TCurveRange{1.0, 0.0, -1.0}},
      {"0:1", std::nullopt},
      {"0:1:0.1:2", std::nullopt},
      {"0:1:0,1", std::nullopt},  // "." decimals only
      {"0::0.1", std::nullopt},
      {"a:b:c", std::nullopt},
      {"", std::nullopt},
  };
  for (const TCase& c : cases) EXPECT_EQ(ParseCurveRange(c.Text), c.Range) << c.Text;
}

TEST(ParseCurveFormulas, SplitsAtExactlyTwoSemicolons) {
  const TCurveRange range{0.0, 1.0, 0.5};
  EXPECT_EQ(ParseCurveFormulas("cos(t);sin(t); t ", range),
            (TFormulaCurve{"cos(t)", "sin(t)", " t ", range}));
  // Empty pieces still count as formulas here; it is the load that refuses one, as "t;t;" shows
  // below.
  EXPECT_EQ(ParseCurveFormulas(";;", range), (TFormulaCurve{"", "", "", range}));
  EXPECT_FALSE(ParseCurveFormulas("cos(t);sin(t)", range));
  EXPECT_FALSE(ParseCurveFormulas("t;t;t;t", range));
}

TEST(LoadCurveArguments, FillsTheSceneOrGivesTheFrenchReason) {
  auto scene = std::make_unique<TScene>();
  InitScene(*scene, 636, 600);
  struct TCase {
    const char* Formulas;
    TCurveRange Range;
    const char* Problem;
  };
  // In "(t" position 3, counted from 1, is just past the last character, where the closing
  // parenthesis was due.
  const TCase refused[] = {
      {"t;t",
       {0.0, 1.0, 0.5},
       "La courbe attend trois formules x(t), y(t) et z(t) séparées par « ; »."},
      {"t;t;t", {0.0, 1.0, 0.0}, "Le pas doit être positif."},
      {"t;(t;t", {0.0, 1.0, 0.5}, "y(t) : Erreur à la position 3 : parenthèse manquante."},
      {"t;t;", {0.0, 1.0, 0.5}, "z(t) : Erreur : expression vide."},
  };
  // The refusals share one scene and run before the successful load, while its table still has its
  // initial MaxPoints entries.
  for (const TCase& c : refused) {
    const TCurveLoad load = LoadCurveArguments(*scene, c.Formulas, c.Range, 1000, 0);
    EXPECT_EQ(load.Problem.Text, c.Problem) << c.Formulas;
    EXPECT_EQ(scene->Points.size(), MaxPoints) << "the scene stays as it was";
  }
  const TCurveLoad load = LoadCurveArguments(*scene, "t;2*t;0", {0.0, 1.0, 0.5}, 1000, 0);
  ASSERT_TRUE(load.Loaded()) << load.Problem.Text;
  // t takes 0, 0.5 and 1, the end included; y is then 0, 1 and 2, centred on 1.
  EXPECT_EQ(scene->PointCount, 3u);
  EXPECT_EQ(scene->CentreTaken.Y, 1.0);
}

}  // namespace
}  // namespace lumivex
