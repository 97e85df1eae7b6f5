// What the drawing tests compare: random tables on small pictures, drawn once with given
// options, and everything a drawing leaves (the picture, the screen entries, the pen).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/canvas.h"
#include "render/renderer.h"
#include "scene/scene_state.h"

namespace lumivex {

inline constexpr std::int32_t Angle45 = 5;  // index of "45" in the angle list
// What a screen entry holds before a drawing, to tell the entries a drawing wrote.
inline constexpr TScreenPoint Untouched{-123456789, 987654321};

inline bool operator==(TScreenPoint a, TScreenPoint b) { return a.X == b.X && a.Y == b.Y; }

// A picture whose rows are a few pixels wider than it, so that a band's rows must be found by
// the stride; it starts as a pattern no drawing makes, which tracing keeps.
struct TPicture {
  TPicture(std::int32_t width, std::int32_t height);
  std::vector<std::uint32_t> Pixels;
  TCanvas Canvas;
};

// A scene of the picture's size, zoom 1, with `count` points in use: the tables grow past
// MaxPoints as an opened file's do.
std::unique_ptr<TScene> SceneFor(std::uint32_t count, std::int32_t width, std::int32_t height);

// Points over the picture and a few pixels past each border, with hues a little outside the
// cycle (drawn black), random file colours and shades; one in 997 is far off, infinite or no
// number at all.
void FillRandom(TScene& scene, std::uint32_t seed);

// Puts the points in use in the order a scan is read, row after row from the top: a chunk of
// such a table fills one part of the picture only.
void OrderAsAScan(TScene& scene);

// Options of the window's defaults at the angle of 45 degrees, with a tracer and a band count.
TDrawOptions Options(TTracerMode tracer, std::uint32_t bands, bool trace = false);

struct TOutcome {
  std::vector<std::uint32_t> Pixels;
  std::vector<TScreenPoint> Screen;  // the entries in use
  TColour Pen;
};

// Draws on a fresh picture (tracing: on its pattern) with every screen entry Untouched before.
TOutcome DrawOnce(TScene& scene, std::int32_t width, std::int32_t height,
                  const TDrawOptions& options);

// Adds a failure for each part of the outcomes that differs, saying how many pixels do.
void ExpectSameOutcome(const TOutcome& got, const TOutcome& expected);

}  // namespace lumivex
