#pragma once
// An opaque vertical gradient written straight into 32-bit pixels. The window's backdrop and the
// charts' backgrounds are such gradients over the whole area; the system's gradient fill computes
// them pixel by pixel in software under some systems and takes milliseconds for a window.
#include "ui/area_raster.h"
#include "ui/canvas.h"

namespace ui {

// Fills `rect`, limited to `clip` and the pixels, with `top` in its first row running to `bottom`
// as the system's vertical gradient fill does: row y gets top + (bottom - top) * (y - rect.top) /
// rect height, rounded. The colours' alpha is not used.
void FillVerticalGradient(const TPixelRows& target, const TRect& clip, const TRect& rect, TColor top,
                          TColor bottom);

}  // namespace ui
