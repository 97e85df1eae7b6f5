#include "render/canvas.h"

#include <algorithm>
#include <cstddef>

#include "scene/int128.h"

namespace lumivex {
namespace {

// Lines are clipped with exact integer arithmetic. Coordinates span the whole 64-bit range, so
// the products of the clipping need 128 bits.

constexpr std::uint64_t NarrowLimit = std::uint64_t{1} << 32;

std::uint64_t Distance(std::int64_t from, std::int64_t to) {
  // Unsigned wrap-around gives the exact magnitude of any 64-bit difference.
  return to >= from ? static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(from)
                    : static_cast<std::uint64_t>(from) - static_cast<std::uint64_t>(to);
}

// The steps i in [0, length] along one axis whose coordinate start + step * i lies inside
// [0, limit), as [first, last]; false when there are none.
bool StepsInside(std::int64_t start, std::int64_t step, std::uint64_t length, std::int32_t limit,
                 std::uint64_t& first, std::uint64_t& last) {
  TInt128 lo;
  TInt128 hi;
  if (step > 0) {
    lo = -TInt128{start};
    hi = TInt128{limit} - 1 - start;
  } else {
    lo = TInt128{start} - (limit - 1);
    hi = TInt128{start};
  }
  lo = std::max<TInt128>(lo, 0);
  hi = std::min<TInt128>(hi, TInt128{length});
  if (lo > hi) return false;
  first = static_cast<std::uint64_t>(lo);
  last = static_cast<std::uint64_t>(hi);
  return true;
}

// One line as steps along its longer (major) axis: step i, 0 <= i <= Major, moves i pixels along
// the major axis and m(i) = floor((i * Minor + Major / 2) / Major) along the other, the nearest
// pixel to the ideal line. The offsets in the buffer of a step along each axis are given.
struct TLineRun {
  std::uint64_t Major;  // > 0
  std::uint64_t Minor;  // <= Major
  std::uint64_t FirstStep;
  std::uint64_t LastStep;
};

// Narrows [FirstStep, LastStep] to the steps whose minor coordinate m(i) lies in [low, high].
// Wide must hold Major * (Minor + 1) + Major: 64 bits do while Major < 2^32.
template <typename Wide>
bool KeepMinorRange(TLineRun& run, std::uint64_t low, std::uint64_t high) {
  if (run.Minor == 0) return true;  // m is 0 throughout, and 0 lies in [low, high]
  const Wide major = run.Major;
  const Wide minor = run.Minor;
  const Wide half = major / 2;
  // m(i) >= low  <=>  i * Minor + half >= low * Major
  const Wide first = low == 0 ? Wide{0} : (Wide{low} * major - half + minor - 1) / minor;
  // m(i) <= high  <=>  i * Minor + half < (high + 1) * Major
  const Wide last = std::min<Wide>(((Wide{high} + 1) * major - half - 1) / minor, major);
  run.FirstStep = std::max(run.FirstStep, static_cast<std::uint64_t>(first));
  run.LastStep = std::min(run.LastStep, static_cast<std::uint64_t>(last));
  return run.FirstStep <= run.LastStep;
}

// m(FirstStep) as quotient and remainder of (FirstStep * Minor + Major / 2) / Major.
template <typename Wide>
void StartOfRun(const TLineRun& run, std::uint64_t& quotient, std::uint64_t& remainder) {
  const Wide numerator = Wide{run.FirstStep} * run.Minor + run.Major / 2;
  quotient = static_cast<std::uint64_t>(numerator / run.Major);
  remainder = static_cast<std::uint64_t>(numerator % run.Major);
}

// Walks the clipped run: every pixel it visits is inside the image.
void WalkRun(std::uint32_t* pixel, std::ptrdiff_t majorStep, std::ptrdiff_t minorStep,
             const TLineRun& run, std::uint64_t remainder, std::uint32_t colour) {
  const std::uint64_t carry = run.Major - run.Minor;
  for (std::uint64_t i = run.FirstStep;; ++i) {
    *pixel = colour;
    if (i == run.LastStep) break;
    pixel += majorStep;
    // remainder + Minor >= Major, written so that it cannot wrap.
    if (remainder >= carry) {
      remainder -= carry;
      pixel += minorStep;
    } else {
      remainder += run.Minor;
    }
  }
}

std::int64_t StepOf(std::int64_t from, std::int64_t to) { return to >= from ? 1 : -1; }

}  // namespace

TCanvas::TCanvas(std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                 std::int32_t strideInPixels)
    : pixels_(pixels),
      width_(std::clamp(width, 0, std::max(strideInPixels, 0))),
      height_(std::max(height, 0)),
      stride_(std::max(strideInPixels, 0)) {}

void TCanvas::SetPixel(std::int64_t x, std::int64_t y, TColour colour) {
  if (!Contains(x, y)) return;
  Row(static_cast<std::int32_t>(y))[x] = ColourToPixel(colour);
}

TColour TCanvas::Pixel(std::int64_t x, std::int64_t y) const {
  if (!Contains(x, y)) return clBlack;
  return PixelToColour(Row(static_cast<std::int32_t>(y))[x]);
}

void TCanvas::SetPenColour(TColour colour) {
  pen_ = colour;
  penPixel_ = ColourToPixel(colour);
}

void TCanvas::Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
  // Both ends beyond one edge: nothing of the line is inside.
  if ((x1 < 0 && x2 < 0) || (x1 >= width_ && x2 >= width_) || (y1 < 0 && y2 < 0) ||
      (y1 >= height_ && y2 >= height_)) {
    return;
  }
  const std::uint64_t dx = Distance(x1, x2);
  const std::uint64_t dy = Distance(y1, y2);
  if (dx == 0 && dy == 0) {
    SetPixel(x1, y1, pen_);
    return;
  }
  const bool xMajor = dx >= dy;
  const std::int64_t sx = StepOf(x1, x2);
  const std::int64_t sy = StepOf(y1, y2);
  const std::int64_t majorStart = xMajor ? x1 : y1;
  const std::int64_t minorStart = xMajor ? y1 : x1;
  const std::int64_t majorSign = xMajor ? sx : sy;
  const std::int64_t minorSign = xMajor ? sy : sx;

