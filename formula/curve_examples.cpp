#include "formula/curve_examples.h"

#include <charconv>

namespace lumivex {

namespace {

// The buttons' limits of t, as their doubles read.
constexpr double TwoPi = 6.283185307179586;
constexpr double FourPi = 12.566370614359172;
constexpr double TenPi = 31.41592653589793;
constexpr double TwelvePi = 37.69911184307752;

// The spiral's radius: 3.5 e^(k t) with k = sin 40° cot 80°.
#define LUMIVEX_SPIRAL_RADIUS "3.5*exp(sin(40*pi/180)/tan(80*pi/180)*t)"
// The sinusoids' one divisor, q = (1 + 4 sin²(345))^(1/4).
#define LUMIVEX_SINUSOID_DIVISOR "sqrt(sqrt(1+4*sin(345)^2))"

}  // namespace

const std::array<TCurveExample, 6>& CurveExamples() {
  // The Astroid's scale starts at 2 and loses 0.001 a sample, 0.1 per unit of t at its step.
  static const std::array<TCurveExample, 6> examples{{
      {"Hypotrochoïde",
       TCurve::Hypotrochoid,
       {"cos(t)^3", "sin(t)^3", "sqrt(3)/2*sin(2*t)", {0.0, TwoPi, 0.001}}},
      {"Noeud",
       TCurve::Knot,
       {"3*cos(t)+5*cos(3*t)",
        "3*sin(t)+5*sin(3*t)",
        "sin(4*t)-sin(6*t)+sin(3*t)*sin(5*t/2)",
        {0.0, FourPi, 0.001}}},
      {"Solénoïde",
       TCurve::Solenoid,
       {"cos(t)*(6*cos(30*t)+17)", "sin(t)*(6*cos(30*t)+17)", "6*sin(30*t)", {0.0, TwoPi, 0.001}}},
      {"Sinusoides",
       TCurve::Sinusoids,
       {"cos(15*t)/" LUMIVEX_SINUSOID_DIVISOR,
        "sin(15*t)/" LUMIVEX_SINUSOID_DIVISOR,
        "sin(23*t)/" LUMIVEX_SINUSOID_DIVISOR,
        {0.0, TwoPi, 0.001}}},
      {"Astroïde",
       TCurve::Astroid,
       {"(2-0.1*t)*cos(t)^3", "(2-0.1*t)*sin(t)^3", "2-0.1*t", {0.0, TwelvePi, 0.01}}},
      {"Spirale conique",
       TCurve::ConicalSpiral,
       {LUMIVEX_SPIRAL_RADIUS "*cos(t)",
        LUMIVEX_SPIRAL_RADIUS "*sin(t)",
        "cos(40*pi/180)*1.5*" LUMIVEX_SPIRAL_RADIUS,
        {0.0, TenPi, 0.05}}},
  }};
  return examples;
}

std::string RangeNumberText(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return {text, result.ptr};
}

}  // namespace lumivex
