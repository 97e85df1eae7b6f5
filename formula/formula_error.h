// The French text of an error that the expression parser reports for one formula: « Erreur à la
// position P : TEXTE. » or, when the parser gives no position, « Erreur : TEXTE. ».
#pragma once

#include <string>
#include <string_view>

namespace lumivex {

// TEXTE for one of the parser's error codes (muParser's EErrorCodes, as an int so that this
// header needs none of its own): a French phrase for each error a user can make while typing
// (an unexpected operator, value, variable, function, comma or parenthesis, an unknown token,
// an unexpected end, a missing parenthesis, too many or too few arguments, an empty expression,
// the three errors of "? :"), « expression invalide » for every other code.
std::string FormulaErrorText(int code);

// The position P of the message: the count of characters (UTF-8 code points) of `formula` before
// the parser's byte offset, plus one. An offset past the end (the parser pads the text with a
// space) counts to the end. Nothing for a negative offset: the parser gave none.
int FormulaErrorPosition(std::string_view formula, int byteOffset);

// The whole message for that code at that byte offset of `formula` (negative: none).
std::string FormulaErrorMessage(std::string_view formula, int code, int byteOffset);

}  // namespace lumivex
