/*
 * Turns a parser error code and a byte offset into a French sentence. The offset becomes a
 * character position counted from 1, which is joined to the phrase chosen for the code; no state
 * is kept between calls.
 */
#include "formula/formula_error.h"

#include <muParserDef.h>

#include <algorithm>
#include <cstddef>

namespace lumivex {

std::string FormulaErrorText(int code) {
  // The phrases have no capital or full stop because FormulaErrorMessage puts them after a colon
  // and ends the sentence.
  switch (code) {
    case mu::ecUNEXPECTED_OPERATOR: return "opérateur inattendu";
    case mu::ecUNASSIGNABLE_TOKEN: return "symbole inconnu";
    case mu::ecUNEXPECTED_EOF: return "fin inattendue de la formule";
    case mu::ecUNEXPECTED_ARG_SEP: return "virgule inattendue";
    case mu::ecUNEXPECTED_VAL: return "valeur inattendue";
    case mu::ecUNEXPECTED_VAR: return "variable inattendue";
    case mu::ecUNEXPECTED_PARENS: return "parenthèse inattendue";
    case mu::ecMISSING_PARENS: return "parenthèse manquante";
    case mu::ecUNEXPECTED_FUN: return "fonction inattendue";
    case mu::ecTOO_MANY_PARAMS: return "trop d'arguments";
    case mu::ecTOO_FEW_PARAMS: return "pas assez d'arguments";
    case mu::ecEMPTY_EXPRESSION: return "expression vide";
    case mu::ecUNEXPECTED_CONDITIONAL: return "« ? » inattendu";
    case mu::ecMISSING_ELSE_CLAUSE: return "« : » manquant après « ? »";
    case mu::ecMISPLACED_COLON: return "« : » mal placé";
    default: return "expression invalide";
  }
}

int FormulaErrorPosition(std::string_view formula, int byteOffset) {
  if (byteOffset < 0) return -1;
  // Negative offsets must be gone before this cast, which would make them huge and clamp them to
  // the end.
  const std::size_t end = std::min(static_cast<std::size_t>(byteOffset), formula.size());
  // Every byte that does not continue a UTF-8 sequence starts a character.
  const auto startsACharacter = [](char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  };
  // In "é+2", offset 2 follows one character and gives position 2; offset 1, inside the two-byte
  // é, counts one, drops back to zero and gives 1.
  auto characters = std::count_if(formula.begin(), formula.begin() + end, startsACharacter);
  // An offset inside a character points at that character (a stray continuation byte at the
  // start belongs to none before it).
  if (end < formula.size() && !startsACharacter(formula[end]) && characters > 0) --characters;
  return static_cast<int>(characters) + 1;
}

std::string FormulaErrorMessage(std::string_view formula, int code, int byteOffset) {
  const int position = FormulaErrorPosition(formula, byteOffset);
  // Real positions start at 1, so a negative one only means that no offset was given.
  if (position < 0) return "Erreur : " + FormulaErrorText(code) + ".";
  return "Erreur à la position " + std::to_string(position) + " : " + FormulaErrorText(code) + ".";
}

}  // namespace lumivex
