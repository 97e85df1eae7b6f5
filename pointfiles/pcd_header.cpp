#include "pointfiles/pcd_header.h"

#include <charconv>
#include <optional>

namespace lumivex {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The words of a line, one at a time.
class TWords {
 public:
  explicit TWords(std::string_view text) : Text(text) {}

  bool Next(std::string_view& word) {
    while (Pos < Text.size() && IsBlank(Text[Pos])) ++Pos;
    if (Pos == Text.size()) return false;
    const std::size_t start = Pos;
    while (Pos < Text.size() && !IsBlank(Text[Pos])) ++Pos;
    word = Text.substr(start, Pos - start);
    return true;
  }

  // The one word of the rest of the line; nothing for none or more than one.
  std::optional<std::string_view> Single() {
    std::string_view word;
    std::string_view more;
    if (!Next(word) || Next(more)) return std::nullopt;
    return word;
  }

 private:
  std::string_view Text;
  std::size_t Pos = 0;
};

std::optional<std::uint64_t> ParseUnsigned(std::string_view word) {
  if (word.empty() || word.front() < '0' || word.front() > '9') return std::nullopt;
  std::uint64_t value = 0;
  const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
  if (result.ec != std::errc() || result.ptr != word.data() + word.size()) return std::nullopt;
  return value;
}

// The header's lines in their order, and the fault of each one out of its place.
enum TKeyword : std::size_t {
  KwVersion,
  KwFields,
  KwSize,
  KwType,
  KwCount,
  KwWidth,
  KwHeight,
  KwViewpoint,
  KwPoints,
  KwData,
  KeywordCount
};

struct TKeywordRule {
  std::string_view Name;
  TPcdFault Fault;
};

constexpr std::array<TKeywordRule, KeywordCount> Keywords{{
    {"VERSION", TPcdFault::BadVersion},
    {"FIELDS", TPcdFault::InconsistentFields},
    {"SIZE", TPcdFault::InconsistentFields},
    {"TYPE", TPcdFault::InconsistentFields},
    {"COUNT", TPcdFault::InconsistentFields},
    {"WIDTH", TPcdFault::BadPointCount},
    {"HEIGHT", TPcdFault::BadPointCount},
    {"VIEWPOINT", TPcdFault::BadData},
    {"POINTS", TPcdFault::BadPointCount},
    {"DATA", TPcdFault::BadData},
}};

std::optional<TKeyword> KeywordOf(std::string_view word) {
  for (std::size_t k = 0; k < KeywordCount; ++k) {
    if (Keywords[k].Name == word) return static_cast<TKeyword>(k);
  }
  return std::nullopt;
}

// TYPE and SIZE of one field; false for a pair the format does not have.
bool ParseFieldType(std::string_view type, std::string_view size, TPcdSlot& slot) {
  if (type.size() != 1 || size.size() != 1) return false;
  switch (type[0]) {
    case 'F': slot.Type = TPcdType::Float; break;
    case 'I': slot.Type = TPcdType::Signed; break;
    case 'U': slot.Type = TPcdType::Unsigned; break;
    default: return false;
  }
  switch (size[0]) {
    case '1':
    case '2':
      slot.Size = static_cast<std::uint8_t>(size[0] - '0');
      return slot.Type != TPcdType::Float;
    case '4':
    case '8': slot.Size = static_cast<std::uint8_t>(size[0] - '0'); return true;
    default: return false;
  }
}

// Which slot a field of that name fills, if any.
std::optional<TPcdSlotName> SlotOf(std::string_view name) {
  if (name == "x") return PcdX;
  if (name == "y") return PcdY;
  if (name == "z") return PcdZ;
  if (name == "rgb" || name == "rgba") return PcdColour;
  if (name == "intensity") return PcdIntensity;
  return std::nullopt;
}

// Whether a field the reader takes has a layout it can read.
bool SlotReadable(TPcdSlotName name, const TPcdSlot& slot, std::uint64_t count) {
  if (count != 1) return false;
  switch (name) {
    case PcdX:
    case PcdY:
    case PcdZ: return slot.Type == TPcdType::Float;
    case PcdColour: return slot.Size == 4;
    case PcdIntensity:
    case PcdSlotCount: break;
  }
  return true;
}

// Which of the three normal fields a field's name is, if one.
void NoteNormal(std::string_view name, std::array<bool, 3>& normals) {
  static constexpr std::array<std::string_view, 3> Names{"normal_x", "normal_y", "normal_z"};
  for (std::size_t axis = 0; axis < 3; ++axis) {
    if (name == Names[axis]) normals[axis] = true;
  }
}

// The four lines FIELDS, SIZE, TYPE and COUNT, walked together field by field.
TPcdFault ParseFields(std::string_view names, std::string_view sizes, std::string_view types,
                      std::string_view counts, TPcdHeader& header) {
  TWords nameWords(names), sizeWords(sizes), typeWords(types), countWords(counts);
  std::array<bool, PcdSlotCount> found{};
  std::array<bool, 3> normals{};
  std::uint64_t offset = 0;
  std::uint64_t values = 0;
  for (;;) {
    std::string_view name, size, type, countWord;
    const bool hasName = nameWords.Next(name);
    const bool hasSize = sizeWords.Next(size);
    const bool hasType = typeWords.Next(type);
    const bool hasCount = countWords.Next(countWord);
    if (!hasName && !hasSize && !hasType && !hasCount) break;
    if (!hasName || !hasSize || !hasType || !hasCount) return TPcdFault::InconsistentFields;
    TPcdSlot slot;
    const std::optional<std::uint64_t> count = ParseUnsigned(countWord);
    if (!ParseFieldType(type, size, slot) || !count || *count == 0 ||
        *count > (MaxPcdRecordSize - offset) / slot.Size) {
      return TPcdFault::InconsistentFields;
    }
    slot.Offset = offset;
    slot.ValueIndex = values;
    NoteNormal(name, normals);
    const std::optional<TPcdSlotName> taken = SlotOf(name);
    if (taken && !found[*taken]) {
      if (!SlotReadable(*taken, slot, *count)) return TPcdFault::InconsistentFields;
      found[*taken] = true;
      header.Slots[*taken] = slot;
    }
    offset += *count * slot.Size;
    values += *count;
  }
  if (offset == 0) return TPcdFault::InconsistentFields;
  if (!found[PcdX] || !found[PcdY] || !found[PcdZ]) return TPcdFault::MissingCoordinate;
  header.HasColour = found[PcdColour];
  header.HasIntensity = found[PcdIntensity];
  header.HasNormals = normals[0] && normals[1] && normals[2];
  header.RecordSize = offset;
  header.ValueCount = values;
  return TPcdFault::None;
}

// The header's lines as they come: each line of one value is judged at once, so that the first
// broken line is the one named; FIELDS, SIZE, TYPE and COUNT are kept, to be walked together
// once all are there.
class THeaderLines {
 public:
  TPcdFault Line(std::string_view line);
  bool Ended() const { return Seen[KwData]; }
  // The fault of a header that ends, or outgrows the buffer, before its DATA line: a file with
  // no line of the format at all is no PCD file.
  TPcdFault Unended() const { return Any ? TPcdFault::BadData : TPcdFault::BadVersion; }
  TPcdFault Finish(TPcdHeader& header) const;