  TLineRun run{xMajor ? dx : dy, xMajor ? dy : dx, 0, 0};
  if (!StepsInside(majorStart, majorSign, run.Major, xMajor ? width_ : height_, run.FirstStep,
                   run.LastStep)) {
    return;
  }
  std::uint64_t minorLo = 0;
  std::uint64_t minorHi = 0;
  if (!StepsInside(minorStart, minorSign, run.Minor, xMajor ? height_ : width_, minorLo, minorHi)) {
    return;
  }
  const bool narrow = run.Major < NarrowLimit;
  if (!(narrow ? KeepMinorRange<std::uint64_t>(run, minorLo, minorHi)
               : KeepMinorRange<TUint128>(run, minorLo, minorHi))) {
    return;
  }
  std::uint64_t minorSteps = 0;
  std::uint64_t remainder = 0;
  if (narrow) {
    StartOfRun<std::uint64_t>(run, minorSteps, remainder);
  } else {
    StartOfRun<TUint128>(run, minorSteps, remainder);
  }
  // Both are inside the image now, so they fit the 32-bit range.
  const auto major = static_cast<std::int64_t>(majorStart + TInt128{majorSign} * run.FirstStep);
  const auto minor = static_cast<std::int64_t>(minorStart + TInt128{minorSign} * minorSteps);
  const std::int64_t x = xMajor ? major : minor;
  const std::int64_t y = xMajor ? minor : major;
  const std::ptrdiff_t xStep = sx;
  const std::ptrdiff_t yStep = sy * stride_;
  WalkRun(Row(static_cast<std::int32_t>(y)) + x, xMajor ? xStep : yStep, xMajor ? yStep : xStep,
          run, remainder, penPixel_);
}

void TCanvas::Rectangle(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
  const std::int64_t left = std::min(x1, x2);
  const std::int64_t right = std::max(x1, x2);
  const std::int64_t top = std::min(y1, y2);
  const std::int64_t bottom = std::max(y1, y2);
  if (right < 0 || left >= width_ || bottom < 0 || top >= height_) return;
  // From here left < width and right >= 0, so left + 1 and right - 1 cannot overflow.
  const std::uint32_t white = ColourToPixel(clWhite);
  const std::int64_t firstRow = std::max<std::int64_t>(top, 0);
  const std::int64_t lastRow = std::min<std::int64_t>(bottom, height_ - 1);
  for (std::int64_t y = firstRow; y <= lastRow; ++y) {
    if (y == top || y == bottom) {
      FillRowPixels(left, right, y, penPixel_);
      continue;
    }
    FillRowPixels(left + 1, right - 1, y, white);
    FillRowPixels(left, left, y, penPixel_);
    FillRowPixels(right, right, y, penPixel_);
  }
}

void TCanvas::FillRow(std::int64_t x1, std::int64_t x2, std::int64_t y, TColour colour) {
  FillRowPixels(std::min(x1, x2), std::max(x1, x2), y, ColourToPixel(colour));
}

void TCanvas::FillRowPixels(std::int64_t x1, std::int64_t x2, std::int64_t y, std::uint32_t pixel) {
  if (y < 0 || y >= height_) return;
  const std::int64_t first = std::max<std::int64_t>(x1, 0);
  const std::int64_t last = std::min<std::int64_t>(x2, width_ - 1);
  if (first > last) return;
  std::uint32_t* row = Row(static_cast<std::int32_t>(y));
  std::fill(row + first, row + last + 1, pixel);
}

}  // namespace lumivex
