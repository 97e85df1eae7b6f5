#include "formula/formula_curve.h"

#include <cmath>
#include <new>
#include <utility>

#include "files/table_request.h"
#include "scene/fit.h"

namespace lumivex {

namespace {

TCurveField FieldOf(TRangeField field) {
  switch (field) {
    case TRangeField::From: return TCurveField::From;
    case TRangeField::To: return TCurveField::To;
    case TRangeField::Step: return TCurveField::Step;
  }
  return TCurveField::From;
}

const std::string& FormulaOf(const TFormulaCurve& curve, std::size_t index) {
  if (index == 0) return curve.X;
  if (index == 1) return curve.Y;
  return curve.Z;
}

void SwapIn(TScene& scene, TPointTables& tables, std::uint32_t stored) {
  std::swap(scene.Points, tables.Points);
  std::swap(scene.ScreenPoints, tables.ScreenPoints);
  std::swap(scene.Intensities, tables.Intensities);
  scene.PointCount = stored;
  ResetTableFacts(scene);
  scene.ShapeKind = skPoints;
}

}  // namespace

TCheckedCurve CheckCurve(const TFormulaCurve& curve, std::uint32_t limit) {
  TCheckedCurve checked;
  const TSampleCount count = CountSamples(curve.Range, limit);
  if (!count.Accepted()) {
    checked.Problem = {count.Refusal, FieldOf(count.Field)};
    return checked;
  }
  for (std::size_t i = 0; i < checked.Formulas.size(); ++i) {
    std::string error = checked.Formulas[i].Set(FormulaOf(curve, i), curve.Range.From);
    if (!error.empty()) {
      checked.Problem = {std::move(error), static_cast<TCurveField>(i)};
      return checked;
    }
  }
  checked.Samples = count.Samples;
  return checked;
}

TSampled SampleCurve(const TCheckedCurve& curve, const TCurveRange& range, TPointTable table) {
  TSampled sampled;
  std::int32_t hue = 0;
  const auto& [x, y, z] = curve.Formulas;
  for (std::uint64_t k = 0; k < curve.Samples; ++k) {
    // Counted, not added up: the last sample lies where the count put it.
    const double t = range.From + static_cast<double>(k) * range.Step;
    const double px = x.At(t), py = y.At(t), pz = z.At(t);
    if (!std::isfinite(px) || !std::isfinite(py) || !std::isfinite(pz)) {
      ++sampled.Skipped;
      continue;
    }
    TPoint3D& point = table.Points[sampled.Stored++];
    point = TPoint3D{};
    point.X = px;
    point.Y = py;
    point.Z = pz;
    point.Hue = hue;
    hue = NextHue(hue);
  }
  return sampled;
}

TCurveLoad LoadFormulaCurve(TScene& scene, const TFormulaCurve& curve, std::uint32_t limit,
                            std::int32_t angleIndex) {
  TCurveLoad load;
  TCheckedCurve checked = CheckCurve(curve, limit);
  if (!checked.Problem.None()) {
    load.Problem = std::move(checked.Problem);
    return load;
  }
  TPointTables tables;
  // The count is within the limit, which no table passes: it fits the table's 32-bit count.
  const auto samples = static_cast<std::uint32_t>(checked.Samples);
  if (!MakeTables(tables, samples, false)) {
    load.Problem = {"Mémoire insuffisante.", TCurveField::Step};
    return load;
  }
  load.Sampled = SampleCurve(checked, curve.Range, tables.View());
  SwapIn(scene, tables, load.Sampled.Stored);
  CentreAndFit(scene, angleIndex);
  return load;
}

}  // namespace lumivex
