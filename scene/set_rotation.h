// The set's rotation: every turn of the table goes into the total rotation since the table was
// filled, and a big table that moves takes its turns later, all at once.
//
// A table of more than MaxPoints points is not turned point by point while it moves (a drag, a
// held key, an automatic rotation): each turn is composed into PendingRotation, which the
// projection applies, and into TotalRotation. Once the motion has stopped for SettleDelay, and
// before anything reads the coordinates (a save, a pick, the facts, a re-read, a fit), the
// window settles it: the table is turned by PendingRotation on every core. Tables of MaxPoints
// points and fewer are turned at every step, as RotateTable turns them.
#pragma once

#include <chrono>

#include "scene/geometry.h"
#include "scene/scene_state.h"
#include "scene/view_rules.h"

namespace lumivex {

// Whether the set is moving when it is turned: only a moving big table defers its turns.
enum class TMotion { Still, Moving };

// How long the set must have stood still before a pending rotation is settled.
inline constexpr std::chrono::milliseconds SettleDelay{250};

// Whether turns of this table made while it moves wait in PendingRotation.
inline bool DefersMovingTurns(const TScene& scene) { return scene.PointCount > MaxPoints; }

// One turn of the set about `axis` by `angle` radians. Moving, a table that defers its turns
// only composes the turn into PendingRotation and TotalRotation; otherwise the table is turned
// by RotateTable, which settles any pending rotation first.
void TurnSet(TScene& scene, TAxis axis, double angle, TMotion motion);

// One drag step, as TurnTableByDrag orders it (about Y, then X, then Z; a zero angle is no
// turn), each turn made by TurnSet.
void TurnSetByDrag(TScene& scene, const TDragTurn& turn, TMotion motion);

// Turns points 0 .. PointCount-1 by PendingRotation, on every core for a big table, and sets it
// back to the identity; TotalRotation stays, as it holds the turns already. Each point is turned
// on its own by TurnPoint (rotation_matrix.h), so the table is the same whatever the number of
// cores, and a point whose turn would overflow stays where it was. Nothing when it is the
// identity.
void SettlePendingRotation(TScene& scene);

}  // namespace lumivex
