#pragma once
// The filled area under a chart line, drawn straight into 32-bit pixels: a vertical gradient
// blended over what the pixels hold, anti-aliased along the line by the share of each pixel the
// area covers. It does per sample what a general anti-aliased polygon fill would, at a fraction of
// the cost (the charts redraw their area twice a second).
#include <cstdint>
#include <vector>

#include "ui/canvas.h"

namespace ui {

// Pixels as 0x00RRGGBB words, rows top-down, `stride` words from one row to the next.
struct TPixelRows {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// Fills the area between `line` (points with increasing x) and the horizontal `baseline` below
// it, limited to `clip` and the pixels. The gradient runs from `top` one pixel above the line's
// highest point to `bottom` one pixel below the baseline, each colour with its alpha. Points need
// not be whole pixels; a line with fewer than two points, or not increasing in x, draws nothing.
void FillAreaUnderLine(const TPixelRows& target, const TRect& clip, const std::vector<TPointF>& line,
                       float baseline, TColor top, TColor bottom);

}  // namespace ui
