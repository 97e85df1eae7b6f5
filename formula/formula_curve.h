// A space curve from three formulas of t: its check (the range, then each formula evaluated once
// at t = de), its samples written into a table, and the scene filled with it as an opened file
// fills it: centred on its box and fitted.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "files/sampling.h"
#include "formula/curve_range.h"
#include "formula/formula.h"
#include "scene/scene_state.h"

namespace lumivex {

// What the user typed: x(t), y(t), z(t) (UTF-8) and the range of t.
struct TFormulaCurve {
  std::string X;
  std::string Y;
  std::string Z;
  TCurveRange Range;
  bool operator==(const TFormulaCurve&) const = default;
};

// The six fields, in the order the dialog shows them.
enum class TCurveField { X, Y, Z, From, To, Step };

// The first problem of a curve and the field it is about; Text empty when there is none.
struct TCurveProblem {
  std::string Text;
  TCurveField Field = TCurveField::X;
  bool None() const { return Text.empty(); }
};

// A curve whose range and formulas were accepted, ready to be sampled.
struct TCheckedCurve {
  TCurveProblem Problem;
  std::uint64_t Samples = 0;  // the range's count when Problem.None()
  std::array<TFormula, 3> Formulas;
};

// The range's count for `limit` (CountSamples), then x(t), y(t) and z(t) each parsed and
// evaluated once at t = de; the first refusal or error, in that order.
TCheckedCurve CheckCurve(const TFormulaCurve& curve, std::uint32_t limit);

// What sampling stored.
struct TSampled {
  std::uint32_t Stored = 0;
  std::uint64_t Skipped = 0;  // samples with a coordinate that is not a finite number
};

// Samples t = de + k * pas for k = 0 .. Samples - 1 into `table` (of Samples entries at least,
// Samples below 2^32) from its first entry on, leaving out every sample with a coordinate that
// is not a finite number; hues count 0 .. 360 along the stored points and start again, colours
// stay 0. A curve of more than MaxPoints samples is evaluated on every core, in `pieces` runs
// of consecutive samples (0: one per thread of the pool), each with formulas of its own, and
// gives exactly the table of one run; past its stored points such a table holds what the runs
// left there. A smaller curve (or `pieces` 1) is one run, and the entries past the stored ones
// keep what they held.
TSampled SampleCurve(const TCheckedCurve& curve, const TCurveRange& range, TPointTable table,
                     std::uint32_t pieces = 0);

// The outcome of filling a scene with a curve.
struct TCurveLoad {
  TCurveProblem Problem;  // the check's, or « Mémoire insuffisante. » with no table to be had
  TSampled Sampled;
  bool Loaded() const { return Problem.None(); }
};

// Checks the curve for `limit` points (the limit of an opened file's table, memory_limit.h),
// samples it into tables made for its count, and swaps them into the scene as an opening does:
// PointCount the stored points, the table's facts reset (no colours, no intensities), ShapeKind
// skPoints, then CentreAndFit for the angle list's item `angleIndex` (the centre kept in
// CentreTaken, the zoom fitted to the scene's CenterX and CenterY). On a problem the scene is as
// it was. Never throws.
TCurveLoad LoadFormulaCurve(TScene& scene, const TFormulaCurve& curve, std::uint32_t limit,
                            std::int32_t angleIndex);

}  // namespace lumivex
