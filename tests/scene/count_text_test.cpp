/*
 * Checks that counts from zero to the largest unsigned 64-bit value come out as decimal text with
 * a separator between groups of three digits, and that this separator is the expected UTF-8
 * character.
 */
#include "scene/count_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace lumivex {
namespace {

// The separator written out, so that a slip to a plain or a wide no-break space shows.
const std::string Nb = "\xE2\x80\xAF";

TEST(CountText, GroupsDigitsByThreeFromTheRightWithNarrowNoBreakSpaces) {
  struct TCase {
    std::uint64_t Count;
    std::string Text;
  };
  // Groups after the first keep their leading zeros, as in 1001, and a full first group, such as
  // the 120 of 120000, gets no separator before it.
  const TCase cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1" + Nb + "000"},
      {1001, "1" + Nb + "001"},
      {6284, "6" + Nb + "284"},
      {99999, "99" + Nb + "999"},
      {120000, "120" + Nb + "000"},
      {120001, "120" + Nb + "001"},
      {1000000, "1" + Nb + "000" + Nb + "000"},
      {5000000, "5" + Nb + "000" + Nb + "000"},
      {std::uint64_t{1} << 32, "4" + Nb + "294" + Nb + "967" + Nb + "296"},
      {std::numeric_limits<std::uint64_t>::max(),
       "18" + Nb + "446" + Nb + "744" + Nb + "073" + Nb + "709" + Nb + "551" + Nb + "615"},
  };
  for (const TCase& c : cases) EXPECT_EQ(CountText(c.Count), c.Text) << c.Count;
}

TEST(CountText, TheSeparatorIsUPlus202FInUtf8) {
  EXPECT_EQ(std::string(ThousandsSeparator), "\u202F");
}

}  // namespace
}  // namespace lumivex
