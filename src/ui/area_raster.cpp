/*
 * Fills the area between a chart line and its baseline by estimating, for each pixel, the share
 * the area covers and blending a gradient colour with that share. The fill first refuses unusable
 * input, then cuts the work down to the columns and rows that the clip, the pixels and the area
 * have in common. One colour per row is worked out ahead; after that the columns go from left to
 * right, since the line is walked forward only. Within a column, four sampled heights decide which
 * rows are skipped, partly covered or full.
 */
#include "ui/area_raster.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ui {
namespace {

// Samples across each pixel column: enough for a smooth edge on the steepest chart slopes.
constexpr int kSubsamples = 4;

// A colour with its components already multiplied by its alpha, each 0..1.
struct TPremultiplied {
    float r = 0, g = 0, b = 0, a = 0;
};

// The alpha is applied after the mix, so the colour itself changes evenly from top to bottom even
// where the two alphas differ.
TPremultiplied Mix(TColor top, TColor bottom, float t) {
    const auto lerp = [t](std::uint8_t from, std::uint8_t to) {
        return (static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t) / 255.0f;
    };
    const float a = lerp(top.a, bottom.a);
    return {lerp(top.r, bottom.r) * a, lerp(top.g, bottom.g) * a, lerp(top.b, bottom.b) * a, a};
}

// `colour` over the pixel, taking `coverage` (0..1) of it.
void Blend(std::uint32_t& pixel, const TPremultiplied& colour, float coverage) {
    // With half-transparent white (0.5 per component), half coverage and an old channel of 100,
    // keep is 0.75 and the result 0.5 * 255 * 0.5 + 75 = 138.75, stored as 139.
    const float keep = 1.0f - colour.a * coverage;
    const auto channel = [&](int shift, float value) {
        const float old = static_cast<float>((pixel >> shift) & 0xFFu);
        const float mixed = value * 255.0f * coverage + old * keep;
        return static_cast<std::uint32_t>(std::clamp(std::lround(mixed), 0L, 255L)) << shift;
    };
    // The top byte of the pixel is carried over unchanged; only the three colour bytes are mixed.
    pixel = (pixel & 0xFF000000u) | channel(16, colour.r) | channel(8, colour.g) | channel(0, colour.b);
}

bool IsDrawableLine(const std::vector<TPointF>& line) {
    if (line.size() < 2) {
        return false;
    }
    // Equal neighbours in x are refused too, because TLineWalker divides by the distance between
    // them.
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (!std::isfinite(line[i].x) || !std::isfinite(line[i].y) ||
            (i > 0 && !(line[i].x > line[i - 1].x))) {
            return false;
        }
    }
    return true;
}

// Heights of the line at increasing x, walking its segments once from left to right.
class TLineWalker {
  public:
    explicit TLineWalker(const std::vector<TPointF>& line) : line_(line) {}
    // Calls must come with x that never decreases, as the walker cannot step back. The last
    // segment is kept once reached, so segment_ + 1 stays a valid index; this needs a line of at
    // least two points.
    float At(float x) {
        while (segment_ + 2 < line_.size() && x > line_[segment_ + 1].x) {
            ++segment_;
        }
        const TPointF& a = line_[segment_];
        const TPointF& b = line_[segment_ + 1];
        return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }

  private:
    const std::vector<TPointF>& line_;
    std::size_t segment_ = 0;
};

}  // namespace

void FillAreaUnderLine(const TPixelRows& target, const TRect& clip, const std::vector<TPointF>& line,
                       float baseline, TColor top, TColor bottom) {
    if (target.pixels == nullptr || target.width <= 0 || target.height <= 0 || target.stride < target.width ||
        !std::isfinite(baseline) || !IsDrawableLine(line)) {
        return;
    }
    float highest = line.front().y, lowest = baseline;
    for (const TPointF& p : line) {
        highest = std::min(highest, p.y);
        lowest = std::max(lowest, p.y);
    }
    const float startX = line.front().x, endX = line.back().x;
    // Rounding outwards keeps the columns the line enters only partly. A start at 2.3 includes
    // column 2, where the samples at 2.375, 2.625 and 2.875 count and the one at 2.125 does not,
    // so coverage there is 0.75 at most.
    const int left = std::max({clip.left, 0, static_cast<int>(std::floor(startX))});
    const int right = std::min({clip.right, target.width, static_cast<int>(std::ceil(endX))});
    const int firstRow = std::max({clip.top, 0, static_cast<int>(std::floor(highest))});
    const int endRow = std::min({clip.bottom, target.height, static_cast<int>(std::ceil(baseline))});
    if (left >= right || firstRow >= endRow) {
        return;
    }
    // The gradient spans the area's bounding box and one pixel beyond it on both ends.
    const float gradientTop = highest - 1;
    const float gradientHeight = lowest + 1 - gradientTop;
    // The gradient depends on the row alone, so each colour is mixed once and reused by every
    // column. With the highest point at 10 and the lowest extent at 20, row 10 gets (10.5 - 9) /
    // 12 = 0.125.
    std::vector<TPremultiplied> rowColours(static_cast<std::size_t>(endRow - firstRow));
    for (int row = firstRow; row < endRow; ++row) {
        const float t =
            std::clamp((static_cast<float>(row) + 0.5f - gradientTop) / gradientHeight, 0.0f, 1.0f);
        rowColours[static_cast<std::size_t>(row - firstRow)] = Mix(top, bottom, t);
    }

    TLineWalker walker(line);
    std::array<float, kSubsamples> heights{};
    for (int column = left; column < right; ++column) {
        // The line's height at each sample of this column; samples beyond its ends cover nothing.
        int samples = 0;
        float columnHighest = baseline, columnLowest = highest;
        for (int k = 0; k < kSubsamples; ++k) {
            const float x = static_cast<float>(column) + (static_cast<float>(k) + 0.5f) / kSubsamples;
            if (x < startX || x > endX) {
                // No row's covered part reaches below the baseline, so a height equal to it adds
                // zero to the sum.
                heights[static_cast<std::size_t>(k)] = baseline;  // an empty sample
                continue;
            }
            const float y = walker.At(x);
            heights[static_cast<std::size_t>(k)] = y;
            columnHighest = std::min(columnHighest, y);
            columnLowest = std::max(columnLowest, y);
            ++samples;
        }
        if (samples == 0) {
            continue;
        }
        // From this row down every sample lies at or above the row's top: a lowest sample of 12.3
        // gives 13. Such rows skip the per-sample sum unless the baseline cuts them or samples are
        // missing.
        const int fullFrom = static_cast<int>(std::ceil(columnLowest));
        std::uint32_t* pixel = target.pixels + static_cast<std::ptrdiff_t>(firstRow) * target.stride + column;
        for (int row = firstRow; row < endRow; ++row, pixel += target.stride) {
            const float rowTop = static_cast<float>(row);
            // A baseline of 20.4 leaves row 20 only its upper 0.4, which then limits the coverage.
            const float rowBottom = std::min(rowTop + 1, baseline);
            float coverage = 1;
            if (samples < kSubsamples || row < fullFrom || rowBottom < rowTop + 1) {
                if (rowTop + 1 <= columnHighest) {
                    continue;  // wholly above the line in this column
                }
                float covered = 0;
                for (const float height : heights) {
                    covered += std::clamp(rowBottom - std::max(rowTop, height), 0.0f, 1.0f);
                }
                coverage = covered / kSubsamples;
            }
            if (coverage > 0) {
                Blend(*pixel, rowColours[static_cast<std::size_t>(row - firstRow)], coverage);
            }
        }
    }
}

}  // namespace ui
