#include "formula/formula.h"

#include <muParser.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <numbers>

#include "formula/formula_error.h"
#include "scene/count_text.h"

namespace lumivex {

struct TFormula::TParser {
  mu::Parser Parser;
  double T = 0.0;  // the parser reads t here: the struct never moves
  bool Ready = false;
};

namespace {

constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

// The byte offset of the first comma outside every parenthesis: where a second result starts,
// which the parser takes as a list of formulas rather than one.
int FirstTopLevelComma(std::string_view formula) {
  int depth = 0;
  for (std::size_t i = 0; i < formula.size(); ++i) {
    if (formula[i] == '(') ++depth;
    if (formula[i] == ')') depth = std::max(0, depth - 1);
    if (formula[i] == ',' && depth == 0) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

std::size_t FormulaCharacters(std::string_view formula) {
  return static_cast<std::size_t>(std::count_if(formula.begin(), formula.end(), [](char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  }));
}

TFormula::TFormula() = default;
TFormula::~TFormula() = default;
TFormula::TFormula(TFormula&&) noexcept = default;
TFormula& TFormula::operator=(TFormula&&) noexcept = default;

std::string TFormula::Set(std::string_view formula, double start) {
  // A fresh parser: nothing of an earlier formula stays in its byte code.
  parser_ = std::make_unique<TParser>();
  text_ = std::string(formula);
  if (FormulaCharacters(formula) > MaxFormulaCharacters)
    return "La formule dépasse " + CountText(MaxFormulaCharacters) + " caractères.";
  try {
    parser_->Parser.DefineVar("t", &parser_->T);
    parser_->Parser.DefineConst("pi", std::numbers::pi);
    parser_->Parser.DefineConst("e", std::numbers::e);
    parser_->Parser.SetExpr(std::string(formula));
    parser_->T = start;
    parser_->Parser.Eval();
    if (parser_->Parser.GetNumResults() > 1)
      return FormulaErrorMessage(formula, mu::ecUNEXPECTED_ARG_SEP, FirstTopLevelComma(formula));
  } catch (const mu::ParserError& error) {
    return FormulaErrorMessage(formula, error.GetCode(), error.GetPos());
  } catch (const std::exception&) {
    return FormulaErrorMessage(formula, mu::ecGENERIC, -1);
  }
  parser_->Ready = true;
  return {};
}

double TFormula::At(double t) const {
  if (!parser_ || !parser_->Ready) return NotANumber;
  parser_->T = t;
  try {
    return parser_->Parser.Eval();
  } catch (...) {
    return NotANumber;
  }
}

}  // namespace lumivex
