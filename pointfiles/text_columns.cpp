/*
 * Builds the layout that says which field of a line holds which role, from a line of column names
 * or from a bare field count. A layout starts as x y z in fields 0 to 2 and changes through Place
 * and Drop, which both end in Arrange so that the sorted order stays in step with the mask and the
 * field table. The header path gathers the names of the whole line before it places one, so a
 * refused line yields no layout.
 */
#include "pointfiles/text_columns.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

#include "pointfiles/text_fields.h"

namespace lumivex {

namespace {

constexpr std::uint8_t CoordinateRoles =
    RoleBit(TTextRole::X) | RoleBit(TTextRole::Y) | RoleBit(TTextRole::Z);

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsNameByte(char c) {
  return IsLetter(c) || IsDecimalDigit(c) || c == '_' || c == '-' || c == '.';
}

// A field without the quotes around it.
std::string_view Unquoted(const TTextField& field) {
  std::string_view text(field.Begin, static_cast<std::size_t>(field.End - field.Begin));
  // The size test keeps a lone quote from serving as both the opening and the closing one.
  // Mismatched quotes stay in the text, which IsName then refuses.
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
      text.back() == text.front()) {
    text = text.substr(1, text.size() - 2);
  }
  return text;
}

// A number such as 1.5 or -2 fails on its first byte, which keeps a line of coordinates from
// passing as a header.
bool IsName(std::string_view text) {
  if (text.empty() || !(IsLetter(text.front()) || text.front() == '_')) return false;
  return std::ranges::all_of(text, IsNameByte);
}

// These must stay in lower case: RoleOfName lowers only the name from the file before comparing.
constexpr std::pair<std::string_view, TTextRole> KnownNames[] = {
    {"x", TTextRole::X},
    {"y", TTextRole::Y},
    {"z", TTextRole::Z},
    {"i", TTextRole::Intensity},
    {"intensity", TTextRole::Intensity},
    {"r", TTextRole::Red},
    {"red", TTextRole::Red},
    {"diffuse_red", TTextRole::Red},
    {"g", TTextRole::Green},
    {"green", TTextRole::Green},
    {"diffuse_green", TTextRole::Green},
    {"b", TTextRole::Blue},
    {"blue", TTextRole::Blue},
    {"diffuse_blue", TTextRole::Blue},
};

std::optional<TTextRole> RoleOfName(std::string_view name) {
  for (const auto& [known, role] : KnownNames) {
    const bool same = std::ranges::equal(name, known, [](char a, char b) {
      return std::tolower(static_cast<unsigned char>(a)) == b;
    });
    if (same) return role;
  }
  return std::nullopt;
}

// The line from its first name on: blanks, then a "//" or "#" that opens a commented header.
TLine WithoutCommentMark(const TLine& line) {
  TLine names = line;
  names.Begin = SkipBlanks(line.Begin);
  // Counted after the blanks, so the mark is looked for only inside the line. "# x y z" leaves " x
  // y z", whose leading blank the field scan skips.
  const std::size_t left = static_cast<std::size_t>(line.End - names.Begin);
  if (left >= 2 && names.Begin[0] == '/' && names.Begin[1] == '/') {
    names.Begin += 2;
  } else if (left >= 1 && names.Begin[0] == '#') {
    names.Begin += 1;
  }
  return names;
}

}  // namespace

TTextColumns::TTextColumns() {
  Fields.fill(0);
  Place(TTextRole::X, 0);
  Place(TTextRole::Y, 1);
  Place(TTextRole::Z, 2);
}

// Placing a role again moves it, which is how a header overrides the constructor's default fields.
void TTextColumns::Place(TTextRole role, std::uint32_t field) {
  Fields[static_cast<std::size_t>(role)] = field;
  Placed |= RoleBit(role);
  Arrange();
}

void TTextColumns::Drop(TTextRole role) {
  // operator== compares the whole field table, so a stale index here would make two equal layouts
  // differ.
  Fields[static_cast<std::size_t>(role)] = 0;
  Placed &= static_cast<std::uint8_t>(~RoleBit(role));
  Arrange();
}

// The three go together because HasColours looks at red alone.
void TTextColumns::DropColours() {
  Drop(TTextRole::Red);
  Drop(TTextRole::Green);
  Drop(TTextRole::Blue);
}

bool TTextColumns::PlainXyz() const {
  return Placed == CoordinateRoles && FieldOf(TTextRole::X) == 0 && FieldOf(TTextRole::Y) == 1 &&
         FieldOf(TTextRole::Z) == 2;
}

// Rebuilds the order from the mask, then sorts it by field, since the line readers only step
// forward. With i in field 0 and x y z in 1 to 3, the order becomes Intensity, X, Y, Z.
void TTextColumns::Arrange() {
  Count = 0;
  for (std::size_t r = 0; r < TextRoleCount; ++r) {
    const auto role = static_cast<TTextRole>(r);
    if (Has(role)) Order[Count++] = role;
  }
  std::sort(Order.begin(), Order.begin() + static_cast<std::ptrdiff_t>(Count),
            [this](TTextRole a, TTextRole b) { return FieldOf(a) < FieldOf(b); });
}

TTextColumns ColumnsOfFieldCount(std::size_t fields) {
  TTextColumns columns;
  if (fields == 4 || fields == 7) columns.Place(TTextRole::Intensity, 3);
  if (fields == 6 || fields == 7) {
    // With seven fields the intensity takes field 3, so the colours move to 4, 5 and 6.
    const std::uint32_t red = fields == 6 ? 3 : 4;
    columns.Place(TTextRole::Red, red);
    columns.Place(TTextRole::Green, red + 1);
    columns.Place(TTextRole::Blue, red + 2);
  }
  return columns;
}

std::optional<TTextColumns> ColumnsOfHeader(const TLine& line) {
  const TLine names = WithoutCommentMark(line);
  TTextFields fields(names);
  TTextField field;
  std::array<std::optional<std::uint32_t>, TextRoleCount> named{};
  std::uint32_t index = 0;
  for (; fields.Next(field); ++index) {
    const std::string_view name = Unquoted(field);
    if (!IsName(name)) return std::nullopt;
    const std::optional<TTextRole> role = RoleOfName(name);
    // The first column of a role wins; the optional tells a role found in field 0 from one not
    // found.
    if (role && !named[static_cast<std::size_t>(*role)])
      named[static_cast<std::size_t>(*role)] = index;
  }
  const auto at = [&named](TTextRole role) { return named[static_cast<std::size_t>(role)]; };
  if (!at(TTextRole::X) || !at(TTextRole::Y) || !at(TTextRole::Z)) return std::nullopt;
  TTextColumns columns;
  // Two roles may share a field for a moment: for "y x z", X goes to field 1 while Y still has its
  // default 1. The next Place settles it.
  for (const TTextRole role : {TTextRole::X, TTextRole::Y, TTextRole::Z, TTextRole::Intensity}) {
    if (at(role)) columns.Place(role, *at(role));
  }
  if (at(TTextRole::Red) && at(TTextRole::Green) && at(TTextRole::Blue)) {
    for (const TTextRole role : {TTextRole::Red, TTextRole::Green, TTextRole::Blue}) {
      columns.Place(role, *at(role));
    }
  }
  return columns;
}

}  // namespace lumivex
