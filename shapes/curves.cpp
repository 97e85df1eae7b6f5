#include "shapes/curves.h"

#include <cmath>

#include "scene/geometry.h"

namespace lumivex {

namespace {

constexpr double Step1000th = 0.001;
constexpr double Step100th = 0.01;
constexpr double Step20th = 0.05;
constexpr double TwoPi = 6.283185307179586;
constexpr double FourPi = 12.566370614359172;
constexpr double TenPi = 31.41592653589793;
constexpr double TwelvePi = 37.69911184307752;

// What one sample needs besides t: the Astroid's shrinking scale, the spiral's growth rate.
struct TSampleContext {
  double A = 0.0;
  double K = 0.0;
};

struct TCurveRun {
  double Step;
  double Limit;
  double Zoom;
};

TCurveRun RunOf(TCurve curve) {
  switch (curve) {
    case TCurve::Hypotrochoid: return {Step1000th, TwoPi, 200.0};
    case TCurve::Sinusoids: return {Step1000th, TwoPi, 180.0};
    case TCurve::Knot: return {Step1000th, FourPi, 30.0};
    case TCurve::Solenoid: return {Step1000th, TwoPi, 10.0};
    case TCurve::Astroid: return {Step100th, TwelvePi, 80.0};
    case TCurve::ConicalSpiral: return {Step20th, TenPi, 2.0};
  }
  return {Step1000th, TwoPi, 200.0};
}

// A power, not a product, so that the negative base keeps its sign the library's way.
double Cube(double value) { return std::pow(value, 3); }

void SetXYZ(TPoint3D& point, double x, double y, double z) {
  point.X = x;
  point.Y = y;
  point.Z = z;
}

void Hypotrochoid(TPoint3D& p, double t) {
  const double halfRootThree = std::pow(3.0, 0.5) * 0.5;
  SetXYZ(p, Cube(std::cos(t)), Cube(std::sin(t)), halfRootThree * std::sin(2.0 * t));
}

void Sinusoids(TPoint3D& p, double t) {
  const double a = 23.0, b = 15.0, c = 2.0;
  // The sine takes a * b, not t: q is one constant, and every sample lies within 1 / q.
  const double s = std::sin(a * b);
  const double q = std::sqrt(std::sqrt(1.0 + c * c * (s * s)));
  SetXYZ(p, std::cos(b * t) / q, std::sin(b * t) / q, std::sin(a * t) / q);
}

void Knot(TPoint3D& p, double t) {
  const double x = 3.0 * std::cos(t) + 5.0 * std::cos(3.0 * t);
  const double y = 3.0 * std::sin(t) + 5.0 * std::sin(3.0 * t);
  const double z =
      (std::sin(4.0 * t) - std::sin(6.0 * t)) + std::sin(3.0 * t) * std::sin(5.0 * t / 2.0);
  SetXYZ(p, x, y, z);
}

void Solenoid(TPoint3D& p, double t) {
  const double ringRadius = 17.0, windingRadius = 6.0, windings = 30.0;
  const double radius = std::cos(windings * t) * windingRadius + ringRadius;
  SetXYZ(p, std::cos(t) * radius, std::sin(t) * radius, std::sin(windings * t) * windingRadius);
}

void Astroid(TPoint3D& p, double t, double a) {
  SetXYZ(p, a * Cube(std::cos(t)), a * Cube(std::sin(t)), a);
}

constexpr double SpiralStartRadius = 3.5;
constexpr double SpiralAlpha = 40.0 * DegreesToRadians;
constexpr double SpiralBeta = 80.0 * DegreesToRadians;

// sin(alpha) * cot(beta): with the tangent instead the spiral would leave the picture at once.
double SpiralGrowthRate() { return std::sin(SpiralAlpha) * (1.0 / std::tan(SpiralBeta)); }

void ConicalSpiral(TPoint3D& p, double t, double k) {
  const double r = SpiralStartRadius * std::exp(k * t);
  SetXYZ(p, r * std::cos(t), r * std::sin(t), std::cos(SpiralAlpha) * (1.5 * r));
}

void Sample(TCurve curve, TPoint3D& p, double t, const TSampleContext& context) {
  switch (curve) {
    case TCurve::Hypotrochoid: Hypotrochoid(p, t); return;
    case TCurve::Sinusoids: Sinusoids(p, t); return;
    case TCurve::Knot: Knot(p, t); return;
    case TCurve::Solenoid: Solenoid(p, t); return;
    case TCurve::Astroid: Astroid(p, t, context.A); return;
    case TCurve::ConicalSpiral: ConicalSpiral(p, t, context.K); return;
  }
}

}  // namespace

double CurveZoom(TCurve curve) { return RunOf(curve).Zoom; }

void FillCurve(TScene& scene, TCurve curve) {
  if (!UseShapeTables(scene)) return;
  const TCurveRun run = RunOf(curve);
  scene.Zoom = run.Zoom;
  TSampleContext context{2.0, SpiralGrowthRate()};
  std::int32_t hue = 0;
  std::uint32_t count = 0;
  double t = 0.0;
  // The body runs once before the test, and t grows by one addition per sample, so the count
  // comes from the accumulated rounding exactly as the viewer has always drawn it.
  do {
    TPoint3D& point = scene.Points[count];
    ++count;
    Sample(curve, point, t, context);
    point.Hue = hue;
    hue = NextHue(hue);
    t += run.Step;
    context.A -= 0.001;  // only the Astroid reads it
  } while (t <= run.Limit && count < MaxPoints);
  scene.PointCount = count;
  scene.ShapeKind = skPoints;
  ResetTableFacts(scene);
}

}  // namespace lumivex
