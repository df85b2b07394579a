#pragma once
// Colours and margins shared by the charts (design pixels).
#include <string>

#include "ui/canvas.h"
#include "ui/dpi.h"

namespace ui {

inline constexpr TColor kChartBackgroundTop = TColor::Rgb(0x2E3543);
inline constexpr TColor kChartBackgroundBottom = TColor::Rgb(0x262B37);
inline constexpr TColor kChartGridColor = TColor::Rgb(0x3D4554);
inline constexpr TColor kChartPeakColor = TColor::Rgb(0x323A47);
// Room for the selector over the top edge and the current-value panel; labels on the left.
inline constexpr int kChartTopMargin = 44;
inline constexpr int kChartLeftMargin = 52;
inline constexpr int kChartRightMargin = 14;
inline constexpr int kChartBottomMargin = 14;

// The part of a chart picture's key that every chart shares: scale, size and label font.
inline std::string ChartLayerKey(const TPaintContext& ctx, const TFontSpec& font) {
    std::string key = std::to_string(ctx.dpi);
    for (int v : {ctx.bounds.Width(), ctx.bounds.Height(), font.heightPx, font.bold ? 1 : 0,
                  static_cast<int>(font.color.ToRgb())}) {
        key.append(",").append(std::to_string(v));
    }
    key.append(",").append(font.name).append(";");
    return key;
}

}  // namespace ui
