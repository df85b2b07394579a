/*
 * Computes one colour per pixel row and fills the visible part of that row with it, after cutting
 * the rectangle to the clip and the pixel buffer.
 */
#include "ui/gradient_raster.h"

#include <algorithm>
#include <cstdint>

namespace ui {

void FillVerticalGradient(const TPixelRows& target, const TRect& clip, const TRect& rect, TColor top,
                          TColor bottom) {
    // The stride counts pixels, not bytes; a negative one is rejected here too.
    if (target.pixels == nullptr || target.width <= 0 || target.height <= 0 || target.stride < target.width ||
        rect.Height() <= 0) {
        return;
    }
    const int left = std::max({rect.left, clip.left, 0});
    const int right = std::min({rect.right, clip.right, target.width});
    const int first = std::max({rect.top, clip.top, 0});
    const int last = std::min({rect.bottom, clip.bottom, target.height});
    if (left >= right || first >= last) {
        return;
    }
    const std::int64_t height = rect.Height();
    const auto channel = [&](std::uint8_t from, std::uint8_t to, std::int64_t row) {
        // Doubling keeps the half for rounding: from 10 to 20 over 4 rows, row 1 gives 5, step 3
        // and value 13; from 20 to 10 it gives -3 and 17.
        const std::int64_t scaled = (static_cast<std::int64_t>(to) - from) * row * 2 / height;
        // Rounded half away from zero, as a whole step of the difference per row would be.
        const std::int64_t step = scaled >= 0 ? (scaled + 1) / 2 : (scaled - 1) / 2;
        return static_cast<std::uint32_t>(from + step);
    };
    for (int y = first; y < last; ++y) {
        // Counted from the unclipped top, so a partial repaint matches its surroundings.
        const std::int64_t row = y - rect.top;
        const std::uint32_t colour = channel(top.r, bottom.r, row) << 16 |
                                     channel(top.g, bottom.g, row) << 8 | channel(top.b, bottom.b, row);
        std::uint32_t* line = target.pixels + static_cast<std::ptrdiff_t>(y) * target.stride;
        std::fill(line + left, line + right, colour);
    }
}

}  // namespace ui
