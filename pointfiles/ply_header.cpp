/*
 * Turns the text header of a PLY file into a TPlyHeader. ParsePlyHeader cuts the text into lines,
 * SplitWords cuts each line into words, and THeaderParser checks them and writes straight into the
 * caller's header, keeping flags of what it has seen. The first fault ends the parse. Order
 * matters: the format line comes before the elements, and a property belongs to the element
 * declared last. What can only be judged on the whole header, such as a missing coordinate, waits
 * for Finish.
 */
#include "pointfiles/ply_header.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace lumivex {

namespace {

// The sixth slot makes an overlong line show: its Count is 6, which no exact count test accepts.
constexpr std::size_t MaxWords = 6;  // "property list uchar int vertex_indices" and one too many

// The words are views into the header text and must not outlive it.
struct TWords {
  std::array<std::string_view, MaxWords> Word{};
  std::size_t Count = 0;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

TWords SplitWords(std::string_view line) {
  TWords words;
  std::size_t i = 0;
  while (i < line.size() && words.Count < MaxWords) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    // Blanks at the end of a line leave i equal to start, so they add no empty word.
    if (i > start) words.Word[words.Count++] = line.substr(start, i - start);
  }
  return words;
}

// Leaves `type` as it was when the word names no type.
bool ParseType(std::string_view word, TPlyType& type) {
  static constexpr std::array<std::pair<std::string_view, TPlyType>, 16> Names{{
      {"char", TPlyType::Int8},
      {"int8", TPlyType::Int8},
      {"uchar", TPlyType::UInt8},
      {"uint8", TPlyType::UInt8},
      {"short", TPlyType::Int16},
      {"int16", TPlyType::Int16},
      {"ushort", TPlyType::UInt16},
      {"uint16", TPlyType::UInt16},
      {"int", TPlyType::Int32},
      {"int32", TPlyType::Int32},
      {"uint", TPlyType::UInt32},
      {"uint32", TPlyType::UInt32},
      {"float", TPlyType::Float32},
      {"float32", TPlyType::Float32},
      {"double", TPlyType::Float64},
      {"float64", TPlyType::Float64},
  }};
  for (const auto& [name, value] : Names) {
    if (word == name) {
      type = value;
      return true;
    }
  }
  return false;
}

bool IsIntegerType(TPlyType type) { return type != TPlyType::Float32 && type != TPlyType::Float64; }

// The colour channel a property's name gives (0 red, 1 green, 2 blue), 3 for none: each channel
// by any of its three names.
std::size_t ColourChannelOf(std::string_view name) {
  static constexpr std::array<std::array<std::string_view, 3>, 3> Names{{
      {"red", "diffuse_red", "r"},
      {"green", "diffuse_green", "g"},
      {"blue", "diffuse_blue", "b"},
  }};
  for (std::size_t channel = 0; channel < 3; ++channel) {
    for (const std::string_view channelName : Names[channel]) {
      if (name == channelName) return channel;
    }
  }
  return 3;
}

// The whole word must be a number that fits 64 bits. "12a" fails because from_chars stops at the
// 'a', short of the word's end, but `count` is already 12 by then, so use it only after true.
bool ParseCount(std::string_view word, std::uint64_t& count) {
  if (word.empty() || word.front() < '0' || word.front() > '9') return false;
  const auto result = std::from_chars(word.data(), word.data() + word.size(), count);
  return result.ec == std::errc() && result.ptr == word.data() + word.size();
}

// The header as read so far, line by line.
class THeaderParser {
 public:
  explicit THeaderParser(TPlyHeader& header) : Header(header) {}

  TPlyFault Line(const TWords& w);
  bool Ended() const { return SawEnd; }
  TPlyFault Finish();

 private:
  TPlyFault Format(const TWords& w);
  TPlyFault Element(const TWords& w);
  TPlyFault Property(const TWords& w);
  void NoteVertexScalar(std::string_view name, std::uint32_t index);

