#pragma once
// Painting a part of a window: only the controls that reach into an area, each clipped to it.
#include "ui/canvas.h"

namespace ui {

class TControl;

// Like PaintControlTree, limited to `deviceArea` (device pixels of the root's client area).
void PaintControlTree(TControl& root, ICanvas& canvas, int dpi, const TRect& deviceArea);

}  // namespace ui
