// x y z of a plain line converted from its field masks (plain_fields.h) with the widest vector
// instructions the processor has, chosen once at run time: the three numbers side by side, each
// number's digits gathered into one register in place and combined by multiply-adds, the three
// then divided by their powers of ten at once. Exactly ShortPlainXyz, bit for bit.
#pragma once

#include "pointfiles/plain_fields.h"

namespace lumivex {

// As ShortPlainXyz; reads up to 16 bytes past the first digit of each field.
bool PlainXyzFromFields(const char* line, const TPlainFields& plain, double* values);

}  // namespace lumivex
