// Centring a point set on the origin and the zoom that fits it into the picture: what opening a
// point file and "Ajuster à la fenêtre" both do.
#pragma once

#include <cstdint>
#include <span>

#include "scene/scene_state.h"

namespace lumivex {

// Moves the points so that the centre of their bounding box, min/2 + max/2 per axis (which
// cannot overflow), is the origin, and returns that centre. Nothing, and a zero centre, for no
// point.
TCentreTaken CentrePoints(std::span<TPoint3D> points);

// The zoom that shows the (already centred) points inside the picture with a 5 % margin: with
// hx = max |X + Z cos angle| and hy = max |Y + Z sin angle|, 0.95 * min(centerX / hx,
// centerY / hy) rounded down to two decimals and at least ZoomFloor (0.01, the floor of every zoom
// command); a zero hx or hy drops out of the min, and with both zero (or no point) the zoom is 1.
// `angle` in radians. Never infinite: a zoom too large for a double is the largest double.
double FitZoom(std::span<const TPoint3D> points, double angle, std::int32_t centerX,
               std::int32_t centerY);

// The fitting zoom of FitZoom for half-extents hx and hy (model units, 0 or more) already known,
// so that another projection fits by the same margin, rounding and floor.
double FitZoomForExtents(double hx, double hy, std::int32_t centerX, std::int32_t centerY);

// Centres the scene's PointCount points, adds the centre taken away to scene.CentreTaken (so that
// the table plus it stays the set in its own coordinates), and sets scene.Zoom to the fitting zoom
// for the angle list's item `angleIndex` (as the background reads it: SceneAngleForIndex) and the
// scene's CenterX and CenterY, or in the perspective view (View.Kind) the perspective fit for
// the centred set's eye distance; returns the zoom. With no point it changes nothing and returns
// Zoom.
// A pending rotation is settled first; TotalRotation stays, as centring turns nothing.
double CentreAndFit(TScene& scene, std::int32_t angleIndex);

}  // namespace lumivex
