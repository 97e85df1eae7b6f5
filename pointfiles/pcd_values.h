// The values of one PCD point as its binary bodies hold them, little-endian: the coordinates,
// the colour and the intensity, each from the bytes where its field lies. The binary body gives
// them from one record, the compressed one from the field's run of values; both hand each
// point to a collector here, so that the two agree on what a point is.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "files/sampling.h"
#include "pointfiles/pcd_header.h"

namespace lumivex {

template <typename T>
T LoadLittle(const char* p) {
  std::array<char, sizeof(T)> bytes;
  std::memcpy(bytes.data(), p, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) std::reverse(bytes.begin(), bytes.end());
  return std::bit_cast<T>(bytes);
}

// A coordinate of SIZE 4 or 8 (TYPE F).
inline double PcdCoordinate(const char* p, std::uint8_t size) {
  return size == 8 ? LoadLittle<double>(p) : LoadLittle<float>(p);
}

// A double as the float an intensity is kept in; beyond the float's range, an infinity of its
// sign (the conversion of such a value is undefined).
inline float PcdFloat(double value) {
  constexpr double Largest = std::numeric_limits<float>::max();
  if (value > Largest) return std::numeric_limits<float>::infinity();
  if (value < -Largest) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

// A scalar of any TYPE and SIZE.
inline double PcdScalar(const char* p, TPcdType type, std::uint8_t size) {
  switch (type) {
    case TPcdType::Float: return PcdCoordinate(p, size);
    case TPcdType::Signed:
      switch (size) {
        case 1: return LoadLittle<std::int8_t>(p);
        case 2: return LoadLittle<std::int16_t>(p);
        case 4: return LoadLittle<std::int32_t>(p);
        default: return static_cast<double>(LoadLittle<std::int64_t>(p));
      }
    case TPcdType::Unsigned:
      switch (size) {
        case 1: return LoadLittle<std::uint8_t>(p);
        case 2: return LoadLittle<std::uint16_t>(p);
        case 4: return LoadLittle<std::uint32_t>(p);
        default: return static_cast<double>(LoadLittle<std::uint64_t>(p));
      }
  }
  return 0.0;
}

// A packed colour 0x00RRGGBB (rgb) or 0xAARRGGBB (rgba, alpha ignored).
inline TRgb PackedColour(std::uint32_t bits) {
  return {static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 8),
          static_cast<std::uint8_t>(bits)};
}

// Where the bytes of each field the reader takes start, for one point.
using TPcdValueBytes = std::array<const char*, PcdSlotCount>;

// Hands the point whose fields lie at `at` to `points`: none when a coordinate is not finite (a
// NaN of an organised cloud's missing point, say); a NaN elsewhere is kept as it is.
inline void TakePcdPoint(const TPcdHeader& header, const TPcdValueBytes& at,
                         TPointCollector& points) {
  const auto& slot = header.Slots;
  const double x = PcdCoordinate(at[PcdX], slot[PcdX].Size);
  const double y = PcdCoordinate(at[PcdY], slot[PcdY].Size);
  const double z = PcdCoordinate(at[PcdZ], slot[PcdZ].Size);
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
  if (!points.WantsNext()) return points.Skip();
  if (!header.HasColour && !header.HasIntensity) return points.Take(x, y, z);
  TPointExtras extras;
  if (header.HasColour) extras.Colour = PackedColour(LoadLittle<std::uint32_t>(at[PcdColour]));
  if (header.HasIntensity) {
    const TPcdSlot& intensity = slot[PcdIntensity];
    extras.Intensity = PcdFloat(PcdScalar(at[PcdIntensity], intensity.Type, intensity.Size));
  }
  points.Take(x, y, z, extras);
}

}  // namespace lumivex
