#include "formula/formula.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "formula/formula_error.h"

namespace lumivex {
namespace {

struct TValueCase {
  const char* Formula;
  double T;
  double Value;
};

TEST(Formula, EvaluatesTheParsersFunctionsOperatorsAndConstants) {
  const TValueCase cases[] = {
      {"t", 2.5, 2.5},
      {"2*t+1", 3.0, 7.0},
      {"t^2", -3.0, 9.0},
      {"sin(t)", 1.0, std::sin(1.0)},
      {"sqrt(t)+abs(-t)", 4.0, 6.0},
      {"pi", 0.0, std::numbers::pi},
      {"_pi-pi", 0.0, 0.0},
      {"e", 0.0, std::numbers::e},
      {"_e-e", 0.0, 0.0},
      {"exp(1)-e", 0.0, 0.0},
      {"min(t,2)+max(t,2)", 5.0, 7.0},
      {"sum(1,2,t)", 3.0, 6.0},
      {"t<0 ? -t : t", -2.0, 2.0},
      {"1e3*t", 2.0, 2000.0},
      {"  t  ", 1.0, 1.0},
  };
  for (const TValueCase& c : cases) {
    TFormula formula;
    ASSERT_EQ(formula.Set(c.Formula, c.T), "") << c.Formula;
    // The parser's own _pi and _e are written to 12 decimals.
    EXPECT_NEAR(formula.At(c.T), c.Value, 1e-12) << c.Formula;
  }
}

TEST(Formula, GivesNonFiniteValuesAsTheyAre) {
  TFormula formula;
  ASSERT_EQ(formula.Set("1/t", 1.0), "");
  EXPECT_TRUE(std::isinf(formula.At(0.0)));
  ASSERT_EQ(formula.Set("sqrt(t)", 1.0), "");
  EXPECT_TRUE(std::isnan(formula.At(-1.0)));
}

TEST(Formula, AnAssignmentToTChangesNoLaterSample) {
  TFormula formula;
  ASSERT_EQ(formula.Set("t=t+1", 0.0), "");
  EXPECT_EQ(formula.At(5.0), 6.0);
  EXPECT_EQ(formula.At(5.0), 6.0);
}

TEST(Formula, EvaluatesToNotANumberBeforeSetAndAfterAnError) {
  TFormula formula;
  EXPECT_TRUE(std::isnan(formula.At(1.0)));
  ASSERT_EQ(formula.Set("t", 0.0), "");
  ASSERT_NE(formula.Set("t+", 0.0), "");
  EXPECT_TRUE(std::isnan(formula.At(1.0)));
}

TEST(Formula, MovesWithItsVariable) {
  TFormula first;
  ASSERT_EQ(first.Set("3*t", 0.0), "");
  TFormula moved = std::move(first);
  EXPECT_EQ(moved.At(2.0), 6.0);
}

struct TErrorCase {
  const char* Formula;
  const char* Error;
};

// Every listed error of the parser in French, at its position counted in characters from 1.
const TErrorCase ErrorCases[] = {
    {"t+*2", "Erreur à la position 3 : opérateur inattendu."},
    {"x", "Erreur à la position 1 : symbole inconnu."},
    {"2*rnd(t)", "Erreur à la position 3 : symbole inconnu."},
    {"sin(", "Erreur à la position 5 : fin inattendue de la formule."},
    {"1+", "Erreur à la position 3 : fin inattendue de la formule."},
    {"(,)", "Erreur à la position 2 : virgule inattendue."},
    {"3 4", "Erreur à la position 3 : valeur inattendue."},
    {"t t", "Erreur à la position 3 : variable inattendue."},
    {"1)", "Erreur à la position 2 : parenthèse inattendue."},
    {"(1", "Erreur à la position 3 : parenthèse manquante."},
    {"sin(t)cos(t)", "Erreur à la position 7 : fonction inattendue."},
    {"sin(1,2)", "Erreur à la position 8 : trop d'arguments."},
    {"min()", "Erreur à la position 6 : pas assez d'arguments."},
    {"", "Erreur : expression vide."},
    {"   ", "Erreur : expression vide."},
    {"1?2", "Erreur : « : » manquant après « ? »."},
    {"1:2", "Erreur à la position 3 : « : » mal placé."},
    // A comma outside parentheses starts a second formula, which a coordinate cannot be.
    {"1,5", "Erreur à la position 2 : virgule inattendue."},
    {"sin(t), (1+t)", "Erreur à la position 7 : virgule inattendue."},
    // Strings are for no function here.
    {"\"a\"", "Erreur à la position 4 : expression invalide."},
};

TEST(Formula, ReportsEachErrorInFrenchAtItsPosition) {
  for (const TErrorCase& c : ErrorCases) {
    TFormula formula;
    EXPECT_EQ(formula.Set(c.Formula, 0.0), c.Error) << c.Formula;
  }
}

TEST(Formula, CountsThePositionInCharactersNotBytes) {
  TFormula formula;
  // "é" is two bytes: the unknown token starts at byte 3, the third character.
  EXPECT_EQ(formula.Set("t+é", 0.0), "Erreur à la position 3 : symbole inconnu.");
  // "π" (two bytes) then "+" at byte 2: the second character.
  EXPECT_EQ(formula.Set("ππ", 0.0), "Erreur à la position 1 : symbole inconnu.");
}

TEST(Formula, RefusesAFormulaPastAThousandCharactersBeforeTheParser) {
  const std::string longest = "t" + std::string(MaxFormulaCharacters - 1, ' ');
  TFormula formula;
  EXPECT_EQ(formula.Set(longest, 0.0), "");
  // Characters, not bytes: a thousand "é" (two thousand bytes) would reach the parser.
  EXPECT_EQ(FormulaCharacters(std::string(MaxFormulaCharacters, 'a')), MaxFormulaCharacters);
  EXPECT_EQ(FormulaCharacters("éπ"), 2u);
  EXPECT_EQ(formula.Set(longest + "1", 0.0), "La formule dépasse 1\u202F000 caractères.");
}

TEST(FormulaErrorText, GivesInvalidExpressionForEveryOtherCode) {
  // An unexpected argument, a string where a value is expected, a division by zero, and codes
  // the parser does not have.
  for (const int code : {4, 8, 10, 16, 28, 29, 30, 39, 40, -1, 1000})
    EXPECT_EQ(FormulaErrorText(code), "expression invalide") << code;
}

TEST(FormulaErrorPosition, CountsCharactersUpToTheOffset) {
  struct TCase {
    const char* Formula;
    int Offset;
    int Position;
  };
  const TCase cases[] = {
      {"abc", 0, 1},
      {"abc", 2, 3},
      {"abc", 3, 4},
      {"abc", 9, 4},  // padded past the end
      {"éa", 2, 2},
      {"éa", 1, 1},
      {"a€b", 4, 3},
      {"a€b", 2, 2},
      {"abc", -1, -1},
      // Stray continuation bytes start no character: the first one there is still position 1.
      {"\x87\x87"
       "a",
       0, 1},
      {"\x87\x87"
       "a",
       1, 1},
      {"\x87\x87"
       "a",
       2, 1},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(FormulaErrorPosition(c.Formula, c.Offset), c.Position)
        << c.Formula << " at " << c.Offset;
}

}  // namespace
}  // namespace lumivex
