// The number syntax and the conversion of the object file format, for one token's text.
#pragma once

#include <string_view>

namespace lumivex {

// True when `text` holds only digits, points and signs ("+", "-"), at most one point, and at most
// one sign, which is then its first character: "-12.5", ".5", "7.", "+3", "-" and "." pass;
// "1.2.3", "--1", "1-2", "1e5" and "1,5" fail. The empty text passes.
bool IsNumber(std::string_view text);

// The decimal value of text such as a token that passed IsNumber, correctly rounded and the same
// whatever the locale: only its first 255 characters count; past a character that cannot
// continue the number ("1.2.3", "--1") the convertible prefix before it counts; text without a
// digit before that is 0 (a plain 0, never -0). "+" is taken as a sign although no token holds
// one.
double ParseNumber(std::string_view text);

}  // namespace lumivex