  // The caller's header, which must outlive the parser.
  TPlyHeader& Header;
  bool SawFormat = false;
  bool SawVertex = false;
  bool SawEnd = false;
  // Which of x, y, z the vertex element has.
  std::array<bool, 3> SawCoordinate{};
};

TPlyFault THeaderParser::Format(const TWords& w) {
  if (SawFormat || Header.ElementCount > 0 || w.Count != 3 || w.Word[2] != "1.0") {
    return TPlyFault::BadFormat;
  }
  if (w.Word[1] == "ascii") {
    Header.Encoding = TPlyEncoding::Ascii;
  } else if (w.Word[1] == "binary_little_endian") {
    Header.Encoding = TPlyEncoding::BinaryLittleEndian;
  } else if (w.Word[1] == "binary_big_endian") {
    Header.Encoding = TPlyEncoding::BinaryBigEndian;
  } else {
    return TPlyFault::BadFormat;
  }
  SawFormat = true;
  return TPlyFault::None;
}

// Properties of successive elements lie one after another in Header.Properties, so the running
// count is where this element's own begin: after a vertex element with 3 properties, the next
// element's FirstProperty is 3.
TPlyFault THeaderParser::Element(const TWords& w) {
  if (!SawFormat) return TPlyFault::BadFormat;
  TPlyElement element;
  if (w.Count != 3 || !ParseCount(w.Word[2], element.Count)) return TPlyFault::BadElement;
  if (Header.ElementCount == MaxPlyElements) return TPlyFault::TooManyProperties;
  element.FirstProperty = static_cast<std::uint32_t>(Header.PropertyCount);
  // Only the first element named "vertex" is the vertex element; a later one is kept like any
  // other.
  if (!SawVertex && w.Word[1] == "vertex") {
    SawVertex = true;
    Header.VertexElement = Header.ElementCount;
  }
  Header.Elements[Header.ElementCount++] = element;
  return TPlyFault::None;
}

TPlyFault THeaderParser::Property(const TWords& w) {
  if (Header.ElementCount == 0) return TPlyFault::BadProperty;
  TPlyProperty property;
  std::string_view name;
  if (w.Count == 5 && w.Word[1] == "list") {
    property.IsList = true;
    // The length of a list must be a whole number, so a float count type is refused; the items may
    // be of either kind.
    if (!ParseType(w.Word[2], property.CountType) || !IsIntegerType(property.CountType) ||
        !ParseType(w.Word[3], property.Type)) {
      return TPlyFault::BadProperty;
    }
    name = w.Word[4];
  } else if (w.Count == 3 && ParseType(w.Word[1], property.Type)) {
    name = w.Word[2];
  } else {
    return TPlyFault::BadProperty;
  }
  if (Header.PropertyCount == MaxPlyProperties) return TPlyFault::TooManyProperties;
  TPlyElement& element = Header.Elements[Header.ElementCount - 1];
  // VertexElement is set only when the vertex element is met, so SawVertex is asked first.
  const bool inVertex = SawVertex && Header.ElementCount - 1 == Header.VertexElement;
  // A list of a coordinate's, a channel's or the intensity's name is none of them.
  if (inVertex && !property.IsList) NoteVertexScalar(name, element.PropertyCount);
  Header.Properties[Header.PropertyCount++] = property;
  // Raised only after NoteVertexScalar had the old value, so indices count from 0 within the
  // element, lists included: in "list, x, y", x is 1.
  ++element.PropertyCount;
  return TPlyFault::None;
}

// The first property of each name counts.
void THeaderParser::NoteVertexScalar(std::string_view name, std::uint32_t index) {
  static constexpr std::array<std::string_view, 3> Axes{"x", "y", "z"};
  static constexpr std::array<std::string_view, 3> NormalAxes{"nx", "ny", "nz"};
  for (std::size_t axis = 0; axis < 3; ++axis) {
    if (name == Axes[axis] && !SawCoordinate[axis]) {
      SawCoordinate[axis] = true;
      Header.Coordinates[axis] = index;
    }
    if (name == NormalAxes[axis]) Header.Normals[axis] = true;
  }
  const std::size_t channel = ColourChannelOf(name);
  // With "red" as property 3 and "diffuse_red" as property 6, the red channel stays at 3.
  if (channel < 3 && Header.Colours[channel] == NoPlyProperty) Header.Colours[channel] = index;
  if ((name == "intensity" || name == "scalar_intensity") && Header.Intensity == NoPlyProperty) {
    Header.Intensity = index;
  }
}

TPlyFault THeaderParser::Line(const TWords& w) {
  if (w.Count == 0) return TPlyFault::None;  // a blank line says nothing
  const std::string_view keyword = w.Word[0];
  if (keyword == "comment" || keyword == "obj_info") return TPlyFault::None;
  if (keyword == "format") return Format(w);
  if (keyword == "element") return Element(w);
  if (keyword == "property") return Property(w);
  // An end_header followed by more words is an unknown line and does not end the header.
  if (keyword == "end_header" && w.Count == 1) {
    SawEnd = true;
    return TPlyFault::None;
  }
  return TPlyFault::UnknownHeaderLine;
}

TPlyFault THeaderParser::Finish() {
  // One or two channels are no colour.
  if (std::find(Header.Colours.begin(), Header.Colours.end(), NoPlyProperty) !=
      Header.Colours.end()) {
    Header.Colours.fill(NoPlyProperty);
  }
  // A header that goes straight from "ply" to end_header stops here; with a format line but no
  // vertex element it stops at the next test.
  if (!SawFormat) return TPlyFault::BadFormat;
  if (!SawVertex) return TPlyFault::NoVertexElement;
  if (!SawCoordinate[0] || !SawCoordinate[1] || !SawCoordinate[2]) {
    return TPlyFault::MissingCoordinate;
  }
  return TPlyFault::None;
}

}  // namespace

