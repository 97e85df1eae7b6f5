// The colour and intensity of PLY vertices, from the values of the properties the header named
// for them (ply_header.h): the byte each channel's value gives, and what a pass over the
// vertices does with a point's values.
//
// A channel of type uchar is its byte as it is; another integer type is scaled from its whole
// range onto 0..255 (a ushort 65535 is 255, an int8 -128 is 0, 127 is 255); a float or double is
// a fraction of full intensity, times 255, unless a float channel of any point of the file is
// above 1: then every float channel of the file is on the byte's own scale. Rounding is to
// nearest, halves to even; a value outside its range clamps, NaN is 0. An intensity of any type
// is kept as its value, as the nearest float (a NaN stays one).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "files/sampling.h"
#include "pointfiles/ply_header.h"

namespace lumivex {

// A channel's `value`, given by a property of `type`, as the byte a point keeps; with
// `floatsOnByteScale`, a float or double is read on the 0-255 scale. An integer type's value
// outside the type's range (an ASCII body may write one) clamps to the range first, and one with
// a fraction rounds to the nearest integer.
std::uint8_t PlyColourByte(double value, TPlyType type, bool floatsOnByteScale);

// What the colour and intensity properties of a vertex give, by slot: red, green, blue, then the
// intensity.
inline constexpr std::size_t PlyExtraSlots = 4;
inline constexpr std::size_t PlyIntensitySlot = 3;
using TPlyExtraValues = std::array<double, PlyExtraSlots>;

// The colour and intensity of the points of one pass over the vertices. A counting pass looks at
// the float channels of every point until one is above 1, and so learns their scale; the storing
// pass reads them on the scale the counting pass found, and hands each stored point its extras.
// A vertex that is no point (a coordinate not finite) has no say in the scale.
class TPlyVertexExtras {
 public:
  // `counting`: the pass learns the scale (FloatsOnByteScale after it); else the float channels
  // read on `floatsOnByteScale`.
  TPlyVertexExtras(const TPlyHeader& header, bool counting, bool floatsOnByteScale);

  // Whether the vertices carry a colour or an intensity at all.
  bool Any() const { return Colours || Intensity; }
  // The vertex element's property of each slot, NoPlyProperty for a slot it does not give.
  std::uint32_t Property(std::size_t slot) const { return Properties[slot]; }
  TPlyType Type(std::size_t slot) const { return Types[slot]; }
  // The slot the vertex element's property `property` gives, or PlyExtraSlots for none.
  std::size_t SlotOf(std::uint32_t property) const;

  // Whether the pass still looks for the scale, at every point. A point the pass neither stores
  // (points.WantsNext()) nor looks at may be handed over by points.Skip().
  bool Looks() const { return Looking; }
  // A point's values, for the scale: one float channel above 1 is enough, the rest of the file
  // cannot change it back. Inline: a counting pass looks at every point.
  void Look(const TPlyExtraValues& values) {
    for (std::size_t channel = 0; channel < 3; ++channel) {
      // NaN is no value above 1.
      if (FloatChannel[channel] && values[channel] > 1.0) {
        OnByteScale = true;
        Looking = false;
      }
    }
  }
  // The next point, with the values of its slots (those the vertex does not give are ignored).
  void Take(TPointCollector& points, double x, double y, double z, const TPlyExtraValues& values);

  // After a counting pass: whether a float channel of some point was above 1.
  bool FloatsOnByteScale() const { return OnByteScale; }

 private:
  TPointExtras ExtrasOf(const TPlyExtraValues& values) const;

  std::array<std::uint32_t, PlyExtraSlots> Properties{};
  std::array<TPlyType, PlyExtraSlots> Types{};
  std::array<bool, 3> FloatChannel{};  // only float channels have a scale to learn
  bool Colours;
  bool Intensity;
  bool Looking = false;
  bool OnByteScale;
};

}  // namespace lumivex
