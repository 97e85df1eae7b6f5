// One formula of the variable t, parsed and checked once, then evaluated at any t: muParser's
// functions and operators, its constants _pi and _e (written to 12 decimals), and pi and e to
// the last bit of a double.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace lumivex {

// No formula is longer, in characters (UTF-8 code points): a longer one is refused before the
// parser sees it.
inline constexpr std::size_t MaxFormulaCharacters = 1000;

// The characters of a formula, as UTF-8 code points (bytes that start a character).
std::size_t FormulaCharacters(std::string_view formula);

class TFormula {
 public:
  TFormula();
  ~TFormula();
  TFormula(TFormula&&) noexcept;
  TFormula& operator=(TFormula&&) noexcept;

  // Parses `formula` and evaluates it once at t = `start`, since the parser finds most errors
  // only at its first evaluation. An empty text when it can be evaluated, else the French error
  // (formula_error.h), or the refusal of a formula past MaxFormulaCharacters. Before Set, and
  // after an error, the formula evaluates to NaN.
  std::string Set(std::string_view formula, double start);

  // The formula's value at t: any double, NaN and infinities included. Never throws. Not to be
  // called from two threads at once: the parser keeps its stack in itself.
  double At(double t) const;

  // The text last given to Set: a formula of its own for another thread is Set from it.
  const std::string& Text() const { return text_; }

 private:
  struct TParser;

  std::string text_;
  std::unique_ptr<TParser> parser_;  // none until Set
};

}  // namespace lumivex
