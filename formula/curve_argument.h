// A formula curve as the command line gives it: --curve "X;Y;Z" and --range DE:A:PAS. The
// command line's parser reads its options; these read the two values and fill the scene.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formula/formula_curve.h"

namespace lumivex {

// The range of "DE:A:PAS": three numbers as ParseRangeNumber reads them ("." decimals), split at
// the two colons; nothing for any other text. The numbers are not checked here: the count
// refuses them with its reasons.
std::optional<TCurveRange> ParseCurveRange(std::string_view text);

// The curve of "X;Y;Z" over `range`: the text split at its two semicolons (muParser has no use
// for the character), each formula as written; nothing unless there are exactly two.
std::optional<TFormulaCurve> ParseCurveFormulas(std::string_view text, const TCurveRange& range);

// The problem's text away from the dialog's fields: a formula's error says which formula it is
// about (« y(t) : Erreur … »); the others are as they are.
std::string CurveProblemText(const TCurveProblem& problem);

// --curve and --range together: the scene filled as LoadFormulaCurve fills it, for `limit` points
// and the angle list's item `angleIndex`, or the French reason it was not (a text that is not
// three formulas, a refused range, a formula's error named by its field, no memory). The scene
// is as it was on a failure.
TCurveLoad LoadCurveArguments(TScene& scene, std::string_view formulas, const TCurveRange& range,
                              std::uint32_t limit, std::int32_t angleIndex);

}  // namespace lumivex
