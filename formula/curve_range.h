// The range of a formula curve's parameter: where t starts, where it may go up to, its step; how
// many samples that makes, found before anything is evaluated; and the reading of the three
// fields as the user types them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumivex {

// t runs de = From, From + Step, ... up to To at most.
struct TCurveRange {
  double From = 0.0;
  double To = 0.0;
  double Step = 0.0;
  bool operator==(const TCurveRange&) const = default;
};

// The three fields of a range, in the order the dialog shows them.
enum class TRangeField { From, To, Step };

// A field's text as a number: optional spaces around one decimal number with "." decimals and an
// optional sign and exponent ("-1.5", "2e-3", "+4"). Nothing for any other text (empty, "1,5",
// "0x1", "pi", a trailing word); "inf" and "nan" read as themselves, for the finiteness check to
// refuse.
std::optional<double> ParseRangeNumber(std::string_view text);

// How many samples a range gives, or why it gives none.
struct TSampleCount {
  std::uint64_t Samples = 0;
  std::string Refusal;  // empty when the range is accepted; else its French reason
  TRangeField Field = TRangeField::From;  // the field the refusal is about
  bool Accepted() const { return Refusal.empty(); }
};

// n = floor((To - From) / Step) + 1, lowered by one when From + (n - 1) * Step passes To, so
// that the last sample t = From + (n - 1) * Step never lies past To. Refused, in this order: a
// field that is not a finite number, Step <= 0, To < From, and n above `limit` (the most points
// a table may hold now; a quotient too large for any count is above every limit).
TSampleCount CountSamples(const TCurveRange& range, std::uint32_t limit);

// The refusal of a field whose text is no number: the same as for a number that is not finite.
std::string NotANumberRefusal(TRangeField field);

}  // namespace lumivex
