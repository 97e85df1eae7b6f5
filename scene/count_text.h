// How the messages write a large number: its decimal digits grouped by three from the right,
// the groups joined by a narrow no-break space (U+202F), as French typography has it, so that a
// count never breaks across two lines of a message box.
#pragma once

#include <cstdint>
#include <string>

namespace lumivex {

// The narrow no-break space between two groups, in UTF-8.
inline constexpr char ThousandsSeparator[] = "\xE2\x80\xAF";

// `count` in UTF-8: "0", "999", "1 000", "5 000 000", up to "18 446 744 073 709 551 615" for
// the largest value; no sign, no leading zero.
std::string CountText(std::uint64_t count);

}  // namespace lumivex