 private:
  TPcdFault Value(TKeyword keyword, std::string_view values);
  TPcdFault PointCount(TPcdHeader& header) const;

  std::array<std::string_view, KwCount + 1> FieldLines{};  // FIELDS .. COUNT, their words
  std::array<bool, KeywordCount> Seen{};
  bool Any = false;
  TKeyword Last = KwVersion;
  bool Version06 = false;
  std::optional<std::uint64_t> Width, Height, Points;
  TPcdEncoding Encoding = TPcdEncoding::Ascii;
};

TPcdFault THeaderLines::Line(std::string_view line) {
  TWords words(line);
  std::string_view first;
  if (!words.Next(first) || first.front() == '#') return TPcdFault::None;
  const std::optional<TKeyword> keyword = KeywordOf(first);
  // A file that does not start as PCD is told by its first line.
  if (!Any && keyword != KwVersion) return TPcdFault::BadVersion;
  if (!keyword) return TPcdFault::BadData;
  if (Any && *keyword <= Last) return Keywords[*keyword].Fault;
  Any = true;
  Last = *keyword;
  Seen[*keyword] = true;
  const auto rest = static_cast<std::size_t>(first.data() + first.size() - line.data());
  return Value(*keyword, line.substr(rest));
}

TPcdFault THeaderLines::Value(TKeyword keyword, std::string_view values) {
  const std::optional<std::string_view> word = TWords(values).Single();
  switch (keyword) {
    case KwVersion:
      Version06 = word == "0.6" || word == ".6";
      return Version06 || word == "0.7" || word == ".7" ? TPcdFault::None : TPcdFault::BadVersion;
    case KwFields:
    case KwSize:
    case KwType:
    case KwCount: FieldLines[keyword] = values; return TPcdFault::None;
    case KwWidth: Width = word ? ParseUnsigned(*word) : std::nullopt; break;
    case KwHeight: Height = word ? ParseUnsigned(*word) : std::nullopt; break;
    case KwPoints: Points = word ? ParseUnsigned(*word) : std::nullopt; break;
    case KwViewpoint: return TPcdFault::None;
    case KwData:
      if (word == "ascii") {
        Encoding = TPcdEncoding::Ascii;
      } else if (word == "binary") {
        Encoding = TPcdEncoding::Binary;
      } else if (word == "binary_compressed") {
        Encoding = TPcdEncoding::BinaryCompressed;
      } else {
        return TPcdFault::BadData;
      }
      return TPcdFault::None;
    case KeywordCount: break;
  }
  const bool valid = keyword == KwWidth    ? Width.has_value()
                     : keyword == KwHeight ? Height.has_value()
                                           : Points.has_value();
  return valid ? TPcdFault::None : TPcdFault::BadPointCount;
}

// A 0.6 file may lack WIDTH, which is then POINTS, and HEIGHT, which is then 1.
TPcdFault THeaderLines::PointCount(TPcdHeader& header) const {
  const std::optional<std::uint64_t> height = !Height && Version06 ? 1 : Height;
  const std::optional<std::uint64_t> width = !Width && Version06 ? Points : Width;
  if (!width || !height) return TPcdFault::BadPointCount;
  std::uint64_t product = 0;
  if (__builtin_mul_overflow(*width, *height, &product)) return TPcdFault::BadPointCount;
  if (Points && *Points != product) return TPcdFault::BadPointCount;
  header.Points = product;
  return TPcdFault::None;
}

TPcdFault THeaderLines::Finish(TPcdHeader& header) const {
  if (!Seen[KwFields] || !Seen[KwSize] || !Seen[KwType] || !Seen[KwCount]) {
    return TPcdFault::InconsistentFields;
  }
  TPcdFault fault = ParseFields(FieldLines[KwFields], FieldLines[KwSize], FieldLines[KwType],
                                FieldLines[KwCount], header);
  if (fault != TPcdFault::None) return fault;
  fault = PointCount(header);
  if (fault != TPcdFault::None) return fault;
  header.Encoding = Encoding;
  return TPcdFault::None;
}

}  // namespace

