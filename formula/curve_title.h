// How the window's title names a formula curve.
#pragma once

#include <cstddef>
#include <string>

#include "formula/formula_curve.h"

namespace lumivex {

// No title names a curve in more characters.
inline constexpr std::size_t CurveTitleCharacters = 80;

// "Courbe : x(t) = X; y(t) = Y; z(t) = Z" in UTF-8, cut past CurveTitleCharacters characters
// (code points) to its first CurveTitleCharacters - 1 and « … ». Line ends and tabs of the
// formulas show as spaces: a title is one line.
std::string CurveTitle(const TFormulaCurve& curve);

}  // namespace lumivex
