// Arbitrary bytes as a formula curve: the first byte picks the range (one of a table, or three
// doubles read from the next 24 bytes) and the table's limit, the rest is x(t), y(t) and z(t), one
// a line. The check must give a count within the limit whose last sample lies within the range,
// or one of the system's texts, whole and in valid UTF-8; a curve that checks out must sample into
// exactly its count of stored and skipped points, every stored one finite, its hues counting.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "formula/formula_curve.h"
#include "formula/formula_error.h"
#include "fuzz/point_fuzz.h"

namespace {

using namespace lumivex;
using lumivex::fuzz::Check;

// Small enough that every sampled input stays quick.
constexpr std::uint32_t Limits[] = {0, 1, 7, 361, 2000};

const TCurveRange Ranges[] = {
    {0.0, 1.0, 0.1}, {-1.0, 1.0, 0.5}, {0.0, 0.0, 1.0},  {0.0, 1.7, 0.1},   {0.0, 6.3, 0.01},
    {1.0, 0.0, 0.1}, {0.0, 1.0, 0.0},  {0.0, 1.0, -1.0}, {0.0, 1e300, 1.0}, {-1e308, 1e308, 1e-308},
};

bool ValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3 : 4;
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

// A problem is one of the system's texts: a formula's error (its position within the field), the
// refusal of a long one, or a range's refusal, every one a sentence.
void CheckProblem(const TCheckedCurve& checked, const TFormulaCurve& curve) {
  const std::string& text = checked.Problem.Text;
  Check(!text.empty() && text.back() == '.' && ValidUtf8(text));
  const auto field = static_cast<std::size_t>(checked.Problem.Field);
  if (field > 2) return;
  const std::string& formula = field == 0 ? curve.X : field == 1 ? curve.Y : curve.Z;
  if (FormulaCharacters(formula) > MaxFormulaCharacters) {
    Check(text.rfind("La formule dépasse ", 0) == 0);
    return;
  }
  static const std::string AtPosition = "Erreur à la position ";
  if (text.rfind(AtPosition, 0) == 0) {
    const long position = std::strtol(text.c_str() + AtPosition.size(), nullptr, 10);
    Check(position >= 1 && static_cast<std::size_t>(position) <= FormulaCharacters(formula) + 1);
    return;
  }
  Check(text.rfind("Erreur : ", 0) == 0);
}

void CheckSamples(const TCheckedCurve& checked, const TFormulaCurve& curve, std::uint32_t limit) {
  const TCurveRange& range = curve.Range;
  Check(checked.Samples >= 1 && checked.Samples <= limit);
  Check(range.From + static_cast<double>(checked.Samples - 1) * range.Step <= range.To);
  std::vector<TPoint3D> points(checked.Samples);
  const TSampled sampled = SampleCurve(checked, range, points);
  Check(sampled.Stored + sampled.Skipped == checked.Samples);
  for (std::uint32_t i = 0; i < sampled.Stored; ++i) {
    Check(std::isfinite(points[i].X) && std::isfinite(points[i].Y) && std::isfinite(points[i].Z));
    Check(points[i].Hue == static_cast<std::int32_t>(i % HueCycle));
  }
}

TCurveRange RangeOf(const std::uint8_t*& data, std::size_t& size, std::uint8_t choice) {
  const std::size_t pick = choice % (std::size(Ranges) + 1);
  if (pick < std::size(Ranges) || size < 3 * sizeof(double))
    return Ranges[pick % std::size(Ranges)];
  TCurveRange range;
  std::memcpy(&range.From, data, sizeof(double));
  std::memcpy(&range.To, data + 8, sizeof(double));
  std::memcpy(&range.Step, data + 16, sizeof(double));
  data += 3 * sizeof(double);
  size -= 3 * sizeof(double);
  return range;
}

// The next line of the text, taken off it.
std::string NextLine(std::string_view& text) {
  const std::size_t end = text.find('\n');
  std::string line(text.substr(0, end));
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  ++data;
  --size;
  const std::uint32_t limit = Limits[(choice >> 4) % std::size(Limits)];
  TFormulaCurve curve;
  curve.Range = RangeOf(data, size, choice & 0x0F);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  curve.X = NextLine(text);
  curve.Y = NextLine(text);
  curve.Z = std::string(text);
  const TCheckedCurve checked = CheckCurve(curve, limit);
  if (checked.Problem.None())
    CheckSamples(checked, curve, limit);
  else
    CheckProblem(checked, curve);
  return 0;
}
