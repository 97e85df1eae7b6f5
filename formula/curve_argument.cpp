/*
 * Cuts each of the two command-line texts into three parts and hands the resulting curve to the
 * loader. The range's parts become numbers at once, while the formulas stay text until
 * LoadFormulaCurve has them parsed. A failure at either stage comes back as text in the returned
 * load's Problem.
 */
#include "formula/curve_argument.h"

#include <algorithm>
#include <array>
#include <string>

namespace lumivex {

namespace {

// The parts of `text` between `separator`s, when there are exactly three.
std::optional<std::array<std::string_view, 3>> ThreeParts(std::string_view text, char separator) {
  // Counting first means both finds below succeed, so neither offset is npos. Parts may be empty:
  // ";;" gives three empty views into `text`.
  if (std::count(text.begin(), text.end(), separator) != 2) return std::nullopt;
  const std::size_t first = text.find(separator);
  const std::size_t second = text.find(separator, first + 1);
  // For "0:10:0.5", first is 1 and second is 4: the middle part starts at 2 and is 4 - 1 - 1 = 2
  // characters long.
  return std::array<std::string_view, 3>{
      text.substr(0, first), text.substr(first + 1, second - first - 1), text.substr(second + 1)};
}

const char* FieldName(TCurveField field) {
  switch (field) {
    case TCurveField::X: return "x(t) : ";
    case TCurveField::Y: return "y(t) : ";
    case TCurveField::Z: return "z(t) : ";
    default: return "";
  }
}

}  // namespace

std::optional<TCurveRange> ParseCurveRange(std::string_view text) {
  const auto parts = ThreeParts(text, ':');
  if (!parts) return std::nullopt;
  const std::optional<double> from = ParseRangeNumber((*parts)[0]);
  const std::optional<double> to = ParseRangeNumber((*parts)[1]);
  const std::optional<double> step = ParseRangeNumber((*parts)[2]);
  if (!from || !to || !step) return std::nullopt;
  return TCurveRange{*from, *to, *step};
}

std::optional<TFormulaCurve> ParseCurveFormulas(std::string_view text, const TCurveRange& range) {
  const auto parts = ThreeParts(text, ';');
  if (!parts) return std::nullopt;
  return TFormulaCurve{std::string((*parts)[0]), std::string((*parts)[1]), std::string((*parts)[2]),
                       range};
}

TCurveLoad LoadCurveArguments(TScene& scene, std::string_view formulas, const TCurveRange& range,
                              std::uint32_t limit, std::int32_t angleIndex) {
  const std::optional<TFormulaCurve> curve = ParseCurveFormulas(formulas, range);
  if (!curve) {
    TCurveLoad load;
    load.Problem.Text = "La courbe attend trois formules x(t), y(t) et z(t) séparées par « ; ».";
    return load;
  }
  TCurveLoad load = LoadFormulaCurve(scene, *curve, limit, angleIndex);
  // The field's name is put in front once, here; passing this problem to CurveProblemText again
  // would repeat it.
  if (!load.Loaded()) load.Problem.Text = CurveProblemText(load.Problem);
  return load;
}

std::string CurveProblemText(const TCurveProblem& problem) {
  return FieldName(problem.Field) + problem.Text;
}

}  // namespace lumivex