std::size_t PlyTypeSize(TPlyType type) {
  switch (type) {
    case TPlyType::Int8:
    case TPlyType::UInt8: return 1;
    case TPlyType::Int16:
    case TPlyType::UInt16: return 2;
    case TPlyType::Int32:
    case TPlyType::UInt32:
    case TPlyType::Float32: return 4;
    case TPlyType::Float64: return 8;
  }
  // Reached only by a value that is none of the enumerators.
  return 0;
}

bool StartsAsPly(std::string_view start) {
  return start.starts_with("ply\n") || start.starts_with("ply\r\n");
}

TPlyFault ParsePlyHeader(std::string_view text, TPlyHeader& header) {
  header = TPlyHeader{};
  if (!StartsAsPly(text)) return TPlyFault::IncompleteHeader;
  THeaderParser parser(header);
  // StartsAsPly has made sure of a line feed, so find succeeds: pos is 4 after "ply\n" and 5 after
  // "ply\r\n".
  std::size_t pos = text.find('\n') + 1;
  while (!parser.Ended()) {
    const std::size_t lineEnd = text.find('\n', pos);
    // The end_header line needs its line feed too, since the body starts right after it.
    if (lineEnd == std::string_view::npos) return TPlyFault::IncompleteHeader;
    std::string_view line = text.substr(pos, lineEnd - pos);
    // Without this, the last word of a line ending in "\r\n" would keep the '\r', and "end_header"
    // would not match.
    if (line.ends_with('\r')) line.remove_suffix(1);
    pos = lineEnd + 1;
    const TPlyFault fault = parser.Line(SplitWords(line));
    if (fault != TPlyFault::None) return fault;
  }
  // pos is already past the line feed of end_header, so this is the body's first byte, counted
  // from the start of `text`.
  header.BodyOffset = pos;
  return parser.Finish();
}

}  // namespace lumivex
