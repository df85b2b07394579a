#pragma once
// Painting a part of a window: only the controls that reach into an area, each clipped to it.
#include <vector>

#include "ui/canvas.h"

namespace ui {

class TControl;

// Like PaintControlTree, limited to `deviceArea` (device pixels of the root's client area).
void PaintControlTree(TControl& root, ICanvas& canvas, int dpi, const TRect& deviceArea);

// The areas to paint for an invalid region given as rectangles (the system's y-x bands): bands
// that continue one another are joined again, so two charts far apart are painted as two areas
// instead of the box around both. Too many pieces, or none, give `bounds` (the box) alone.
std::vector<TRect> PaintAreas(const std::vector<TRect>& regionRects, const TRect& bounds);

}  // namespace ui
