// The 128-bit integers that exact arithmetic on 64-bit values needs (the products of the line
// clipping, the six-decimal rounding). GCC and Clang both provide them; __extension__ keeps
// -Wpedantic quiet about a type the standard does not name.
#pragma once

namespace lumivex {

__extension__ typedef __int128 TInt128;
__extension__ typedef unsigned __int128 TUint128;

}  // namespace lumivex
