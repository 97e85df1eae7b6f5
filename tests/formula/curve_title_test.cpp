#include "formula/curve_title.h"

#include <gtest/gtest.h>

namespace lumivex {
namespace {

TEST(CurveTitle, NamesTheThreeFormulas) {
  EXPECT_EQ(CurveTitle({"cos(t)", "sin(t)", "t", {}}),
            "Courbe : x(t) = cos(t); y(t) = sin(t); z(t) = t");
}

TEST(CurveTitle, CutsPastEightyCharactersWithAnEllipsis) {
  // With empty formulas the title has 34 characters; z(t) fills it up to 80, then one more.
  const std::string base = CurveTitle({"", "", "", {}});
  ASSERT_EQ(FormulaCharacters(base), 34u);
  const std::string fits(80 - 34, 't');
  EXPECT_EQ(CurveTitle({"", "", fits, {}}), base + fits);
  const std::string cut = CurveTitle({"", "", fits + "t", {}});
  EXPECT_EQ(FormulaCharacters(cut), 80u);
  EXPECT_EQ(cut, base + std::string(80 - 34 - 1, 't') + "…");
}

TEST(CurveTitle, CutsBetweenCharactersNeverInsideOne) {
  const std::string title = CurveTitle({std::string(100, 'a'), "", "é", {}});
  EXPECT_EQ(FormulaCharacters(title), 80u);
  // 34 + 40 characters, then ten two-byte ones: five of them stay before the ellipsis.
  const std::string accents = CurveTitle({"", "", std::string(40, 'x') + "éééééééééé", {}});
  EXPECT_EQ(accents, CurveTitle({"", "", "", {}}) + std::string(40, 'x') + "ééééé…");
}

TEST(CurveTitle, ShowsLineEndsAsSpaces) {
  EXPECT_EQ(CurveTitle({"1\n+t", "\t2", "3\r", {}}), "Courbe : x(t) = 1 +t; y(t) =  2; z(t) = 3 ");
}

}  // namespace
}  // namespace lumivex
