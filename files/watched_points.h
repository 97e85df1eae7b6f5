// A new read of a watched file, taken into the scene so that the view stays: the new points go
// where the old ones were, moved and turned as they were, and nothing of the view changes.
//
// The first read of the file (its opening) was centred on its box, and every turn since is in the
// set's total rotation; a new read is brought to the same place by the same two steps, in that
// order: less the centre taken (CentreTaken), then turned by TotalRotation. The table it replaces
// may still be waiting for turns (a big table that moves): the new one takes them all at once, so
// what is shown is the same either way and nothing is pending after it.
//
// The set's shape is found anew, as for any new table: turned back by TotalRotation, the new
// points are the new read in the file's own axes less the first read's centre, so the box "as
// read" is the new read's own box, sitting where the first read's box sat and turned with the
// set, and the eye's distance is the new read's. A centring made after turns ("Ajuster à la
// fenêtre") centred the set as it stood turned; its part of CentreTaken is taken from the new
// points before their turn, as if it had been made before the turns.
#pragma once

#include <cstdint>
#include <span>

#include "files/sampling.h"
#include "scene/colour_modes.h"
#include "scene/scene_state.h"

namespace lumivex {

// Each point p becomes TotalRotation (p - centre), turned as TurnPoint turns (rotation_matrix.h),
// on every core for a big table; hues and colours stay. A point whose centred coordinates would
// not all be finite is turned as read, and one whose turn would not be finite stays unturned, so
// that finite points stay finite.
void PrepareWatchedPoints(std::span<TPoint3D> points, const TCentreTaken& centre,
                          const TRotation& totalRotation);

// The read's tables become the scene's: their first `count` points (at most as many as both
// Points and ScreenPoints hold), prepared here by PrepareWatchedPoints for the scene's
// CentreTaken and TotalRotation, with `fields`, the fields of the read (an intensity only when
// the read's Intensities hold one for each point). The scene's old tables go into `tables`, to be
// freed by their owner: nothing is allocated. PendingRotation becomes the identity and the set's
// shape is forgotten; everything else stays: CentreTaken, TotalRotation, the zoom, the angle, the
// pan, the view, the colours' saturation and luminance, ShapeKind.
void TakeInWatchedRead(TScene& scene, TPointTables& tables, std::uint32_t count,
                       const TPointFields& fields);

// The colour mode a watched read is shown in: the one `shown` while the new points can take it,
// else the one an opening of them would choose.
TColourMode WatchedColourMode(const TPointFields& fields, TColourMode shown);

// Shades the points in use for `mode` as ShadeForColourMode does, except that the height is the
// one the points would have had when the mode was chosen, the set's TotalRotation then being
// `shadedAt`: so the new points of a set that has turned since take the colours the old ones had
// where they stand. With `shadedAt` the TotalRotation now (nothing turned since), exactly
// ShadeForColourMode.
void ShadeWatchedPoints(TScene& scene, TColourMode mode, const TRotation& shadedAt);

}  // namespace lumivex
