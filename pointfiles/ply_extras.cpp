#include "pointfiles/ply_extras.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "pointfiles/colour_values.h"

namespace lumivex {

namespace {

bool IsFloatType(TPlyType type) { return type == TPlyType::Float32 || type == TPlyType::Float64; }

struct TIntegerRange {
  std::int64_t Smallest;
  std::int64_t Largest;
};

template <typename T>
constexpr TIntegerRange RangeOf() {
  return {std::numeric_limits<T>::min(), std::numeric_limits<T>::max()};
}

TIntegerRange RangeOf(TPlyType type) {
  switch (type) {
    case TPlyType::Int8: return RangeOf<std::int8_t>();
    case TPlyType::UInt8: return RangeOf<std::uint8_t>();
    case TPlyType::Int16: return RangeOf<std::int16_t>();
    case TPlyType::UInt16: return RangeOf<std::uint16_t>();
    case TPlyType::Int32: return RangeOf<std::int32_t>();
    case TPlyType::UInt32: return RangeOf<std::uint32_t>();
    case TPlyType::Float32:
    case TPlyType::Float64: break;
  }
  return {0, 0};
}

// The value clamped to the range, rounded to an integer. Every bound of the 32-bit types is a
// double, so the clamped value converts exactly; a binary body's values are whole already, and
// pass without a call of the rounding.
std::int64_t WholeInRange(double value, const TIntegerRange& range) {
  const double clamped =
      std::clamp(value, static_cast<double>(range.Smallest), static_cast<double>(range.Largest));
  const auto whole = static_cast<std::int64_t>(clamped);
  if (static_cast<double>(whole) == clamped) return whole;
  return static_cast<std::int64_t>(std::nearbyint(clamped));
}

std::uint8_t IntegerColourByte(double value, TPlyType type) {
  if (std::isnan(value)) return 0;
  const TIntegerRange range = RangeOf(type);
  const std::int64_t whole = WholeInRange(value, range);
  if (type == TPlyType::UInt8) return static_cast<std::uint8_t>(whole);
  if (range.Smallest == 0) {
    return ColourByteOfUnsigned(static_cast<std::uint64_t>(whole),
                                static_cast<std::uint64_t>(range.Largest));
  }
  return ColourByteOfSigned(whole, range.Smallest, range.Largest);
}

}  // namespace

std::uint8_t PlyColourByte(double value, TPlyType type, bool floatsOnByteScale) {
  // What most files write, and every binary uchar: a byte as it is.
  if (type == TPlyType::UInt8 && value >= 0.0 && value <= 255.0) {
    const auto byte = static_cast<std::uint8_t>(value);
    if (byte == value) return byte;
  }
  if (!IsFloatType(type)) return IntegerColourByte(value, type);
  return floatsOnByteScale ? ColourByteOf255(value) : ColourByteOfUnit(value);
}

// A counting pass starts from fractions, until a point says otherwise.
TPlyVertexExtras::TPlyVertexExtras(const TPlyHeader& header, bool counting, bool floatsOnByteScale)
    : Colours(header.HasColours()),
      Intensity(header.HasIntensity()),
      OnByteScale(!counting && floatsOnByteScale) {
  for (std::size_t channel = 0; channel < 3; ++channel) {
    Properties[channel] = header.Colours[channel];
  }
  Properties[PlyIntensitySlot] = header.Intensity;
  for (std::size_t slot = 0; slot < PlyExtraSlots; ++slot) {
    if (Properties[slot] == NoPlyProperty) continue;
    Types[slot] = header.VertexProperty(Properties[slot]).Type;
    if (slot < 3) FloatChannel[slot] = IsFloatType(Types[slot]);
  }
  // Integer channels and the intensity have no scale to learn.
  Looking = counting && (FloatChannel[0] || FloatChannel[1] || FloatChannel[2]);
}

std::size_t TPlyVertexExtras::SlotOf(std::uint32_t property) const {
  for (std::size_t slot = 0; slot < PlyExtraSlots; ++slot) {
    if (Properties[slot] == property) return slot;
  }
  return PlyExtraSlots;
}

void TPlyVertexExtras::Take(TPointCollector& points, double x, double y, double z,
                            const TPlyExtraValues& values) {
  if (Looking) Look(values);
  if (points.WantsNext()) {
    points.Take(x, y, z, ExtrasOf(values));
  } else {
    points.Skip();
  }
}

TPointExtras TPlyVertexExtras::ExtrasOf(const TPlyExtraValues& values) const {
  TPointExtras extras;
  if (Colours) {
    extras.Colour = {PlyColourByte(values[0], Types[0], OnByteScale),
                     PlyColourByte(values[1], Types[1], OnByteScale),
                     PlyColourByte(values[2], Types[2], OnByteScale)};
  }
  if (Intensity) extras.Intensity = static_cast<float>(values[PlyIntensitySlot]);
  return extras;
}

}  // namespace lumivex
