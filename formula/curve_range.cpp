#include "formula/curve_range.h"

#include <charconv>
#include <cmath>

#include "scene/count_text.h"

namespace lumivex {

namespace {

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

const char* FieldName(TRangeField field) {
  switch (field) {
    case TRangeField::From: return "« de »";
    case TRangeField::To: return "« à »";
    case TRangeField::Step: return "« pas »";
  }
  return "";
}

TSampleCount Refused(TRangeField field, std::string reason) {
  TSampleCount count;
  count.Refusal = std::move(reason);
  count.Field = field;
  return count;
}

std::string TooManyRefusal(std::uint32_t limit) {
  // No room for a single point: what an opening says when memory is short.
  if (limit == 0) return "Mémoire insuffisante.";
  return "Trop d'échantillons : la table ne peut en tenir que " + CountText(limit) + ".";
}

// The count of the rule, for a quotient already known to be within a count's reach.
std::uint64_t SamplesOf(const TCurveRange& range, double quotient) {
  auto samples = static_cast<std::uint64_t>(std::floor(quotient)) + 1;
  // The division may round up past a whole number of steps that the products do not reach.
  if (range.From + static_cast<double>(samples - 1) * range.Step > range.To) --samples;
  return samples;
}

}  // namespace

std::optional<double> ParseRangeNumber(std::string_view text) {
  text = Trimmed(text);
  // from_chars takes no plus sign; a second sign after it stays refused.
  const bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  if (text.empty() || (plus && (text.front() == '+' || text.front() == '-'))) return std::nullopt;
  double value = 0.0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string NotANumberRefusal(TRangeField field) {
  return std::string(FieldName(field)) + " doit être un nombre fini.";
}

TSampleCount CountSamples(const TCurveRange& range, std::uint32_t limit) {
  if (!std::isfinite(range.From))
    return Refused(TRangeField::From, NotANumberRefusal(TRangeField::From));
  if (!std::isfinite(range.To)) return Refused(TRangeField::To, NotANumberRefusal(TRangeField::To));
  if (!std::isfinite(range.Step))
    return Refused(TRangeField::Step, NotANumberRefusal(TRangeField::Step));
  if (range.Step <= 0.0) return Refused(TRangeField::Step, "Le pas doit être positif.");
  if (range.To < range.From)
    return Refused(TRangeField::To, "« à » doit être au moins égal à « de ».");
  const double quotient = (range.To - range.From) / range.Step;
  // Beyond limit + 1 the lowering by one cannot bring the count back, and an infinite quotient
  // (a difference past the largest double) has no count at all.
  if (!(quotient <= static_cast<double>(limit) + 1.0))
    return Refused(TRangeField::Step, TooManyRefusal(limit));
  TSampleCount count;
  count.Samples = SamplesOf(range, quotient);
  if (count.Samples > limit) return Refused(TRangeField::Step, TooManyRefusal(limit));
  return count;
}

}  // namespace lumivex