TPcdSlotOrder PcdSlotsInFieldOrder(const TPcdHeader& header) {
  TPcdSlotOrder order;
  for (std::size_t s = 0; s < PcdSlotCount; ++s) {
    const bool present =
        (s != PcdColour || header.HasColour) && (s != PcdIntensity || header.HasIntensity);
    if (!present) continue;
    // Inserted in place among the few before it.
    std::size_t at = order.Count++;
    for (; at > 0 && header.Slots[order.Slot[at - 1]].Offset > header.Slots[s].Offset; --at) {
      order.Slot[at] = order.Slot[at - 1];
    }
    order.Slot[at] = static_cast<TPcdSlotName>(s);
  }
  return order;
}

TPcdFault ParsePcdHeader(std::string_view text, bool wholeFile, TPcdHeader& header) {
  header = TPcdHeader{};
  THeaderLines lines;
  std::size_t pos = 0;
  while (!lines.Ended()) {
    if (pos == text.size()) return lines.Unended();
    std::size_t lineEnd = text.find('\n', pos);
    std::size_t next = lineEnd + 1;
    if (lineEnd == std::string_view::npos) {
      // A line cut by the buffer's end is no line: the header is longer than the reader holds.
      if (!wholeFile) return lines.Unended();
      lineEnd = next = text.size();
    }
    std::string_view line = text.substr(pos, lineEnd - pos);
    if (line.ends_with('\r')) line.remove_suffix(1);
    pos = next;
    const TPcdFault fault = lines.Line(line);
    if (fault != TPcdFault::None) return fault;
  }
  header.BodyOffset = pos;
  return lines.Finish(header);
}

}  // namespace lumivex
