/*
 * Joins the three formulas into a one-line title and shortens it by code points, not bytes, so
 * that no cut splits a UTF-8 character.
 */
#include "formula/curve_title.h"

#include <algorithm>

namespace lumivex {

namespace {

constexpr char Ellipsis[] = "…";

bool StartsACharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

// The byte where character `characters` starts, or the end.
std::size_t ByteOfCharacter(const std::string& text, std::size_t characters) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!StartsACharacter(text[i])) continue;
    if (seen == characters) return i;
    ++seen;
  }
  return text.size();
}

}  // namespace

std::string CurveTitle(const TFormulaCurve& curve) {
  std::string title = "Courbe : x(t) = " + curve.X + "; y(t) = " + curve.Y + "; z(t) = " + curve.Z;
  std::replace_if(
      title.begin(), title.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
  // A title of exactly 80 characters has no character at index 80, so the cut is its size and it
  // stays whole; one of 81 keeps 79 and gains the ellipsis.
  const std::size_t cut = ByteOfCharacter(title, CurveTitleCharacters);
  if (cut == title.size()) return title;
  title.resize(ByteOfCharacter(title, CurveTitleCharacters - 1));
  return title + Ellipsis;
}

}  // namespace lumivex
