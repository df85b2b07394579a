#include "ui/paint_area.h"

namespace ui {

namespace {

// Each pass walks the whole control tree: past this many areas one box is cheaper.
constexpr std::size_t kMaxPaintAreas = 6;

}  // namespace

std::vector<TRect> PaintAreas(const std::vector<TRect>& regionRects, const TRect& bounds) {
    std::vector<TRect> areas;
    for (const TRect& r : regionRects) {
        if (r.Width() <= 0 || r.Height() <= 0) {
            continue;
        }
        bool joined = false;
        for (TRect& a : areas) {
            if (a.left == r.left && a.right == r.right && a.bottom == r.top) {
                a.bottom = r.bottom;
                joined = true;
                break;
            }
        }
        if (!joined) {
            areas.push_back(r);
        }
    }
    if (areas.empty() || areas.size() > kMaxPaintAreas) {
        return {bounds};
    }
    return areas;
}

}  // namespace ui
