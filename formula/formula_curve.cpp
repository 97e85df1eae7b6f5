#include "formula/formula_curve.h"

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <utility>
#include <vector>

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
  SwapTablesIn(scene, tables, stored);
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

namespace {

// One run that stores each sample kept at its place among the stored ones: the entries past
// them keep what they held.
TSampled SampleInPlace(const TCheckedCurve& curve, const TCurveRange& range, TPoint3D* points) {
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
    TPoint3D& point = points[sampled.Stored++];
    point = TPoint3D{};
    point.X = px;
    point.Y = py;
    point.Z = pz;
    point.Hue = hue;
    hue = NextHue(hue);
  }
  return sampled;
}

// The formulas of one run of samples: the curve's own, or copies Set from their texts, since a
// parser may not evaluate on two threads at once.
using TRunFormulas = std::array<const TFormula*, 3>;

// Samples k = first .. end - 1 into the entries of the same index, a sample left out marked by
// a NaN X (no stored point has one); returns how many were left out.
std::uint64_t SampleRun(const TRunFormulas& formulas, const TCurveRange& range, std::uint64_t first,
                        std::uint64_t end, TPoint3D* points) {
  std::uint64_t skipped = 0;
  for (std::uint64_t k = first; k < end; ++k) {
    // Counted, not added up: the last sample lies where the count put it.
    const double t = range.From + static_cast<double>(k) * range.Step;
    TPoint3D point{};
    point.X = formulas[0]->At(t);
    point.Y = formulas[1]->At(t);
    point.Z = formulas[2]->At(t);
    if (!std::isfinite(point.X) || !std::isfinite(point.Y) || !std::isfinite(point.Z)) {
      point.X = std::numeric_limits<double>::quiet_NaN();
      ++skipped;
    }
    points[k] = point;
  }
  return skipped;
}

// The samples in `pieces` runs on the pool's threads; false when the pool or the copies of the
// formulas could not be had, and then the caller samples in one run (which rewrites every entry
// a run may have written).
bool SampledInRuns(const TCheckedCurve& curve, const TCurveRange& range, TPoint3D* points,
                   std::uint32_t pieces, std::uint64_t& skipped) {
  try {
    std::vector<std::array<TFormula, 3>> copies(pieces - 1);
    std::vector<TRunFormulas> formulas(pieces);
    formulas[0] = {&curve.Formulas[0], &curve.Formulas[1], &curve.Formulas[2]};
    for (std::uint32_t run = 1; run < pieces; ++run) {
      for (std::size_t f = 0; f < 3; ++f) {
        if (!copies[run - 1][f].Set(curve.Formulas[f].Text(), range.From).empty()) return false;
        formulas[run][f] = &copies[run - 1][f];
      }
    }
    std::vector<std::uint64_t> left(pieces, 0);
    tbb::parallel_for(std::uint32_t{0}, pieces, [&](std::uint32_t run) {
      const std::uint64_t first = curve.Samples * run / pieces;
      const std::uint64_t end = curve.Samples * (run + 1) / pieces;
      left[run] = SampleRun(formulas[run], range, first, end, points);
    });
    skipped = 0;
    for (const std::uint64_t n : left) skipped += n;
    return true;
  } catch (...) {
    return false;
  }
}

// The samples left out taken away, in order, and the hues counted along the stored points.
std::uint32_t CloseUpAndHue(TPoint3D* points, std::uint64_t samples) {
  std::uint32_t stored = 0;
  std::int32_t hue = 0;
  for (std::uint64_t k = 0; k < samples; ++k) {
    if (std::isnan(points[k].X)) continue;
    points[stored] = points[k];
    points[stored++].Hue = hue;
    hue = NextHue(hue);
  }
  return stored;
}

}  // namespace

TSampled SampleCurve(const TCheckedCurve& curve, const TCurveRange& range, TPointTable table,
                     std::uint32_t pieces) {
  TPoint3D* points = table.Points.data();
  if (pieces == 0) pieces = static_cast<std::uint32_t>(tbb::this_task_arena::max_concurrency());
  if (curve.Samples <= MaxPoints) pieces = 1;
  pieces = static_cast<std::uint32_t>(std::min<std::uint64_t>(pieces, curve.Samples));
  TSampled sampled;
  if (pieces <= 1 || !SampledInRuns(curve, range, points, pieces, sampled.Skipped)) {
    if (curve.Samples > MaxPoints) {
      sampled.Skipped = SampleRun({&curve.Formulas[0], &curve.Formulas[1], &curve.Formulas[2]},
                                  range, 0, curve.Samples, points);
    } else {
      return SampleInPlace(curve, range, points);
    }
  }
  sampled.Stored = CloseUpAndHue(points, curve.Samples);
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
