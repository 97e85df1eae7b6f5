// The six built-in curves written as formulas: the examples the curve dialog offers. Each gives
// as many samples as its button, and every coordinate within 1e-9 of the button's: the buttons
// add the step to t at each sample, the formulas count t = de + k * pas.
#pragma once

#include <array>
#include <string>

#include "formula/formula_curve.h"
#include "shapes/curves.h"

namespace lumivex {

struct TCurveExample {
  const char* Name;  // the caption of the curve's button, in UTF-8
  TCurve Curve;      // the button's curve
  TFormulaCurve Formulas;
};

// In the order of the buttons: Hypotrochoïde, Noeud, Solénoïde, Sinusoides, Astroïde, Spirale
// conique.
const std::array<TCurveExample, 6>& CurveExamples();

// The shortest text that reads back as exactly `value` ("0.001", "6.283185307179586"), with "."
// decimals whatever the locale: how a range's number is written into its field.
std::string RangeNumberText(double value);

}  // namespace lumivex
